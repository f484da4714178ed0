#pragma once

#include "platform/physics/KitMath.h"

#include <variant>

namespace platform::physics {

// What the façade hands its backend about a dynamics world, after keeping
// the values given. Creation reads the world's settings from the world.
namespace worldop {
struct Create {};
struct Option {
    int value;
};
struct Gravity {
    Vec3 gravity;
};
// The backend begins each body's step (RigidBody::beginStep) in the pass
// that hands its loads over, and ends it (endStep) in the pass that
// refreshes it, so that each body is visited once on either side.
struct Step {
    float timeStep;
};
struct ClearAccumulators {};
struct Destroy {};
} // namespace worldop

using WorldOp = std::variant<worldop::Create, worldop::Option, worldop::Gravity, worldop::Step,
                             worldop::ClearAccumulators, worldop::Destroy>;

} // namespace platform::physics
