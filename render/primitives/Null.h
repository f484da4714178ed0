#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// What a shape that is not drawn gets: it keeps its owner and never draws,
// and it stays out of the frame buffer.
class Null : public RenderObject, public Primitive {
public:
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void draw(unsigned) override {}
};

} // namespace Primitives
