#pragma once

#include "base/math/Vector4.h"

class FrameBufferIterator;

// What the renderer builds for a node and the node keeps: it draws the node
// through its transform binding. The renderer implements it.
class RenderObject {
public:
    // A group of renderables drawn together, made by the renderer.
    class Compound;

    virtual ~RenderObject() = default;

    virtual void setDrawMode(int mode) = 0;
    // Sets or clears the draw-mode bits of the mask.
    virtual void setDrawModeFlag(unsigned mask, bool on) = 0;
    // The same for the flags recorded at the position's frame; kinds that
    // record no per-frame flags ignore it.
    virtual void setBufferedDrawModeFlag(unsigned, bool, FrameBufferIterator&) {}
    // Asks for the render object to be rebuilt before it is next drawn.
    virtual void markDirty() = 0;
    // The compound that holds this object's renderables, or null.
    virtual Compound* getCompound() = 0;
    // Puts this object's compound into the parent compound (null: the
    // object is a top of the drawn scene).
    virtual void add(Compound* parent, Compound* own) = 0;
    // The shape's four size values changed: the object draws it at the new
    // size. Objects that draw no shape ignore it.
    virtual void setSize(const QX::Vector4&) {}
};
