#pragma once

#include "physics/sim/KitMemoryTable.h"
#include "platform/physics/KitMessages.h"

#include <memory>

class ContactBridge;
class MeWorld;
class Space;

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class EngineData;
}

// The physics world behind the adapter: the dynamics world, the collision
// space and the contact bridge, with the kit's memory routines and message
// handler. One exists at a time; bodies, models, joints and the bridge reach
// it through `current`. Callers hold the runtime engine's lock around
// steps and resets; nothing here locks.
class PhysicsWorld {
public:
    // Levels of the kit's messages.
    static constexpr int kLevelInfo = 0;
    static constexpr int kLevelWarning = 1;
    static constexpr int kLevelFatal = 2;

    // The physics world in use, or null: the newest world made; when it
    // goes, the newest of those still alive.
    static PhysicsWorld* current;

    // Installs the kit message handler; the previous one returns when the
    // world goes.
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The "Engine" element: its "WorldParams" and "SpaceParams".
    void load(AdvXMLParser::Element& engine);

    // Dynamics world, collision space, contact bridge. When a step throws,
    // what was made is released again before the exception passes on.
    void create(const QXData::EngineData& settings);
    void destroy();
    void step();
    // Collision space update and contact pass, no dynamics; time stays.
    void stepCollisionOnly();
    // Time back to 0, accumulators cleared, colliding list emptied.
    void reset();

    // Levels 0 to 2 print a prefixed line; other levels print nothing. Never
    // stops the program.
    static void reportKitMessage(int level, const char* text);

    float getTime() const;
    float getTimeStep() const;
    void setTimeStep(float timeStep);
    int getMaxNumBodies() const;
    int getMaxNumCollisionObjects() const;

    MeWorld& getDynamics() const { return *m_dynamics; }
    Space& getSpace() const { return *m_space; }
    ContactBridge& getBridge() const { return *m_bridge; }
    const KitMemoryTable& getMemoryTable() const { return m_memory; }

private:
    KitMemoryTable m_memory;
    std::unique_ptr<MeWorld> m_dynamics;
    std::unique_ptr<Space> m_space;
    std::unique_ptr<ContactBridge> m_bridge;
    platform::physics::MessageHook m_previousHook;
};
