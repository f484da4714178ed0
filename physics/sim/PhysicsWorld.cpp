#include "physics/sim/PhysicsWorld.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/Space.h"
#include "platform/physics/CollisionSpace.h"

#include <algorithm>
#include <string>
#include <vector>

PhysicsWorld* PhysicsWorld::current = nullptr;

namespace {

// The worlds alive, oldest first; the runtime engine's lock keeps their
// users apart, as it does for `current`.
std::vector<PhysicsWorld*>& liveWorlds()
{
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

} // namespace

PhysicsWorld::PhysicsWorld()
    : m_memory(KitMemoryTable::makeStandard(&PhysicsWorld::reportKitMessage)),
      m_dynamics(std::make_unique<MeWorld>()),
      m_space(std::make_unique<Space>()),
      m_bridge(std::make_unique<ContactBridge>(*m_dynamics, *m_space))
{
    m_previousHook = platform::physics::setMessageHook(
        [handler = m_memory.messageHandler](platform::physics::MessageLevel level, const std::string& text) {
            handler(static_cast<int>(level), text.c_str());
        });
    liveWorlds().push_back(this);
    current = this;
}

PhysicsWorld::~PhysicsWorld()
{
    // Only the current world hands `current` on, to the newest world still
    // alive: another world going must not leave the one in use unreachable.
    std::vector<PhysicsWorld*>& worlds = liveWorlds();
    const auto place = std::find(worlds.begin(), worlds.end(), this);
    PhysicsWorld* next = place != worlds.end() && place + 1 != worlds.end() ? *(place + 1) : nullptr;
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    if (current == this)
        current = worlds.empty() ? nullptr : worlds.back();
    // Kit objects over the world must go before it, whatever state we are in.
    destroy();
    m_bridge.reset();
    m_space.reset();
    m_dynamics.reset();
    // The message hooks chain from world to world: a world made after this
    // one saved this one's hook, and takes the hook before it instead; only
    // the newest world gives the hook it found back.
    if (next)
        next->m_previousHook = std::move(m_previousHook);
    else
        platform::physics::setMessageHook(std::move(m_previousHook));
}

void PhysicsWorld::load(AdvXMLParser::Element& engine)
{
    m_dynamics->loadFromElement(engine.getElement("WorldParams"));
    m_space->loadFromElement(engine.getElement("SpaceParams"));
}

void PhysicsWorld::create(const QXData::EngineData& settings)
{
    try {
        m_dynamics->setFromEngineData(settings);
        m_dynamics->create(m_memory);
        m_space->create(*m_dynamics->getKitWorld(), m_memory);
        m_bridge->create(settings);
    } catch (...) {
        destroy();
        throw;
    }
}

void PhysicsWorld::destroy()
{
    // The kit needs its contact table and space gone before their world, so
    // the bridge goes first, then the space, then the world.
    if (m_space->getKitSpace()) {
        if (m_bridge->getKitBridge())
            m_bridge->clearContactCallback();
        m_space->release();
    }
    m_bridge->clearCollidingList();
    m_bridge->destroyKitBridge();
    m_space->destroy();
    m_dynamics->destroy();
}

void PhysicsWorld::step()
{
    m_dynamics->step();
    stepCollisionOnly();
}

void PhysicsWorld::stepCollisionOnly()
{
    m_space->update();
    m_bridge->handleCollisions();
}

void PhysicsWorld::reset()
{
    m_dynamics->reset();
    // Models that touched before the reset and no longer do would otherwise
    // keep their old records (and a model touching again would list its
    // partners twice).
    m_bridge->clearContacts();
}

void PhysicsWorld::reportKitMessage(int level, const char* text)
{
    static const char* const kPrefixes[] = {"MeInfo: ", "MeWarning: ", "MeFatalError: "};
    if (level < kLevelInfo || level > kLevelFatal)
        return;
    printConsoleLine(std::string(kPrefixes[level]) + text);
}

float PhysicsWorld::getTime() const
{
    return m_dynamics->time;
}

float PhysicsWorld::getTimeStep() const
{
    return m_dynamics->timeStepSize;
}

void PhysicsWorld::setTimeStep(float timeStep)
{
    m_dynamics->timeStepSize = timeStep;
}

int PhysicsWorld::getMaxNumBodies() const
{
    return m_dynamics->maxNumBodies;
}

int PhysicsWorld::getMaxNumCollisionObjects() const
{
    return m_space->maxNumCollisionObjects;
}
