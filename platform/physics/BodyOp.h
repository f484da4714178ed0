#pragma once

#include "platform/physics/KitMath.h"

#include <array>
#include <variant>

namespace platform::physics {

// What the façade hands its backend about a rigid body, after keeping the
// values given. Forces, torques and impulses are the amounts just added.
namespace bodyop {
struct Create {};
struct Destroy {};
struct Enable {};
struct Disable {};
struct SortKey {
    int key;
};
struct Transform {
    Matrix4 transform;
};
struct Position {
    Vec3 position;
};
struct Rotation {
    std::array<float, 9> rows; // the axes row by row
};
struct LinearVelocity {
    Vec3 velocity;
};
struct AngularVelocity {
    Vec3 velocity;
};
struct LinearDamping {
    float coefficient; // per second
};
struct AngularDamping {
    float coefficient;
};
struct Mass {
    float mass;
};
struct Inertia {
    Vec3 diagonal;
};
struct InertiaOptions {
    bool nonSpherical;
    bool gyroscopic;
};
struct Immovable {};
struct AddForce {
    Vec3 force;
};
struct AddTorque {
    Vec3 torque;
};
struct AddImpulse {
    Vec3 impulse;
};
struct AddForceAtPoint {
    Vec3 force;
    Vec3 worldPoint;
};
struct AddImpulseAtPoint {
    Vec3 impulse;
    Vec3 worldPoint;
};
struct ClearAccumulators {};
} // namespace bodyop

using BodyOp =
    std::variant<bodyop::Create, bodyop::Destroy, bodyop::Enable, bodyop::Disable, bodyop::SortKey, bodyop::Transform,
                 bodyop::Position, bodyop::Rotation, bodyop::LinearVelocity, bodyop::AngularVelocity,
                 bodyop::LinearDamping, bodyop::AngularDamping, bodyop::Mass, bodyop::Inertia, bodyop::InertiaOptions,
                 bodyop::Immovable, bodyop::AddForce, bodyop::AddTorque, bodyop::AddImpulse, bodyop::AddForceAtPoint,
                 bodyop::AddImpulseAtPoint, bodyop::ClearAccumulators>;

} // namespace platform::physics
