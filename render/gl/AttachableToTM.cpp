/*
 * Turns the matrices a binding points at into values or into calls on a matrix stack or OpenGL.
 * Each operation fetches the pair anew through getBoundMatrices, so a changed matrix shows at the
 * next call. The first pointer must not be null, and orIdentity and recorded give subclasses a
 * matrix to point at.
 */
#include "render/gl/AttachableToTM.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "render/gl/GhostFrame.h"
#include "render/gl/MatrixStackManager.h"

#include <GL/gl.h>

namespace {

// Row 3 holds the translation: m(3, 0) is float 3 * 4 + 0 = 12.
QX::Vector3 translationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

AttachableToTM::~AttachableToTM() = default;

void AttachableToTM::setCustomBuffer(FrameBufferIterator*, int) {}
void AttachableToTM::setRelativeTMs(const QX::Matrix4*, const QX::Matrix4*) {}
void AttachableToTM::setRelativeTM(int, const QX::Matrix4*) {}
void AttachableToTM::setTMPtr(const QX::Matrix4*) {}
void AttachableToTM::setBufferIndex(int) {}

const QX::Matrix4& AttachableToTM::orIdentity(const QX::Matrix4* matrix)
{
    // Null is tested after resolve, so a null result also becomes the identity.
    const QX::Matrix4* shown = GhostFrame::resolve(matrix);
    return shown ? *shown : QX::Matrix4::identity();
}

const QX::Matrix4& AttachableToTM::recorded(const FrameBufferIterator* iterator, int index)
{
    return iterator ? iterator->getBufferedTM(index) : QX::Matrix4::identity();
}

QX::Matrix4 AttachableToTM::getTM() const
{
    const BoundMatrices bound = getBoundMatrices();
    // OpenGL reads the stored floats column-major: multiplying by the first
    // and then the second is second x first in the row-major product.
    if (bound.second)
        return *bound.second * *bound.first;
    return *bound.first;
}

QX::Vector4 AttachableToTM::getTranslation() const
{
    const QX::Matrix4 m = getTM();
    return QX::Vector4(m(3, 0), m(3, 1), m(3, 2), 0.0f);
}

QX::Matrix3 AttachableToTM::getRotation() const
{
    return getTM().getRotation();
}

void AttachableToTM::multiplyStack(MatrixStackManager& stack) const
{
    const BoundMatrices bound = getBoundMatrices();
    stack.multiply(*bound.first);
    if (bound.second)
        stack.multiply(*bound.second);
}

// Each call multiplies on the right, so a vertex passes through the second matrix before the
// first.
void AttachableToTM::multiplyGL() const
{
    const BoundMatrices bound = getBoundMatrices();
    glMultMatrixf(bound.first->data());
    if (bound.second)
        glMultMatrixf(bound.second->data());
}

// Adds the bare translations, unlike getTranslation: if first turns 180 degrees about z and moves
// (1, 0, 0), and second moves (0, 2, 0), this gives (1, 2, 0), getTranslation (1, -2, 0).
void AttachableToTM::translateStack(MatrixStackManager& stack) const
{
    const BoundMatrices bound = getBoundMatrices();
    stack.translate(translationOf(*bound.first));
    if (bound.second)
        stack.translate(translationOf(*bound.second));
}

void AttachableToTM::translateGL() const
{
    const BoundMatrices bound = getBoundMatrices();
    for (const QX::Matrix4* m : {bound.first, bound.second})
        if (m)
            glTranslatef((*m)(3, 0), (*m)(3, 1), (*m)(3, 2));
}
