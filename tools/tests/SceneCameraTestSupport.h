#pragma once

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tools/Input.h"
#include "tools/viewports/ViewportManager.h"

#include <string>
#include <vector>

namespace scenecameratest {

// A renderer that makes a noting render object for each request and keeps
// what it was asked: the shape, the binding (a matrix, or a frame-buffer
// slot) and the owner.
class MakingRenderer : public nodetest::RecordingRenderer {
public:
    struct Made {
        const Geometry* geometry = nullptr;
        const QX::Matrix4* matrix = nullptr;
        int bufferIndex = -1;
        RenderObjectOwner* owner = nullptr;
        nodetest::FakeRenderObject* object = nullptr;
    };

    Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                   const std::string&) override
    {
        auto* object = new nodetest::FakeRenderObject(matrix, &log);
        made.push_back({geometry, matrix, -1, owner, object});
        return object;
    }
    Renderable* createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex, RenderObjectOwner* owner,
                                              const std::string&) override
    {
        auto* object = new nodetest::FakeRenderObject(nullptr, &log);
        made.push_back({geometry, nullptr, bufferIndex, owner, object});
        return object;
    }
    void requestRedraw() override { ++redraws; }

    std::vector<Made> made;
    std::vector<std::string> log;
    int redraws = 0;
};

// The live scene of a camera test: the renderer above behind the scene's
// renderer handle, a frame buffer whose visible iterator is the current and
// viewed position, and the viewport input with its viewport manager at its
// defaults, which the renderer answers as its input. Installed for the
// test's lifetime; cameras made after it go before it.
class SceneCameraRig : public WorldAccessor {
public:
    SceneCameraRig() : creator(&renderer.log), position(&buffer)
    {
        handle.renderer = &renderer;
        renderer.input = &input;
        viewports.resetDefaults();
        WorldAccessor::setInstance(this);
        FrameBufferPositions::setCurrent(&position);
        FrameBufferPositions::setViewed(&position);
    }
    ~SceneCameraRig() override
    {
        WorldAccessor::setInstance(nullptr);
        FrameBufferPositions::setCurrent(nullptr);
        FrameBufferPositions::setViewed(nullptr);
    }
    SceneCameraRig(const SceneCameraRig&) = delete;
    SceneCameraRig& operator=(const SceneCameraRig&) = delete;

    ObjectNode* getWorldNode() override { return &root; }
    RendererHandle* getRendererHandle() override { return &handle; }

    MakingRenderer renderer;
    nodetest::FakeRenderableCreator creator;
    RendererHandle handle;
    FrameBuffer buffer;
    FrameBufferIterator position;
    nodetest::TestRoot root;
    ViewportManager viewports;
    Input input{renderer, viewports};
};

} // namespace scenecameratest
