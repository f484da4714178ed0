#pragma once

#include "physics/sim/Relationship.h"

// A runtime joint that builds no kit constraint and has no degrees: its
// body follows a fixed path elsewhere, so every kit operation is empty.
class RelationshipFixedPathJoint : public Relationship {
public:
    RelationshipFixedPathJoint() = default;
    RelationshipFixedPathJoint(const RelationshipFixedPathJoint& other) = default;

    void applyDrive() override {}
    void releaseDrive() override {}
    void enable() override {}
    void disable() override {}
    float getActual(unsigned) override { return 0.0f; }

    void createConstraint(QXData::RelationshipData*, FrameBufferIterator*) override {}
    bool isEnabled() override { return false; }
    void destroyConstraint() override {}
    void resetFromStored(QXData::RelationshipData*, FrameBufferIterator*) override { clearDofRecords(); }
    void holdPose() override {}
};
