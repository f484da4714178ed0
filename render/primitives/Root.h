#pragma once

#include "render/primitives/LocatorJoint.h"
#include "render/utility/BallLocator.h"

namespace Primitives {

// A root joint: a ball locator, unlit, over the scene.
class Root : public LocatorJoint<UtilityGraphics::BallLocator> {};

} // namespace Primitives
