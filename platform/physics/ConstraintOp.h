#pragma once

#include "platform/physics/Constraint.h"

#include <variant>

namespace platform::physics {

class RigidBody;

// What the façade hands its backend about any constraint, after keeping
// the values given. Creation reads the kind from the constraint.
namespace constraintop {
struct Create {};
struct Destroy {};
struct Bodies {
    RigidBody* first; // null for the world
    RigidBody* second;
};
struct Enable {};
struct Disable {};
struct SortKey {
    int key;
};
struct Frame {
    int end; // 0 the first body, 1 the second
    ConstraintFrame world;
};
} // namespace constraintop

using ConstraintOp =
    std::variant<constraintop::Create, constraintop::Destroy, constraintop::Bodies, constraintop::Enable,
                 constraintop::Disable, constraintop::SortKey, constraintop::Frame>;

} // namespace platform::physics
