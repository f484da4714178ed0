#pragma once

#include "physics/sim/Relationship.h"

// A runtime joint without a kit constraint: it keeps its place relative to
// its child body (the stored joint's metaBody1), or stays where it was put
// when that body has no runtime body. Stored null joints and the character's
// root joint name this kind.
class NullRelationship : public Relationship {
public:
    NullRelationship() = default;
    NullRelationship(const NullRelationship& other) = default;

    void applyDrive() override {}
    void releaseDrive() override {}
    void enable() override { m_enabled = true; }
    void disable() override { m_enabled = false; }
    float getActual(unsigned) override { return 0.0f; }

    // Attaches to the child body's runtime body, then takes the stored
    // joint's world transform.
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override { return m_enabled; }
    void destroyConstraint() override { m_enabled = false; }
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    void holdPose() override {}
    // Keeps the transform as an offset from the attached body.
    void setTransform(const QX::Matrix4& world) override;
    void computeWorldTransform(QX::Matrix4& out) override;

    PhysicsBody* getAttachedBody() const { return m_body; }

private:
    bool m_enabled = false;
    PhysicsBody* m_body = nullptr;
    QX::Matrix4 m_offset;
};
