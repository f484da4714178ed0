#pragma once

#include "base/math/Vector3.h"

class PhysicsDebugDrawAPI;

namespace QXData {
class EngineData;
}

// The scene's one way to the physics world: the World holds the runtime
// engine's adapter through it and body parts take their incarnation numbers
// from it. The physics layer implements it; the scene never calls the
// physics kit itself.
class PhysicsAdapter {
public:
    virtual ~PhysicsAdapter() = default;

    // Builds the physics world, its collision space and its contact
    // materials from the settings: the inertia option, the units when they
    // were given, the materials, and every pair's contact from its
    // interaction. NotFoundException when a pair names a material or an
    // interaction that the settings lack.
    virtual void create(const QXData::EngineData& settings) = 0;
    // Destroys what create built, if anything.
    virtual void destroy() = 0;
    // One time step: dynamics, collision space update, contacts.
    virtual void step() = 0;
    // Back to the start of simulated time, without a dynamics step.
    virtual void reset() = 0;

    virtual float getTimeStep() const = 0;
    // Simulated seconds of the current physics world.
    virtual float getSimulationTime() const = 0;

    virtual void setGravity(const QX::Vector3& gravity) = 0;
    // This and the default friction change only before the first step.
    virtual void setGravityY(float y) = 0;
    virtual void setDefaultFriction(float friction) = 0;

    virtual int getMaxNumBodies() const = 0;
    virtual int getMaxNumCollisionObjects() const = 0;

    // The incarnation counter's value, after which the counter is increased
    // by 1: one body part's incarnation number, the tag of its runtime
    // collision models.
    virtual int takeIncarnationNumber() = 0;

    // Where the renderer's physics debug graphic draws from.
    virtual PhysicsDebugDrawAPI* getDebugDrawSource() = 0;
};
