/*
 * Puts one physics world behind a created flag, so that stepping and the gravity and friction
 * switches reach it only between create and destroy. A step, a collision-only step or a reset ends
 * by taking a fresh picture of debug lines, which is built in a local vector and swapped in under
 * the debug lock. Later, flush copies that picture and the callback and draws from the copies, so
 * drawing does not hold up the simulation. The debug switches are also bound by name into a
 * property table.
 */
#include "physics/sim/MainPhysicsAdapter.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"

namespace {

using A = MainPhysicsAdapter;
// Getter and setter are template arguments, so each property gets a binding type of its own and
// with it a separate instance().
template <auto Getter, auto Setter>
using BoolBinding = ExprParser::ReadWriteMethodType<A, bool, Getter, bool, Setter>;

} // namespace

MainPhysicsAdapter::MainPhysicsAdapter() : m_world(std::make_unique<PhysicsWorld>()) {}

MainPhysicsAdapter::~MainPhysicsAdapter()
{
    // The created flag makes this harmless after an explicit destroy: the world is not torn down
    // twice.
    destroy();
}

void MainPhysicsAdapter::loadFromElement(AdvXMLParser::Element& element)
{
    m_world->load(element);
}

void MainPhysicsAdapter::create(const QXData::EngineData& settings)
{
    m_world->create(settings);
    m_created = true;
}

void MainPhysicsAdapter::destroy()
{
    if (m_created)
        m_world->destroy();
    m_created = false;
    // Another thread may be copying the lines in flush, so they are cleared under the lock.
    std::lock_guard lock(m_debugLock);
    m_debugLines.clear();
}

void MainPhysicsAdapter::step()
{
    if (!m_created)
        return;
    m_world->step();
    refreshDebugLines();
}

void MainPhysicsAdapter::stepCollisionOnly()
{
    if (!m_created)
        return;
    m_world->stepCollisionOnly();
    refreshDebugLines();
}

void MainPhysicsAdapter::reset()
{
    if (!m_created)
        return;
    m_world->reset();
    // Also renews the debug picture, which would otherwise still show the world from before the
    // reset.
    stepCollisionOnly();
}

float MainPhysicsAdapter::getTimeStep() const
{
    return m_world->getTimeStep();
}

void MainPhysicsAdapter::setTimeStep(float timeStep)
{
    m_world->setTimeStep(timeStep);
}

float MainPhysicsAdapter::getSimulationTime() const
{
    return PhysicsWorld::current ? PhysicsWorld::current->getTime() : 0.0f;
}

int MainPhysicsAdapter::getMaxNumBodies() const
{
    return m_world->getMaxNumBodies();
}

int MainPhysicsAdapter::getMaxNumCollisionObjects() const
{
    return m_world->getMaxNumCollisionObjects();
}

void MainPhysicsAdapter::setGravityOff()
{
    // Only the kit sees the zero vector. The stored gravity stays as it was, and setGravityOn
    // hands it back from there.
    if (m_created)
        m_world->getDynamics().setKitGravity(QX::Vector3(0.0f, 0.0f, 0.0f));
}

void MainPhysicsAdapter::setGravityOn()
{
    if (m_created)
        m_world->getDynamics().setKitGravity(m_world->getDynamics().gravity);
}

void MainPhysicsAdapter::setFrictionOff()
{
    if (m_created)
        m_world->getBridge().disableFriction();
}

void MainPhysicsAdapter::setFrictionOn()
{
    if (m_created)
        m_world->getBridge().enableFriction();
}

bool MainPhysicsAdapter::beforeFirstStep() const
{
    const MeWorld& dynamics = m_world->getDynamics();
    // Time starts at 0 and grows by timeStepSize with each step. With a step of 1/120, 0 is below
    // 0.0083 before the first step, and 0.0083 is not below itself after it. A reset sets time to
    // 0 and opens the window again.
    return m_created && dynamics.time < dynamics.timeStepSize;
}

void MainPhysicsAdapter::setGravityY(float y)
{
    if (beforeFirstStep())
        m_world->getDynamics().setGravityY(y);
}

void MainPhysicsAdapter::setGravity(const QX::Vector3& gravity)
{
    if (beforeFirstStep())
        m_world->getDynamics().setGravity(gravity);
}

void MainPhysicsAdapter::setDefaultFriction(float friction)
{
    if (beforeFirstStep())
        m_world->getBridge().setDefaultFriction(friction);
}

void MainPhysicsAdapter::setDebugLineCallback(DebugLineCallback callback)
{
    std::lock_guard lock(m_debugLock);
    // A flush already under way keeps the callback it copied; the new one serves from the next
    // flush.
    m_debugLineCallback = std::move(callback);
}

void MainPhysicsAdapter::refreshDebugLines()
{
    // Stays empty while drawing is off, so the swap below also removes the last picture.
    std::vector<PhysicsDebugLines::Line> lines;
    if (m_debugDrawEnabled) {
        PhysicsDebugLines::Parts parts;
        {
            // Held just long enough to copy the switches; collecting the lines then runs without
            // the lock.
            std::lock_guard lock(m_debugLock);
            parts.geometry = m_debugDrawOptions.get(DrawGeometry);
            parts.boundingBoxes = m_debugDrawOptions.get(DrawAABBs);
            parts.contacts = m_debugDrawOptions.get(DrawContacts);
            parts.enabledOnly = m_debugDrawOptions.get(DrawEnabledOnly);
        }
        const platform::physics::ContactTable* contacts = m_world->getBridge().getKitBridge();
        // The space and the dynamics world are passed by reference, so both must exist; without
        // either the picture is empty.
        if (platform::physics::CollisionSpace* space = m_world->getSpace().getKitSpace())
            if (platform::physics::DynamicsWorld* dynamics = m_world->getDynamics().getKitWorld())
                PhysicsDebugLines::collect(*space, contacts, *dynamics, parts, lines);
    }
    std::lock_guard lock(m_debugLock);
    // The old lines land in the local vector, which is declared before the lock and so is freed
    // after the lock is released.
    m_debugLines.swap(lines);
}

bool MainPhysicsAdapter::debugDrawOption(DebugDrawOptions option) const
{
    std::lock_guard lock(m_debugLock);
    return m_debugDrawOptions.get(option);
}

void MainPhysicsAdapter::setDebugDrawOption(DebugDrawOptions option, bool on)
{
    std::lock_guard lock(m_debugLock);
    m_debugDrawOptions.set(option, on);
}

std::uint32_t MainPhysicsAdapter::getDebugDrawOptions() const
{
    std::lock_guard lock(m_debugLock);
    return m_debugDrawOptions.getBits();
}

std::vector<PhysicsDebugLines::Line> MainPhysicsAdapter::getDebugLines() const
{
    std::lock_guard lock(m_debugLock);
    return m_debugLines;
}

void MainPhysicsAdapter::flush()
{
    if (!m_debugDrawEnabled)
        return;
    std::vector<PhysicsDebugLines::Line> lines;
    DebugLineCallback callback;
    {
        // The callback runs on copies with the lock released, so it may call this class's locking
        // methods without deadlock, and slow drawing does not block a step.
        std::lock_guard lock(m_debugLock);
        lines = m_debugLines;
        callback = m_debugLineCallback;
    }
    if (!callback)
        return;
    for (const PhysicsDebugLines::Line& line : lines)
        callback(line.start, line.end, line.colour);
}

void MainPhysicsAdapter::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<MainPhysicsAdapter>());
    addBinding(table, "enabled", BoolBinding<&A::isDebugDrawEnabled, &A::setIsDebugDrawEnabled>::instance());
    addBinding(table, "contacts", BoolBinding<&A::isDrawContactsEnabled, &A::setIsDrawContactsEnabled>::instance());
    addBinding(table, "contactForces",
               BoolBinding<&A::isDrawContactForcesEnabled, &A::setIsDrawContactForcesEnabled>::instance());
    addBinding(table, "boundingBox", BoolBinding<&A::isDrawAABBSEnabled, &A::setIsDrawAABBSEnabled>::instance());
    addBinding(table, "geometry", BoolBinding<&A::isDrawGeometryEnabled, &A::setIsDrawGeometryEnabled>::instance());
    addBinding(table, "enabledOnly",
               BoolBinding<&A::isDrawEnabledOnlyEnabled, &A::setIsDrawEnabledOnlyEnabled>::instance());
}
