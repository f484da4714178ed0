#pragma once

#include "render/primitives/LocatorJoint.h"
#include "render/utility/CubeLocator.h"

namespace Primitives {

// A joint without degrees of freedom: a cube locator, unlit, over the scene,
// set up and sized as the root.
class NullJoint : public LocatorJoint<UtilityGraphics::CubeLocator> {};

} // namespace Primitives
