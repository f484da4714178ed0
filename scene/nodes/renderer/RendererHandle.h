#pragma once

#include <string>

class FrameBuffer;
class FrameBufferIterator;
class Geometry;
class PhysicsDebugDrawAPI;
class Renderable;
class Renderer;
class RenderObjectOwner;
class ViewportInput;
class ViewportLayout;

namespace AdvXMLParser {
class Element;
}

namespace QX {
class Color;
class Matrix4;
}

// How the live scene holds its renderer, which it does not own. The
// forwarders pass their arguments unchanged; the null-safe ones do nothing
// while no renderer is attached, the others require one. The forwarders
// that change what the renderer reads (the layout, the materials, the
// character editing view, the lists and what is made into them) take the
// renderer lock themselves.
struct RendererHandle {
    Renderer* renderer = nullptr;
    // The frame buffer whose frames the renderer draws; the World points it
    // at its own.
    FrameBuffer* frameBuffer = nullptr;
    // The last value passed through setAddToCachedList.
    bool addToCachedList = false;

    // Null-safe.
    void getViewportSettings(ViewportLayout& layout);
    void setViewportSettings(const ViewportLayout& layout);
    void getMaterialColour(const std::string& name, QX::Color& colour);
    void deleteRenderables();
    void pause();
    void resume();
    void requestRedraw();
    // Answers the element, filled in only when a renderer is attached.
    AdvXMLParser::Element& saveSceneMaterials(AdvXMLParser::Element& element);
    void loadUserMaterials(const AdvXMLParser::Element& sceneMaterials);
    void setMessage(const std::string& message);
    void setCharacterEditView(bool characterEditing);
    // The first message becomes empty.
    void clearMessage();
    // Has the viewport input refresh its current tool.
    void refreshCurrentTool();

    // Requiring a renderer.
    ViewportInput* getInput();
    void addRenderable(Renderable* renderable);
    Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                   const std::string& label);
    Renderable* createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex, RenderObjectOwner* owner,
                                              const std::string& label);
    Renderable* createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator, int bufferIndex,
                                           RenderObjectOwner* owner, const std::string& label);
    Renderable* createCompoundRenderable(Renderable* head);
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI* api);
    // Keeps the flag, then forwards it.
    void setAddToCachedList(bool cached);
};
