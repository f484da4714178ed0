#pragma once

#include "base/math/Matrix4.h"

namespace platform::physics {
class RigidBody;
class RproJoint;
}

// Where an RPRO joint sits on its two bodies: the stored joint frame it was
// made with, that frame relative to the parent body, and the kit joint that
// carries the anchors. The body transforms are watched, not owned.
class RPROJointFrame {
public:
    // The parent body's current transform; the shared identity without one.
    const QX::Matrix4* parentTransform = nullptr;
    const QX::Matrix4* childTransform = nullptr;
    bool parentPresent = false;
    QX::Matrix4 parentRelativeFrame;
    QX::Matrix4 storedWorldFrame;
    platform::physics::RproJoint* joint = nullptr;

    // Bodies (child first), the stored world frame, then the anchors.
    void bind(platform::physics::RigidBody* child, platform::physics::RigidBody* parent, const QX::Matrix4& world);
    // Anchors from a world frame at the bodies' present transforms.
    void applyFrame(const QX::Matrix4& world);
    // The stored world frame again.
    void reapply();
};
