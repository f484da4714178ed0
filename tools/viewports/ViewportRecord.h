#pragma once

#include "base/expr/bindings/CompoundBool.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "tools/viewports/ViewportRect.h"

class Camera;

// One viewport of the window: the camera it shows (owned by the viewport
// manager), its rectangle, whether it draws in wireframe and which
// renderable types it shows. The orientation tripod drawn in its corner is a
// drawable of the renderer, which draws it where the camera's view rotation
// says.
class ViewportRecord {
public:
    using RenderableTypes = CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>;

    Camera* getCamera() const { return m_camera; }
    // The camera, when there is one, learns the viewport's size.
    void setCamera(Camera* camera);
    const ViewportRect& getRect() const { return m_rect; }
    // Stored normalised; the camera learns the new size.
    void setRect(const ViewportRect& rect);

    bool isWireframe() const { return m_wireframe; }
    void setWireframe(bool wireframe) { m_wireframe = wireframe; }
    const RenderableTypes& getVisibleTypes() const { return m_visibleTypes; }
    void setVisibleTypes(const RenderableTypes& types) { m_visibleTypes = types; }

    // Polygon mode and face culling for drawing (GL_RENDER) or picking
    // (GL_SELECT) this viewport. Picking a wireframe viewport fills the
    // polygons, so a click inside an outline still hits the object.
    void applyRenderMode(int renderMode) const;
    // The camera's own overlay (film gate and video picture) in the overlay
    // box; nothing without a camera.
    void drawCameraOverlay() const;
    // The program's mark in the viewport's top right corner, in the current
    // colour, in the overlay box whose width is the aspect ratio.
    void drawOverlayImage(double aspect) const;

    // The mark's side and its distance from the viewport's edges, in pixels.
    static constexpr int kOverlayImageSize = 32;
    static constexpr int kOverlayImageMargin = 8;

private:
    Camera* m_camera = nullptr;
    ViewportRect m_rect;
    bool m_wireframe = false;
    RenderableTypes m_visibleTypes;
};
