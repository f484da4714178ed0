#pragma once

#include "base/core/CriticalSection.h"
#include "base/math/Matrix4.h"
#include "scene/nodes/RenderObject.h"

#include <memory>

class Geometry;

// The renderer as the scene sees it; the rendering layer implements it.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Held around building render objects and around user edits of
    // transforms, so the drawing thread never sees half of a change.
    virtual CriticalSection& getLock() = 0;
    // A render object drawing the geometry at the bound matrix (the node's
    // buffered transform, which the renderer reads while drawing); null when
    // the geometry is not drawn.
    virtual std::unique_ptr<RenderObject> createRenderObject(const Geometry& geometry,
                                                             const QX::Matrix4* binding) = 0;
    // Makes (or finds) the compound of a render object.
    virtual RenderObject::Compound* createCompoundRenderable(RenderObject& object) = 0;
    virtual void refreshScene() = 0;
    virtual void requestRedraw() = 0;
};

// How the live scene holds its renderer.
struct RendererHandle {
    Renderer* renderer = nullptr;
    // Whether new renderables go to the renderer's cached list.
    bool addToCachedList = false;
};
