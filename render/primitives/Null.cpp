/*
 * Ignores the geometry and properties passed in and stores a null geometry.
 */
#include "render/primitives/Null.h"

namespace Primitives {

void Null::initialise(Geometry*, RenderProperties*, RenderObjectOwner* owner)
{
    setOwner(owner);
    setGeometry(nullptr);
    markClean();
}

} // namespace Primitives
