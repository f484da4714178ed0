#pragma once

#include "render/renderer/RenderObject.h"

class Geometry;
class RenderProperties;

namespace Primitives {

// What the joint and limit graphics share.
namespace JointDisplay {

// The hinge size of the render settings, or its default without them.
float hingeSize(const RenderProperties* properties);
// p0 when positive, else the hinge size.
float sizeOrHinge(const Geometry* geometry, const RenderProperties* properties);
// The object's flag colour, but a ghost keeps the colour's own alpha.
QX::Color unghostedColour(RenderObject& object, RenderObject::DrawModeBits flags);

} // namespace JointDisplay

} // namespace Primitives
