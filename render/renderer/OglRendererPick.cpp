/*
 * Finds what lies under a screen rectangle by drawing the active viewport in GL selection mode,
 * and turns a picked name back into the owner of its render object. pick fills the caller's buffer
 * with hit records; a name taken from them goes to findPickedOwner, which looks it up in
 * PickNameTable. The remaining methods draw single helper graphics and keep the current set of
 * renderable types.
 */
#include "render/renderer/OglRenderer.h"

#include "render/renderer/PickNameTable.h"
#include "render/renderer/RenderObject.h"
#include "render/utility/Axis.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/Locator.h"
#include "scene/nodes/renderer/GLScope.h"
#include "tools/cameras/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

constexpr double kEmptyPickShift = 3.0;

} // namespace

// Picking

int OglRenderer::pick(std::vector<std::uint32_t>& buffer, const ViewportRect& rect)
{
    int hits = 0;
    withContext([&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // GL demands the buffer before selection mode is entered. Name stack calls are ignored
        // outside that mode, so they follow it.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName replaces the top name and is an error on an empty stack, hence this first
        // entry.
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();

        ViewportRecord& active = m_viewports.getActiveViewport();
        const ViewportRect& view = active.getRect();
        ViewportRect area{std::max(rect.x0, view.x0), std::max(rect.y0, view.y0), std::min(rect.x1, view.x1),
                          std::min(rect.y1, view.y1)};
        // Rectangles that do not overlap leave x0 past x1 or y0 past y1. The reset clears both
        // sides, because the test further down looks at the width alone.
        if (area.width() <= 0 || area.height() <= 0)
            area = ViewportRect{};
        glEnable(GL_SCISSOR_TEST);
        setViewportAndScissor(view);
        GLint glView[4];
        glGetIntegerv(GL_VIEWPORT, glView);
        if (area.width() > 0) {
            gluPickMatrix((area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, area.width(), area.height(), glView);
        } else {
            // GLU ignores a pick area without size, which would pick the
            // whole viewport; this one moves everything out of view.
            glTranslated(kEmptyPickShift, 0.0, 0.0);
            // Every point shrinks to the origin and is then shifted to x = 3, outside the clip
            // range of -1 to 1, so nothing is hit.
            glScaled(0.0, 0.0, 0.0);
        }
        // Multiplied on after the pick matrix, so that the pick area is cut out of the projected
        // image.
        if (const Camera* camera = active.getCamera())
            camera->applyProjection();
        glMatrixMode(GL_MODELVIEW);

        m_viewports.setDrawingView(m_viewports.getActiveView());
        drawScenePass(active, GL_SELECT);

        glDisable(GL_SCISSOR_TEST);
        glFlush();
        // Leaving selection mode returns the number of hits, or -1 if the records did not fit the
        // buffer.
        hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopName();
    });
    return hits;
}

int OglRenderer::pick(std::vector<std::uint32_t>& buffer, const PickRect& rect)
{
    return pick(buffer, ViewportRect{rect.x0, rect.y0, rect.x1, rect.y1});
}

// Null for a name the table does not find.
RenderObjectOwner* OglRenderer::findPickedOwner(std::uint32_t pickName)
{
    GLScope scope(*this);
    const RenderObject* object = PickNameTable::getInstance().find(pickName);
    return object ? object->getOwner() : nullptr;
}

// The graphic is built on the stack, drawn at once and dropped. The flags are separate bits, so
// labelled and coloured can be combined.
void OglRenderer::drawUtilityGraphic(UtilityGraphic graphic, float scale, unsigned flags)
{
    switch (graphic) {
    case UtilityGraphic::CrossLocator: {
        UtilityGraphics::CrossLocator cross;
        cross.setStyle(scale, (flags & kUtilityGraphicLabelled) != 0, (flags & kUtilityGraphicColoured) != 0);
        cross.draw(RenderGlobals::Opaque);
        break;
    }
    case UtilityGraphic::Axis: {
        UtilityGraphics::Axis axis;
        axis.setStyle(scale, (flags & kUtilityGraphicLabelled) != 0, (flags & kUtilityGraphicColoured) != 0);
        axis.draw(RenderGlobals::Opaque);
        break;
    }
    case UtilityGraphic::Locator: {
        // It has no style flags: it always faces the viewer.
        UtilityGraphics::Locator locator;
        locator.setSize(scale);
        locator.draw(RenderGlobals::Opaque);
        break;
    }
    }
}

// Takes a copy: later changes to the viewport's types do not reach it.
void OglRenderer::useActiveViewportTypes()
{
    GLScope scope(*this);
    m_currentRenderableTypes = m_viewports.getActiveViewport().getVisibleTypes();
}

void OglRenderer::setCurrentRenderableTypes(const RenderableTypes& types)
{
    GLScope scope(*this);
    m_currentRenderableTypes = types;
}

Renderer::RenderableTypes OglRenderer::getCurrentRenderableTypes()
{
    GLScope scope(*this);
    return m_currentRenderableTypes;
}
