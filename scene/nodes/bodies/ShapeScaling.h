#pragma once

#include "base/math/Vector4.h"
#include "scene/nodes/tree/Geometry.h"

namespace QXData {

// Multiplies the length of a shape's size by the factor: p1 of a cylinder
// or a capsule, p2 of a box. Sizes of other kinds have no length and stay.
void scaleShapeLength(Geometry::Kind kind, QX::Vector4& size, float factor);

} // namespace QXData
