#pragma once

#include "physics/sim/Relationship.h"

namespace platform::physics {
class HingeJoint;
class RigidBody;
}

// One turning degree (degree 0) over a kit hinge, whose first body is the
// stored joint's child body and second its parent body (none for the world).
// The joint's angle is the negated kit angle, so each stored bound goes into
// the opposite kit stop.
class RelationshipHinge : public Relationship {
public:
    static constexpr std::size_t kNumDofs = 1;
    // Force limit of the motor that holds the pose.
    static constexpr float kHoldForce = 80.0f;

    RelationshipHinge();
    // The records and settings; the kit hinge stays with the source.
    RelationshipHinge(const RelationshipHinge& other);
    ~RelationshipHinge() override;

    // The motor from degree 0: the negated desired velocity, at most the
    // max force (0 leaves it off).
    void applyDrive() override;
    void releaseDrive() override;
    // Re-binds the parent side first when its body was switched on or off.
    void enable() override;
    void disable() override;
    float getActual(unsigned degree) override;
    void getTorque(QX::Vector3& torque) override;
    void getForce(QX::Vector3& force) override;
    // A value that is not a number stays as it is.
    void clamp(float& value, float lower, float upper) override;
    float getUpperLimit(unsigned degree) override;
    float getLowerLimit(unsigned degree) override;

    // Moves the frame on the first body only.
    void setTransform(const QX::Matrix4& world) override;
    void computeWorldTransform(QX::Matrix4& out) override;
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override;
    void destroyConstraint() override;
    void applyLimits(QXData::RelationshipData* storedJoint) override;
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    void holdPose() override;
    // Outside its limits, prints "hinge error: ", the excess and a tab.
    bool checkLimits() override;
    // The hinge position on the second body.
    void getAnchorPosition(QX::Vector3& out) override;

    platform::physics::HingeJoint* getKitHinge() const { return m_hinge; }

private:
    // Binds the parent side again when its enabled state changed since the
    // bodies were last bound, keeping the joint frame where it is.
    void refreshBodies();
    // Position and axes on both bodies from a world transform.
    void placeFrames(const QX::Matrix4& world);

    platform::physics::HingeJoint* m_hinge = nullptr;
    platform::physics::RigidBody* m_parentBody = nullptr;
    int m_parentBodyEnabled = 0;
};
