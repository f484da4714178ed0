/*
 * Wraps one kit rigid body whose pose lives in a BodyPose that both the kit and holders of
 * getTransform's reference can write. A holder's write stays pending until syncTransform hands it
 * to the kit, so the calls that change part of the pose or act at a position sync first. The body
 * must be created before the forwarding methods are used, as they go straight to the kit body. It
 * ends either from its own side, through destroyKitBody, or from the world's side, through
 * forgetKitBody.
 */
#include "physics/sim/PhysicsBody.h"

#include "base/math/Velocity.h"
#include "physics/sim/BodyPose.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsWorld.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/RigidBody.h"
#include "scene/nodes/bodies/InertialBodyData.h"

#include <cstring>

namespace kit = platform::physics;

namespace {

constexpr int kRotationRows = 3;

} // namespace

PhysicsBody::PhysicsBody() : m_pose(BodyPose::make()) {}

PhysicsBody::~PhysicsBody()
{
    // The kit body keeps its pose in m_pose's storage, so it has to go before that storage is
    // released.
    destroyKitBody();
    BodyPose::release(m_pose);
}

void PhysicsBody::create(const QXData::InertialBodyData& source, const QX::Matrix4& transform)
{
    // Needs a current physics world whose dynamics side is already created; neither pointer is
    // checked.
    MeWorld& dynamics = PhysicsWorld::current->getDynamics();
    m_kitBody = dynamics.getKitWorld()->createBody();
    // Set before setUp places the body, so that the first transform already lands in the shared
    // pose.
    m_kitBody->keepPoseIn(m_pose->kitPoseStorage(), m_pose->matrixFloats());
    m_kitBody->setSortKey(dynamics.nextBodyKey++);
    dynamics.addBody(this);
    // Remembered so that the body later leaves the list it joined, even if another world is
    // current by then.
    m_dynamics = &dynamics;
    setUp(source, transform);
}

void PhysicsBody::setUp(const QXData::InertialBodyData& source, const QX::Matrix4& transform)
{
    m_shape.copyFrom(source.getGeometry());
    m_density = source.getDensity();
    m_shape.setBodyMassProperties(*this);
    if (PhysicsWorld::current && PhysicsWorld::current->getDynamics().enableNonSphericalInertialBodies)
        m_kitBody->setInertiaOptions(true, true);
    m_kitBody->setLinearVelocity(toKitVector(source.getInitialLinearVelocity()));
    m_kitBody->setAngularVelocity(toKitVector(source.getInitialAngularVelocity()));
    m_kitBody->setLinearDamping(source.getInitialLinearVelocityDamping());
    m_kitBody->setAngularDamping(source.getInitialAngularVelocityDamping());
    setKitTransform(transform);
}

void PhysicsBody::reinitialise(const QXData::InertialBodyData& source, const QX::Matrix4& transform)
{
    // Forces gathered before the restart would otherwise act in the next step. The kit body, its
    // sort key and its place in the world's list are kept.
    m_kitBody->clearAccumulators();
    setUp(source, transform);
}

void PhysicsBody::destroyKitBody()
{
    // Makes a second call harmless, as well as one after the world has gone and forgetKitBody has
    // cleared the pointer.
    if (!m_kitBody)
        return;
    // The body's own world, not the current one: another world may have been
    // made since, and this one would keep stepping a body that is gone.
    m_kitBody->disable();
    m_kitBody->world().destroyBody(m_kitBody);
    m_kitBody = nullptr;
    m_dynamics->removeBody(this);
    m_dynamics = nullptr;
}

// Does not leave the world's list, because MeWorld::destroy calls this while walking that list and
// clears it afterwards.
void PhysicsBody::forgetKitBody()
{
    m_kitBody = nullptr;
    m_dynamics = nullptr;
}

void PhysicsBody::setKitTransform(const QX::Matrix4& transform)
{
    // No sync is needed first, since the whole pose is replaced and a pending write would be lost
    // anyway.
    m_kitBody->setTransform(toKitPlacement(transform));
}

void PhysicsBody::syncTransform()
{
    // The kit writes its pose into both matrices whenever it changes: while
    // they agree nothing is pending.
    if (!m_kitBody || !m_pose->written())
        return;
    // If a holder moves X from 1 to 2, the matrices differ and the kit takes the 2. Its own write
    // then makes both copies agree, and the last step is skipped.
    if (!(m_pose->matrix() == fromKitTransform(m_pose->kitPose())))
        m_kitBody->setTransform(toKitPlacement(m_pose->matrix()));
    // A write the kit refused, or one that differs from its pose only in the
    // sign of a zero, gives way to the kit's pose.
    if (m_pose->written())
        m_pose->matrix() = fromKitTransform(m_pose->kitPose());
}

void PhysicsBody::setMass(float mass)
{
    m_kitBody->setMass(mass);
}

void PhysicsBody::setDiagonalInertia(const QX::Vector3& diagonal)
{
    m_kitBody->setInertia(toKitVector(diagonal));
}

float PhysicsBody::getMass() const
{
    return m_kitBody->mass();
}

float PhysicsBody::immobilise()
{
    // Read before makeImmovable replaces it. The result is the old mass over the new one: a mass
    // of 10 over about 3.4e38 gives roughly 2.9e-38.
    const float previous = m_kitBody->mass();
    // The kit holds the largest float as the mass; an inertia of that mass
    // would overflow, so none is handed over.
    m_kitBody->makeImmovable();
    return previous / m_kitBody->mass();
}

void PhysicsBody::makeImmovable()
{
    immobilise();
}

QX::Vector3 PhysicsBody::getPosition() const
{
    // Read from the kit, so a write through getTransform's reference shows here only after a sync.
    return fromKitVector(m_kitBody->position());
}

void PhysicsBody::setPosition(const QX::Vector3& position)
{
    // The kit writes back its whole pose, so a pending rotation not handed over first would be
    // lost with this change of position.
    syncTransform();
    m_kitBody->setPosition(toKitVector(position));
}

QX::Matrix3 PhysicsBody::getRotation() const
{
    const std::array<float, 9> rows = m_kitBody->rotation();
    QX::Matrix3 out;
    for (int row = 0; row < kRotationRows; ++row)
        for (int col = 0; col < kRotationRows; ++col)
            out(row, col) = rows[row * kRotationRows + col];
    return out;
}

void PhysicsBody::setRotation(const QX::Matrix3& rotation)
{
    // Saves a pending position, just as setPosition saves a pending rotation.
    syncTransform();
    std::array<float, 9> rows{};
    for (int row = 0; row < kRotationRows; ++row)
        for (int col = 0; col < kRotationRows; ++col)
            rows[row * kRotationRows + col] = rotation(row, col);
    m_kitBody->setRotation(rows);
}

QX::Matrix4& PhysicsBody::getTransform()
{
    // Settles earlier writes before the reference goes out. What the caller writes through it is
    // pending until the next sync, at the latest the one at the start of the next world step.
    syncTransform();
    return m_pose->matrix();
}

QX::Vector3 PhysicsBody::getLinearVelocity() const
{
    return fromKitVector(m_kitBody->linearVelocity());
}

void PhysicsBody::setLinearVelocity(const QX::Vector3& velocity)
{
    m_kitBody->setLinearVelocity(toKitVector(velocity));
}

QX::Vector3 PhysicsBody::getAngularVelocity() const
{
    return fromKitVector(m_kitBody->angularVelocity());
}

void PhysicsBody::setAngularVelocity(const QX::Vector3& velocity)
{
    m_kitBody->setAngularVelocity(toKitVector(velocity));
}

QX::Vector3 PhysicsBody::getLinearAcceleration() const
{
    return fromKitVector(m_kitBody->linearAcceleration());
}

QX::Vector3 PhysicsBody::getAngularAcceleration() const
{
    return fromKitVector(m_kitBody->angularAcceleration());
}

QX::Vector3 PhysicsBody::getForce() const
{
    return fromKitVector(m_kitBody->lastForce());
}

QX::Vector3 PhysicsBody::getTorque() const
{
    return fromKitVector(m_kitBody->lastTorque());
}

QX::Vector3 PhysicsBody::getVelocityAtPoint(const QX::Vector3& point) const
{
    return fromKitVector(m_kitBody->velocityAtPoint(toKitVector(point)));
}

void PhysicsBody::setVelocityFromTransforms(const QX::Matrix4& previous, const QX::Matrix4& current, float period,
                                            float weight)
{
    syncTransform();
    QX::Vector3 linear;
    QX::Vector3 angular;
    QX::velocitiesFromTransforms(previous, current, period, linear, angular);
    // A weight below the limit scales both velocities alike: at half weight, a linear X of 4
    // becomes 2. Weights at or above the limit change nothing, so this never amplifies.
    if (weight < kUnscaledWeight) {
        linear = QX::Vector3(linear[0] * weight, linear[1] * weight, linear[2] * weight);
        angular = QX::Vector3(angular[0] * weight, angular[1] * weight, angular[2] * weight);
    }
    m_kitBody->setAngularVelocity(toKitVector(angular));
    m_kitBody->setLinearVelocity(toKitVector(linear));
}

void PhysicsBody::applyImpulseViaVelocity(const QX::Vector3& velocityChange)
{
    // The argument is added to the velocity as it is and mass plays no part: a change of 3 along Y
    // raises that speed by 3 for a light or a heavy body.
    m_kitBody->setLinearVelocity(m_kitBody->linearVelocity() + toKitVector(velocityChange));
}

void PhysicsBody::stop()
{
    m_kitBody->setAngularVelocity({});
    m_kitBody->setLinearVelocity({});
}

float PhysicsBody::getLinearVelocityDamping() const
{
    return m_kitBody->linearDamping();
}

void PhysicsBody::setLinearVelocityDamping(float damping)
{
    m_kitBody->setLinearDamping(damping);
}

float PhysicsBody::getAngularVelocityDamping() const
{
    return m_kitBody->angularDamping();
}

void PhysicsBody::setAngularVelocityDamping(float damping)
{
    m_kitBody->setAngularDamping(damping);
}

void PhysicsBody::addForce(const QX::Vector3& force)
{
    m_kitBody->addForce(toKitVector(force));
}

void PhysicsBody::addForceAtPosition(const QX::Vector3& force, const QX::Vector3& position)
{
    // The turning effect depends on the distance between the point and the body, so the kit must
    // have the current pose before it works that out.
    syncTransform();
    m_kitBody->addForceAtPoint(toKitVector(force), toKitVector(position));
}

void PhysicsBody::addImpulse(const QX::Vector3& impulse)
{
    m_kitBody->addImpulse(toKitVector(impulse));
}

void PhysicsBody::addImpulseAtPosition(const QX::Vector3& impulse, const QX::Vector3& position)
{
    // As with forces, a stale pose would give the impulse the wrong lever arm.
    syncTransform();
    m_kitBody->addImpulseAtPoint(toKitVector(impulse), toKitVector(position));
}

void PhysicsBody::addTorque(const QX::Vector3& torque)
{
    m_kitBody->addTorque(toKitVector(torque));
}

void PhysicsBody::resetForcesAndImpulses()
{
    m_kitBody->clearAccumulators();
}

void PhysicsBody::enable()
{
    // Asks first, so a body that is already enabled is left alone; disable does the same the other
    // way round.
    if (!m_kitBody->isEnabled())
        m_kitBody->enable();
}

void PhysicsBody::disable()
{
    if (m_kitBody->isEnabled())
        m_kitBody->disable();
}
