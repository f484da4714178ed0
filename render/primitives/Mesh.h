#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// The mesh that the shape's kind holds, scaled by p0, p1, p2: one polygon
// per face.
class Mesh : public RenderObject, public Primitive {
public:
    // Strobed.
    void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner) override;
    void drawGeometry(unsigned pass) override;
};

} // namespace Primitives
