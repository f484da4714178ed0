/*
 * Draws a cuboid and, when the path flag is set and a path of at least two frames is attached,
 * line vertices at the position held by each recorded frame. The path is read by stepping the
 * caller's own iterator from the start, so a guard object returns it to its former frame
 * afterwards.
 */
#include "render/primitives/Animation.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix4.h"
#include "render/gl/AttribScope.h"

#include <GL/gl.h>

namespace Primitives {

namespace {

// Puts an iterator back where it stood, changed flag included, when the
// scope ends.
class IteratorRestore {
public:
    // The copy is taken before drawing moves the iterator. The original is held by reference and
    // must outlive the guard.
    explicit IteratorRestore(FrameBufferIterator& iterator)
        : m_iterator(iterator), m_saved(iterator), m_changed(iterator.isChanged())
    {
    }
    ~IteratorRestore()
    {
        m_iterator = m_saved;
        // Set after the assignment, so the flag ends as it was whatever the copy did to it.
        m_iterator.setChanged(m_changed);
    }
    IteratorRestore(const IteratorRestore&) = delete;
    IteratorRestore& operator=(const IteratorRestore&) = delete;

private:
    FrameBufferIterator& m_iterator;
    FrameBufferIterator m_saved;
    bool m_changed;
};

// A path needs a segment.
constexpr int kMinPathFrames = 2;
// The transform whose translation is the path's point.
constexpr int kPathTransformIndex = 0;

} // namespace

void Animation::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    Cuboid::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::PathShown, true);
}

void Animation::drawGeometry(unsigned pass)
{
    Cuboid::drawGeometry(pass);
    if (hasDrawModeFlags(RenderGlobals::PathShown) && m_path && m_path->getNumFrames() >= kMinPathFrames)
        drawPath();
}

void Animation::drawPath()
{
    IteratorRestore restore(*m_path);
    m_path->goToStartAndStep();
    AttribScope lineAttributes(GL_LINE_BIT);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    while (true) {
        const float* transform = m_path->getBufferedTM(kPathTransformIndex).data();
        // Elements 12 to 14 are the translation of a 4x4 matrix in OpenGL's column-major layout.
        glVertex3f(transform[12], transform[13], transform[14]);
        if (!m_path->goOneStepForwardUnbounded())
            break;
    }
    glEnd();
}

} // namespace Primitives
