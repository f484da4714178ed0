#pragma once

#include "base/math/Matrix4.h"
#include "physics/sim/DofRecord.h"

#include <vector>

class PhysicsBody;

namespace platform::physics {
class DynamicsWorld;
class RigidBody;
class RproJoint;
}

// Where an RPRO joint sits on its two bodies: the stored joint frame it was
// made with, that frame relative to the parent body, and the kit joint that
// carries the anchors. The body transforms are watched, not owned. The RPRO
// joint and the RPRO magnet both stand on it.
class RPROJointFrame {
public:
    // The limits the effectors normalise with; 3.14 rather than pi, as the
    // effectors' settings were made with it.
    static constexpr float kAngularLimit = 3.14f;
    static constexpr float kLinearLimit = 1.0f;
    // How far from orthonormal the rotation read back may be and still be
    // inverted by transposing.
    static constexpr float kTransposeTolerance = 1e-3f;

    // The parent body's current transform; the shared identity without one.
    const QX::Matrix4* parentTransform = nullptr;
    const QX::Matrix4* childTransform = nullptr;
    bool parentPresent = false;
    QX::Matrix4 parentRelativeFrame;
    QX::Matrix4 storedWorldFrame;
    platform::physics::RproJoint* joint = nullptr;

    // Makes the kit joint in the world, watches the bodies' transforms and
    // binds the kit bodies, the child first; a null parent is the world.
    void open(platform::physics::DynamicsWorld& world, PhysicsBody& child, PhysicsBody* parent);
    // The stored world frame, then the anchors.
    void bind(const QX::Matrix4& world);
    // Anchors from a world frame at the bodies' present transforms.
    void applyFrame(const QX::Matrix4& world);
    // The stored world frame again.
    void reapply();
    // The rotation from the first body's anchor (inverted), the position of
    // the second body's anchor in the world.
    QX::Matrix4 worldTransform() const;
    // Kit strengths from the degree records' max forces: linear from
    // degrees 3-5, angular from 0-2. Beyond the largest float is unlimited.
    void applyStrengths(const std::vector<DofRecord>& records);

    // The kit joint, when there is one.
    void enable();
    void disable();
    bool isEnabled() const;
    // Switches the kit joint off, destroys it and forgets it.
    void close();

    static float upperLimit(unsigned degree);
    static float lowerLimit(unsigned degree);
};
