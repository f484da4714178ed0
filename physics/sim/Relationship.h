#pragma once

#include "base/core/HasBufferedTM.h"
#include "base/expr/values/SymbolSource.h"
#include "base/math/Matrix4.h"
#include "physics/sim/EffectorClient.h"

class FrameBufferIterator;

namespace QXData {
class RelationshipData;
}

// The runtime joint: the simulation-time counterpart of one stored joint,
// made by kind name through ClassFactory<Relationship> when the character is
// incarnated. The stored joint owns it. The frame buffer records its
// transform through HasBufferedTM; scripts reach it by name through
// SymbolSource, with the stored joint as its parent.
class Relationship : public EffectorClient, public HasBufferedTM, public SymbolSource {
public:
    Relationship() = default;
    Relationship(const Relationship& other) = default;
    Relationship& operator=(const Relationship&) = delete;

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

private:
    QX::Matrix4 m_currentTransform;
    HasBufferedTM* m_referenceFrame = nullptr;
    QXData::RelationshipData* m_storedJoint = nullptr;
};
