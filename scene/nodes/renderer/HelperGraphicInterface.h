#pragma once

class Renderable;
struct RendererHandle;

// A locator as the behaviours hold it: a behaviour variable's object value
// whose class name is kClassName. The rendering layer's HelperGraphic
// implements it; the behaviour event has each locator of its running
// machine draw itself under the event's compound and shows or hides them
// with the event.
class HelperGraphicInterface {
public:
    static constexpr const char* kClassName = "HelperGraphic";

    virtual ~HelperGraphicInterface() = default;

    // A render object drawing the locator, made through the handle's
    // renderer and placed under the parent (when given), which owns it from
    // then on. Null without a renderer.
    virtual Renderable* createRenderObject(RendererHandle& handle, Renderable* parent) = 0;
    // Shown or hidden with its holder.
    virtual void setVisibility(bool visible) = 0;
};
