#include "physics/sim/MainPhysicsAdapter.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"

namespace {

using A = MainPhysicsAdapter;
template <auto Getter, auto Setter>
using BoolBinding = ExprParser::ReadWriteMethodType<A, bool, Getter, bool, Setter>;

} // namespace

MainPhysicsAdapter::MainPhysicsAdapter() : m_world(std::make_unique<PhysicsWorld>()) {}

MainPhysicsAdapter::~MainPhysicsAdapter()
{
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
}

void MainPhysicsAdapter::step()
{
    if (m_created)
        m_world->step();
}

void MainPhysicsAdapter::stepCollisionOnly()
{
    if (m_created)
        m_world->stepCollisionOnly();
}

void MainPhysicsAdapter::reset()
{
    if (!m_created)
        return;
    m_world->reset();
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
    m_debugLineCallback = std::move(callback);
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
