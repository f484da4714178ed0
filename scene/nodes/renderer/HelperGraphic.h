#pragma once

#include "base/expr/values/SymbolSource.h"

#include <string>

class Renderable;
class RenderObjectOwner;
struct RendererHandle;

// A locator graphic that a behaviour variable can hold as an object value
// (its class name is the value's text). The rendering layer draws it; the
// objects that hold it have it build its render object for them and show
// or hide it.
class HelperGraphic : public SymbolSource {
public:
    static constexpr const char* kClassName = "HelperGraphic";

    std::string getClassName() override { return kClassName; }

    // A render object drawing the graphic, made through the handle's
    // renderer for the owner; the caller places it. Null without a renderer.
    virtual Renderable* createRenderObject(RendererHandle& handle, RenderObjectOwner* owner) = 0;
    virtual void setVisibility(bool visible) = 0;
};
