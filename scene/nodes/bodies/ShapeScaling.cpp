/*
 * Stretches a shape along one component of its size, in place: a cuboid of 1, 2, 3 scaled by 2
 * becomes 1, 2, 6.
 */
#include "scene/nodes/bodies/ShapeScaling.h"

namespace QXData {

void scaleShapeLength(Geometry::Kind kind, QX::Vector4& size, float factor)
{
    switch (kind) {
    case Geometry::Cylinder:
    case Geometry::Sphyl:
        size[1] *= factor;
        break;
    case Geometry::Cuboid:
        size[2] *= factor;
        break;
    default:
        break;
    }
}

} // namespace QXData
