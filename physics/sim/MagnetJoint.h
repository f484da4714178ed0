#pragma once

#include "physics/sim/Relationship.h"

namespace platform::physics {
class RigidBody;
class RproJoint;
}

// A kit relative-position, relative-orientation joint used as a magnet: it
// pulls the child body's anchor (the stored joint's secondary frame) to the
// parent-side anchor (the primary frame), which setTransform moves. Its
// strengths are set directly; the degree records are only cleared.
class MagnetJoint : public Relationship {
public:
    static constexpr std::size_t kNumDofs = 6;

    MagnetJoint();
    // The records and settings; the kit joint stays with the source.
    MagnetJoint(const MagnetJoint& other);
    ~MagnetJoint() override;

    void applyDrive() override {}
    void releaseDrive() override {}
    // Re-binds the parent side first when its body was switched on or off.
    void enable() override;
    void disable() override;
    // Degrees 0-2: the Euler angles (order 0) of the first anchor frame
    // relative to the second; 3-5: 0.0.
    float getActual(unsigned degree) override;
    void setLinearMaxForces(const QX::Vector3& forces) override;
    void setAngularMaxForces(const QX::Vector3& forces) override;

    // Moves only the parent-side anchor.
    void setTransform(const QX::Matrix4& world) override;
    // The first anchor's world frame, relative to the target frame when set.
    void computeWorldTransform(QX::Matrix4& out) override;
    // The kit joint and its bodies; the anchors wait for resetFromStored. A
    // child body without a runtime body throws QXException naming the joint.
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override;
    void destroyConstraint() override;
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    void holdPose() override {}

    platform::physics::RproJoint* getKitJoint() const { return m_joint; }
    const QX::Matrix4* getTargetFrame() const { return m_targetFrame; }

private:
    // Binds the parent side again when its enabled state changed since the
    // bodies were last bound, keeping both anchors where they are.
    void refreshBodies();
    // The anchor frame of an end in world coordinates: primary axis,
    // orthogonal axis, their cross product.
    QX::Matrix3 anchorWorldRows(int end) const;

    platform::physics::RproJoint* m_joint = nullptr;
    platform::physics::RigidBody* m_parentBody = nullptr;
    int m_parentBodyEnabled = 0;
    const QX::Matrix4* m_targetFrame = nullptr;
};
