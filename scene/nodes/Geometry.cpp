/*
 * Makes the shared geometry of kind Null on first call.
 */
#include "scene/nodes/Geometry.h"

const Geometry& Geometry::getNullGeometry()
{
    static const Geometry shared(Null);
    return shared;
}
