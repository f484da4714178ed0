#pragma once

#include "platform/physics/KitMath.h"

namespace platform::physics {

// The force and torque a constraint applied to its first body in a step.
struct ConstraintFeedback {
    Vec3 force;
    Vec3 torque;
};

} // namespace platform::physics
