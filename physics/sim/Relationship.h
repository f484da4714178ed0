#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "base/expr/values/SymbolSource.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "physics/sim/DofRecord.h"
#include "physics/sim/EffectorClient.h"

#include <cstddef>
#include <string>
#include <vector>

class FrameBufferIterator;
class PhysicsBody;

namespace QXData {
class MetaBodyData;
class RelationshipData;
}

namespace platform::physics {
class DynamicsWorld;
class RigidBody;
}

// The runtime joint: the simulation-time counterpart of one stored joint,
// made by kind name through ClassFactory<Relationship> when the character is
// incarnated. The stored joint owns it. The frame buffer records its
// transform through HasBufferedTM; scripts reach it by name through
// SymbolSource, with the stored joint as its parent.
//
// Degree indices come from effectors bound to the stored joint's degrees,
// which a kind may not have (a fixed-path joint has none): a write to a
// degree without a record is ignored and a read answers 0.0.
class Relationship : public EffectorClient, public HasBufferedTM, public SymbolSource {
public:
    // The ends of a kit constraint: the child body first, the parent second.
    static constexpr int kFirstBody = 0;
    static constexpr int kSecondBody = 1;
    // Degrees of a six-degree joint: rotations from 0, translations from 3.
    static constexpr unsigned kFirstRotation = 0;
    static constexpr unsigned kFirstTranslation = 3;
    // How far from orthonormal a rotation read from the kit may be before
    // it is made orthonormal again.
    static constexpr float kOrthonormalTolerance = 1e-5f;

    Relationship() = default;
    // The base members, degree records included. A kind's copy never takes
    // its source's kit constraint, which the source still holds.
    Relationship(const Relationship& other) = default;
    Relationship& operator=(const Relationship&) = delete;

    // EffectorClient: the degree records.
    void setDofMaxForce(unsigned degree, double force) override;
    void setDofDesiredVelocity(unsigned degree, double velocity) override;
    void setDofDesiredPosition(unsigned degree, double position) override;
    void setLinearMaxForces(const QX::Vector3& forces) override;
    void setAngularMaxForces(const QX::Vector3& forces) override;

    // Moves the joint frame to the world transform; nothing in the base.
    virtual void setTransform(const QX::Matrix4& world);
    // The joint frame's world transform as the kit has it now; the base
    // leaves the output as it is.
    virtual void computeWorldTransform(QX::Matrix4& out);
    // Builds the kit constraint from the stored joint; the position is
    // handed on to the stored joint's transform queries.
    virtual void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) = 0;
    virtual bool isEnabled() = 0;
    // Switches the kit constraint off and releases it.
    virtual void destroyConstraint() = 0;
    // Copies the stored joint's limits into the kit constraint; nothing in
    // the base.
    virtual void applyLimits(QXData::RelationshipData* storedJoint);
    // Returns to the stored set-up (bodies, frames, cleared degrees).
    virtual void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) = 0;
    // Holds the joint in its current configuration.
    virtual void holdPose() = 0;
    // Whether the joint lies within its limits; true in the base.
    virtual bool checkLimits();
    // A position of the kit constraint's anchor; the base leaves the output
    // as it is.
    virtual void getAnchorPosition(QX::Vector3& out);

    // Desired positions of degrees 0-2 (shoulder Euler angles) and 3-5.
    void setDesiredOrientation(const QX::Vector3& angles);
    void setDesiredTranslation(const QX::Vector3& translation);
    // The translation row to degrees 3-5, the rotation's shoulder Euler
    // angles to degrees 0-2.
    void setDesiredTransform(const QX::Matrix4& transform);
    // Every field of every record to 0.0.
    void clearDofRecords();
    const std::vector<DofRecord>& getDofRecords() const { return m_dofRecords; }
    // The record of the degree, or an empty one for a degree the joint lacks.
    DofRecord getDofRecord(unsigned degree) const;

    // HasBufferedTM: the world transform, kept as the current transform, and
    // recorded relative to the reference frame's current transform when one
    // is set.
    void fillTM(QX::Matrix4& matrix) override;
    const QX::Matrix4& getWorldTMToBuffer() override { return m_currentTransform; }

    // SymbolSource: the stored joint is the parent.
    SymbolSource* getParent(bool withinScope) override;

    const QX::Matrix4& getCurrentTransform() const { return m_currentTransform; }
    HasBufferedTM* getReferenceFrame() const { return m_referenceFrame; }
    void setReferenceFrame(HasBufferedTM* frame) { m_referenceFrame = frame; }
    QXData::RelationshipData* getStoredJoint() const { return m_storedJoint; }
    void setStoredJoint(QXData::RelationshipData* joint) { m_storedJoint = joint; }

protected:
    explicit Relationship(std::size_t numDofs);

    // The runtime body of a body part, or null for the world and for a body
    // part without an inertial body or runtime body.
    static PhysicsBody* runtimeBodyOf(const QXData::MetaBodyData* body);
    // Its kit body, or null (the world).
    static platform::physics::RigidBody* kitBodyOf(const QXData::MetaBodyData* body);
    // The runtime body of the stored joint's child side, which the kinds
    // over a kit constraint need; QXException naming the joint when there is
    // none.
    static PhysicsBody& childRuntimeBodyOf(QXData::RelationshipData& storedJoint);
    // The current physics world's kit world; QXException naming the joint
    // when there is none.
    static platform::physics::DynamicsWorld& kitWorldFor(QXData::RelationshipData& storedJoint);
    // The current physics world's next constraint number.
    static int takeConstraintKey();

private:
    std::vector<DofRecord> m_dofRecords;
    QX::Matrix4 m_currentTransform;
    HasBufferedTM* m_referenceFrame = nullptr;
    QXData::RelationshipData* m_storedJoint = nullptr;
};

// Registers the runtime joint kinds under their keys; a second call throws
// DuplicateNameException.
template <>
void ClassFactory<Relationship>::registerKinds();
