#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/math/Vector3.h"

#include <memory>
#include <vector>

struct KitMemoryTable;
class BodyPose;
class PhysicsBody;

namespace QXData {
class EngineData;
}

namespace platform::physics {
class DynamicsWorld;
}

// The dynamics side of the physics world: its settings, the simulated time
// and the kit's dynamics world while created. Settings outlive create and
// destroy, ready for the next create.
class MeWorld : public LoadableFromXML {
public:
    static constexpr float kDefaultTimeStepSize = 1.0f / 120.0f;
    static constexpr float kDefaultGravityY = -9.8f;
    // The world option handed to the kit at create.
    static constexpr int kWorldOption = 0;

    MeWorld();
    ~MeWorld() override;

    void setDefaults();

    // A "WorldParams" element; the null element changes nothing. A missing
    // or unusable "timeStepSize" keeps the current step, and a
    // "simulationFrameRate" that is not positive is ignored: a step of 0
    // would stop the simulation.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // A step above 0 whose frame rate is finite and at least the engine
    // settings' smallest rate.
    static bool isUsableTimeStep(float step);

    void setFromEngineData(const QXData::EngineData& settings);

    void create(const KitMemoryTable& memory);
    void destroy();
    // Advances the kit world by one time step.
    void step();
    // Time back to 0 and every body's accumulators cleared.
    void reset();

    // Store the new gravity and hand it to the kit (when created).
    void setGravityY(float y);
    void setGravity(const QX::Vector3& gravity);
    // The kit's gravity without changing the stored one.
    void setKitGravity(const QX::Vector3& gravity);

    platform::physics::DynamicsWorld* getKitWorld() const { return m_kitWorld.get(); }

    // The runtime bodies whose written transforms the step hands to the kit
    // before it; each body joins and leaves with its kit body.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);

    float time = 0.0f;
    float timeStepSize = kDefaultTimeStepSize;
    int maxNumBodies = 0;
    int maxNumConstraints = 0;
    bool enableNonSphericalInertialBodies = false;
    QX::Vector3 gravity{0.0f, kDefaultGravityY, 0.0f};
    float unitLength = 1.0f;
    float unitMass = 1.0f;
    // Sort keys of the next kit body and kit constraint; zeroed at create.
    int nextBodyKey = 0;
    int nextConstraintKey = 0;

private:
    std::unique_ptr<platform::physics::DynamicsWorld> m_kitWorld;
    std::vector<PhysicsBody*> m_bodies;
    // Each body's pose, in the same order: the step looks at these alone.
    std::vector<const BodyPose*> m_poses;
};
