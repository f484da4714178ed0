/*
 * Routes stack operations by push depth: to OpenGL's stack below the limit, to the own stack from
 * the limit on. With a maximum of 32 and 3 reserved, the limit is 29: pushes 1 to 28 use OpenGL
 * alone, the 29th switches over, and later ones grow only the own stack.
 */
#include "render/gl/OptimizedMatrixStackManager.h"

#include <GL/gl.h>

namespace {

int modelviewStackDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

} // namespace

OptimizedMatrixStackManager::OptimizedMatrixStackManager()
    : m_limit(modelviewStackDepth() - kReservedGlEntries)
{
}

MatrixStackManager& OptimizedMatrixStackManager::active()
{
    if (m_depth >= m_limit)
        return m_ownStack;
    return m_glStack;
}

void OptimizedMatrixStackManager::push()
{
    ++m_depth;
    if (m_depth < m_limit) {
        m_glStack.push();
    } else if (m_depth == m_limit) {
        // Saves the matrix that the own stack's loads will overwrite; the pop at this same depth
        // restores it.
        m_glStack.push();
        m_ownStack.syncFromGL();
    } else {
        m_ownStack.push();
    }
}

void OptimizedMatrixStackManager::pop()
{
    if (m_depth > m_limit)
        m_ownStack.pop();
    else
        m_glStack.pop();
    --m_depth;
}

void OptimizedMatrixStackManager::multiply(const QX::Matrix4& matrix)
{
    active().multiply(matrix);
}

void OptimizedMatrixStackManager::load(const QX::Matrix4& matrix)
{
    active().load(matrix);
}

void OptimizedMatrixStackManager::loadIdentity()
{
    active().loadIdentity();
}

void OptimizedMatrixStackManager::translate(const QX::Vector3& offset)
{
    active().translate(offset);
}
