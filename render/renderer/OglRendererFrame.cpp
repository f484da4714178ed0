#include "render/renderer/OglRenderer.h"

#include "base/core/util/FlagScope.h"
#include "platform/gl/Context.h"
#include "render/gl/AttribScope.h"
#include "render/gl/GhostFrame.h"
#include "render/materials/FrameImage.h"
#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderGlobals.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GlobalSceneLock.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/StrobeIterator.h"
#include "tools/cameras/Camera.h"
#include "tools/Input.h"

#include <GL/gl.h>

#include <mutex>
#include <optional>

// The refresh and the drawing of a frame: the viewports' 3D scene passes.

namespace {

// The selection outlines.
constexpr float kOutlineLineWidth = 4.0f;
constexpr float kOutlineOffsetFactor = 0.7f;
constexpr float kOutlineOffsetUnits = 1.0f;

} // namespace

// Refresh

void OglRenderer::startRefreshTimer(int periodMs)
{
    stopRefresh();
    const unsigned period = periodMs <= 0 ? kDefaultRefreshPeriodMs : static_cast<unsigned>(periodMs);
    if (m_properties.isSingleThreaded) {
        acquireContext();
        m_refreshInterval = kWindowTimerPeriodMs;
    } else {
        m_refreshInterval = period;
    }
    m_refreshTimer.configure(m_refreshInterval, this, kRefreshTimerPriority);
    m_refreshTimer.start();
}

void OglRenderer::stopRefresh()
{
    m_refreshTimer.stop();
}

float OglRenderer::millisecondsSinceLastFrame() const
{
    std::lock_guard guard(m_frameTimerLock);
    return m_frameTimer.getElapsedMilliseconds();
}

bool OglRenderer::tick()
{
    if (millisecondsSinceLastFrame() >= static_cast<float>(m_properties.refreshPeriod))
        drawFrame();
    return true;
}

void OglRenderer::redraw(bool force)
{
    m_redrawRequested = true;
    // Single-threaded, the refresh tick draws what is asked for.
    if (m_properties.isSingleThreaded)
        return;
    if (force || millisecondsSinceLastFrame() >= static_cast<float>(m_properties.refreshPeriod))
        drawFrame();
}

void OglRenderer::setSingleThreaded(bool singleThreaded)
{
    if (singleThreaded == m_properties.isSingleThreaded)
        return;
    stopRefresh();
    releaseContext();
    m_properties.isSingleThreaded = singleThreaded;
    startRefreshTimer(m_properties.refreshPeriod);
}

void OglRenderer::resume()
{
    m_paused = false;
    drawFrame();
}

void OglRenderer::drawFrame()
{
    // An evolution run owns the scene for its length; the request waits.
    if (!m_redrawRequested || m_paused || m_drawing || !m_initialised || EvolveEngineFlags::running)
        return;
    withContext([this] {
        // Checked again under the lock: another thread may have drawn it.
        if (!m_redrawRequested || m_paused || m_drawing || !m_context || EvolveEngineFlags::running)
            return;
        FlagScope drawing(m_drawing);
        drawFrameContents();
        std::lock_guard guard(m_frameTimerLock);
        m_frameTimer.start();
    });
}

void OglRenderer::drawFrameContents()
{
    m_input->processPendingMouseMove();
    if (m_properties.useCameraTracking)
        m_input->updateCameraFocus();
    ++m_frameCounter;
    m_redrawRequested = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawViewports();
    if (m_viewports.getMultiView() == ViewportManager::kSingleView)
        drawViewportFrame(m_viewports);
    else
        drawViewportLayout(m_viewports);
    glFinish();
    presentFrame();
}

void OglRenderer::setViewportAndScissor(const ViewportRect& rect)
{
    glViewport(rect.x0, rect.y0, rect.width(), rect.height());
    glScissor(rect.x0, rect.y0, rect.width(), rect.height());
}

void OglRenderer::drawViewports()
{
    if (m_viewports.getMultiView() == ViewportManager::kSingleView) {
        drawViewport(m_viewports.getActiveView());
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < ViewportManager::kViewportCount; ++i)
        drawViewport(i);
    glDisable(GL_SCISSOR_TEST);
}

void OglRenderer::drawViewport(int index)
{
    m_viewports.setDrawingView(index);
    ViewportRecord& record = m_viewports.getViewport(index);
    // A record shows nothing until the viewport manager gives it a camera.
    if (!record.getCamera())
        return;
    setViewportAndScissor(record.getRect());
    applyProjection(record);
    drawScenePass(record, GL_RENDER);
    drawOverlayPass(record, GL_RENDER);
}

void OglRenderer::applyProjection(ViewportRecord& record)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (const Camera* camera = record.getCamera())
        camera->applyProjection();
    glMatrixMode(GL_MODELVIEW);
}

void OglRenderer::drawScenePass(ViewportRecord& record, GLenum renderMode)
{
    const Camera* camera = record.getCamera();
    if (!camera)
        return;
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera->applyView();
    if (renderMode == GL_RENDER && m_properties.gridOn) {
        GLMatrixPush push;
        m_viewports.applyGridRotation();
        m_grid.draw(RenderGlobals::Opaque);
    }
    camera->applyUpAxis();
    record.applyRenderMode(static_cast<int>(renderMode));

    AttribScope lineAttributes(GL_LINE_BIT);
    glLineWidth(1.0f);
    RenderGlobals::syncMatrixStack();
    CriticalSection::Scope sceneLock(getGlobalSceneLock());
    // While a run records, the simulated transforms go into the frames and
    // the objects keep their own until the run stops: the scene is drawn as
    // the frame on screen recorded it, so the view follows the recording.
    std::optional<GhostFrame> shownFrame;
    FrameBufferIterator* viewed = FrameBufferPositions::getViewed();
    if (viewed && m_viewports.isSimulationMode())
        shownFrame.emplace(*viewed);

    // A pick shows the types the selection tool prepared; the record keeps
    // its own.
    const RenderableTypes shown = renderMode == GL_SELECT ? m_currentRenderableTypes : record.getVisibleTypes();
    m_opaqueList.update(shown);
    m_transparentList.update(shown);
    if (m_dirtyFrames > 0)
        m_opaqueList.setDirty();
    // Below zero it stays until the next render object is made.
    if (m_dirtyFrames >= 0)
        --m_dirtyFrames;

    const bool lighting = m_lights.isLightingEnabled();
    if (renderMode == GL_RENDER) {
        if (lighting) {
            m_opaqueList.draw(RenderGlobals::Unlit);
            glEnable(GL_LIGHTING);
        }
        m_opaqueList.draw(RenderGlobals::Opaque);

        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glDepthMask(GL_FALSE);
        m_opaqueList.draw(RenderGlobals::Transparent);
        // Objects made in a see-through material are listed apart; without
        // this they would never show.
        m_transparentList.draw(RenderGlobals::Transparent);
        glDepthMask(GL_TRUE);

        drawStrobeGhosts();

        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        m_cachedList.draw(RenderGlobals::Opaque);

        drawSelectionOutlines(lighting);
    } else {
        m_opaqueList.draw(RenderGlobals::Pickable);
        m_transparentList.draw(RenderGlobals::Pickable);
    }

    m_input->drawToolGraphics(static_cast<int>(renderMode), &record);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void OglRenderer::drawStrobeGhosts()
{
    if (!m_strobeSettings.enabled || m_strobeSettings.range == 0 ||
        m_viewports.getDrawingView() != m_viewports.getActiveView())
        return;
    FrameBufferIterator* viewed = FrameBufferPositions::getViewed();
    if (!viewed)
        return;
    // The iterator puts the viewed frame back when it goes.
    StrobeIterator ghosts(*viewed, m_strobeSettings);
    if (m_blendColour) {
        const QX::Color colour = RenderGlobals::getRenderMaterialColour(RenderGlobals::StrobeMaterial);
        m_blendColour(colour.red, colour.green, colour.blue, colour.alpha);
    }
    // The objects draw what the buffer recorded at each ghost frame; the
    // live scene is left as it is.
    const GhostFrame ghostTransforms(*viewed);
    while (ghosts.next())
        m_opaqueList.draw(RenderGlobals::Strobe);
    if (m_blendColour)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void OglRenderer::drawSelectionOutlines(bool lighting)
{
    AttribScope attributes(GL_POLYGON_BIT | GL_LINE_BIT);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    m_opaqueList.draw(RenderGlobals::Selected);
    glDisable(GL_BLEND);
    if (lighting)
        glDisable(GL_LIGHTING);
    // The thick lines of the back faces, behind the filled front, make the
    // outline.
    glLineWidth(kOutlineLineWidth);
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(kOutlineOffsetFactor, kOutlineOffsetUnits);
    m_opaqueList.draw(RenderGlobals::Selected);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDepthFunc(GL_LESS);
    if (lighting)
        glEnable(GL_LIGHTING);
}

void OglRenderer::presentFrame()
{
    if (m_view.isAttached())
        m_view.present(frameImage(m_context->readPixels()));
}
