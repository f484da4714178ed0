#pragma once

#include <variant>

namespace platform::physics {

// What the façade hands its backend about a hinge, after keeping the
// values given.
namespace hingeop {
struct Stops {
    float lower, upper;
};
struct Bounds {
    bool on;
};
struct LimitActive {
    bool on;
};
struct Stiffness {
    float stiffness;
};
struct Damping {
    float damping;
};
struct Restitution {
    float restitution;
};
struct LimitPosition {
    float angle;
};
struct ResetMeasured {};
struct Motor {
    float velocity, maxForce;
};
} // namespace hingeop

using HingeOp =
    std::variant<hingeop::Stops, hingeop::Bounds, hingeop::LimitActive, hingeop::Stiffness, hingeop::Damping,
                 hingeop::Restitution, hingeop::LimitPosition, hingeop::ResetMeasured, hingeop::Motor>;

} // namespace platform::physics
