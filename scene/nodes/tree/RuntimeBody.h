#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

namespace QXData {
class InertialBodyData;
}

// The simulated rigid body of an inertial body: the physics layer
// implements it over the physics kit, and makes it through the installed
// RuntimeBodyCreator. Destroying it removes its kit body from the simulation.
// Vectors are in the world frame.
class RuntimeBody {
public:
    virtual ~RuntimeBody() = default;

    // Mass properties, as a shape sets them. The density is the one copied
    // from the inertial body; mass is volume * density * 1000.
    virtual float getDensity() const = 0;
    virtual void setMass(float mass) = 0;
    // The inertia tensor with these values on its diagonal (xx, yy, zz)
    // and zeros elsewhere.
    virtual void setDiagonalInertia(const QX::Vector3& diagonal) = 0;
    // The mass as the kit reports it.
    virtual float getMass() const = 0;
    // An infinite mass with the inertia of a solid sphere of that mass.
    virtual void makeImmovable() = 0;

    // Clears the force and torque accumulators, then takes the source's
    // shape, density, mass properties, velocities, dampings and the
    // transform again, as when the body was made.
    virtual void reinitialise(const QXData::InertialBodyData& source, const QX::Matrix4& transform) = 0;

    // Placement.
    virtual QX::Vector3 getPosition() const = 0;
    virtual void setPosition(const QX::Vector3& position) = 0;
    virtual QX::Matrix3 getRotation() const = 0;
    virtual void setRotation(const QX::Matrix3& rotation) = 0;
    // Rows 0 to 2 the axes, row 3 the position; writes move the body.
    virtual QX::Matrix4& getTransform() = 0;

    // Motion.
    virtual QX::Vector3 getLinearVelocity() const = 0;
    virtual void setLinearVelocity(const QX::Vector3& velocity) = 0;
    virtual QX::Vector3 getAngularVelocity() const = 0;
    virtual void setAngularVelocity(const QX::Vector3& velocity) = 0;
    virtual QX::Vector3 getLinearAcceleration() const = 0;
    virtual QX::Vector3 getAngularAcceleration() const = 0;
    // The accumulated force and torque of the coming step.
    virtual QX::Vector3 getForce() const = 0;
    virtual QX::Vector3 getTorque() const = 0;
    // The velocity of a world point moving with the body.
    virtual QX::Vector3 getVelocityAtPoint(const QX::Vector3& point) const = 0;
    // The velocities that carry the previous transform into the current one
    // over the period, multiplied by the weight unless it is within 0.01
    // of 1.
    virtual void setVelocityFromTransforms(const QX::Matrix4& previous, const QX::Matrix4& current, float period,
                                           float weight) = 0;
    // Adds the vector to the linear velocity, not divided by the mass.
    virtual void applyImpulseViaVelocity(const QX::Vector3& velocityChange) = 0;
    // Both velocities to zero.
    virtual void stop() = 0;

    virtual float getLinearVelocityDamping() const = 0;
    virtual void setLinearVelocityDamping(float damping) = 0;
    virtual float getAngularVelocityDamping() const = 0;
    virtual void setAngularVelocityDamping(float damping) = 0;

    // Accumulated until the next step, which applies and clears them. At a
    // position, the torque about the centre of mass is added as well.
    virtual void addForce(const QX::Vector3& force) = 0;
    virtual void addForceAtPosition(const QX::Vector3& force, const QX::Vector3& position) = 0;
    virtual void addImpulse(const QX::Vector3& impulse) = 0;
    virtual void addImpulseAtPosition(const QX::Vector3& impulse, const QX::Vector3& position) = 0;
    virtual void addTorque(const QX::Vector3& torque) = 0;
    virtual void resetForcesAndImpulses() = 0;

    // Takes part in the simulation again, or no longer.
    virtual void enable() = 0;
    virtual void disable() = 0;
};
