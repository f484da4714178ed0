/*
 * Forwards each stack operation to the matching OpenGL call, so it acts on whichever matrix mode
 * is current and keeps no state of its own.
 */
#include "render/gl/GLMatrixStackManager.h"

#include <GL/gl.h>

void GLMatrixStackManager::push()
{
    glPushMatrix();
}

void GLMatrixStackManager::pop()
{
    glPopMatrix();
}

void GLMatrixStackManager::multiply(const QX::Matrix4& matrix)
{
    glMultMatrixf(matrix.data());
}

void GLMatrixStackManager::load(const QX::Matrix4& matrix)
{
    glLoadMatrixf(matrix.data());
}

void GLMatrixStackManager::loadIdentity()
{
    glLoadIdentity();
}

void GLMatrixStackManager::translate(const QX::Vector3& offset)
{
    glTranslatef(offset.getX(), offset.getY(), offset.getZ());
}
