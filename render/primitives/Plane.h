#pragma once

#include "render/renderer/RenderObject.h"
#include "scene/nodes/tree/Primitive.h"

namespace Primitives {

// A rectangle of p0 by p2 in the XY plane, facing +Z.
class Plane : public RenderObject, public Primitive {
public:
    void drawGeometry(unsigned pass) override;
};

} // namespace Primitives
