/*
 * Stubs out a physics adapter so that a test decides how many bodies and collision objects the
 * world claims to hold, while nothing is ever simulated.
 */
#pragma once

#include "scene/model/services/PhysicsAdapter.h"

namespace creationtest {

// A physics world whose room the test chooses.
class SizedPhysics : public PhysicsAdapter {
public:
    void create(const QXData::EngineData&) override {}
    void destroy() override {}
    void step() override {}
    void reset() override {}
    float getTimeStep() const override { return 0.01f; }
    float getSimulationTime() const override { return 0.0f; }
    void setGravity(const QX::Vector3&) override {}
    void setGravityY(float) override {}
    void setDefaultFriction(float) override {}
    int getMaxNumBodies() const override { return maxBodies; }
    int getMaxNumCollisionObjects() const override { return maxCollisionObjects; }
    int takeIncarnationNumber() override { return 0; }
    PhysicsDebugDrawAPI* getDebugDrawSource() override { return nullptr; }

    // Both limits are read afresh by their getters, so a test may change them at any point.
    int maxBodies = 1000;
    int maxCollisionObjects = 1000;
};

} // namespace creationtest
