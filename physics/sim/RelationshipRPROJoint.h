#pragma once

#include "physics/sim/RPROJointFrame.h"
#include "physics/sim/Relationship.h"

// Six degrees over a kit relative-position, relative-orientation joint:
// rotations 0-2 as shoulder Euler angles and translations 3-5, whose
// targets and strengths effectors set. The joint keeps the stored world
// frame it was made with and re-anchors to it on every reset.
class RelationshipRPROJoint : public Relationship {
public:
    static constexpr std::size_t kNumDofs = 6;
    static constexpr float kAngularLimit = RPROJointFrame::kAngularLimit;
    static constexpr float kLinearLimit = RPROJointFrame::kLinearLimit;

    RelationshipRPROJoint();
    // The records and settings; the kit joint stays with the source.
    RelationshipRPROJoint(const RelationshipRPROJoint& other);
    ~RelationshipRPROJoint() override;

    // Targets from the desired positions, strengths from the max forces.
    void applyDrive() override;
    void releaseDrive() override {}
    void setTargetsInWorldFrame(bool inWorldFrame) override { m_worldTargets = inWorldFrame; }
    void enable() override;
    void disable() override;
    // Degrees 0-2: the shoulder Euler angles of the world transform's
    // rotation; 3-5: 0.0.
    float getActual(unsigned degree) override;
    float getUpperLimit(unsigned degree) override;
    float getLowerLimit(unsigned degree) override;

    // The rotation from the first body's anchor, the position of the second.
    void computeWorldTransform(QX::Matrix4& out) override;
    // A child body without a runtime body throws QXException naming the
    // joint; nothing is made then.
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override;
    void destroyConstraint() override;
    // Cleared records, local targets, the stored frame re-applied; the
    // stored joint is not read again.
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    void holdPose() override {}

    bool getTargetsInWorldFrame() const { return m_worldTargets; }
    const RPROJointFrame& getFrame() const { return m_frame; }

private:
    bool m_worldTargets = false;
    RPROJointFrame m_frame;
};
