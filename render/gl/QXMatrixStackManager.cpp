#include "render/gl/QXMatrixStackManager.h"

#include <GL/gl.h>

QXMatrixStackManager::QXMatrixStackManager()
{
    m_stack.reserve(kInitialCapacity);
    m_stack.emplace_back();
}

QXMatrixStackManager::~QXMatrixStackManager()
{
    glLoadIdentity();
}

void QXMatrixStackManager::loadTopIntoGL() const
{
    glLoadMatrixf(m_stack.back().data());
}

void QXMatrixStackManager::syncFromGL()
{
    glGetFloatv(GL_MODELVIEW_MATRIX, m_stack.back().data());
}

void QXMatrixStackManager::push()
{
    const QX::Matrix4 top = m_stack.back(); // the vector may reallocate
    m_stack.push_back(top);
}

void QXMatrixStackManager::pop()
{
    // An unbalanced pop would leave no top to load or multiply; it keeps
    // the bottom matrix instead, as OpenGL keeps its stack on an underflow.
    if (m_stack.size() > 1)
        m_stack.pop_back();
    loadTopIntoGL();
}

void QXMatrixStackManager::multiply(const QX::Matrix4& matrix)
{
    // Stored matrices are read column-major by OpenGL, so OpenGL's
    // top x matrix is matrix x top in the row-major product.
    m_stack.back() = matrix * m_stack.back();
    loadTopIntoGL();
}

void QXMatrixStackManager::load(const QX::Matrix4& matrix)
{
    m_stack.back() = matrix;
    loadTopIntoGL();
}

void QXMatrixStackManager::loadIdentity()
{
    m_stack.back() = QX::Matrix4();
    glLoadIdentity();
}

void QXMatrixStackManager::translate(const QX::Vector3& offset)
{
    QX::Matrix4 translation;
    translation(3, 0) = offset.getX();
    translation(3, 1) = offset.getY();
    translation(3, 2) = offset.getZ();
    m_stack.back() = translation * m_stack.back();
    glTranslatef(offset.getX(), offset.getY(), offset.getZ());
}
