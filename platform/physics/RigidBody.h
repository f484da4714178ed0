#pragma once

#include "platform/physics/KitMath.h"
#include "platform/physics/KitObject.h"

#include <array>
#include <cstdint>

namespace platform::physics {

class DynamicsWorld;

// A milligram, a hundredfold over the 9e-9 kg bodies whose jointed figure ended ODE's step (9e-8 ran).
constexpr float kSmallestMass = 1e-6f;
// A 1 g, 1 cm cube, a hundredfold over the 1e-10 kg m^2 bodies whose jointed figure ended ODE's step.
constexpr float kSmallestInertia = 1e-8f;

// One rigid body of a dynamics world. Made and destroyed by its world.
// What every step reads or writes of it lies on its first two cache lines.
class alignas(64) RigidBody : public KitObject {
public:
    explicit RigidBody(DynamicsWorld& world);

    DynamicsWorld& world() const { return m_world; }

    void enable();
    void disable();
    bool isEnabled() const { return m_enabled; }

    void setSortKey(int key);
    int sortKey() const { return m_sortKey; }

    // The body's 4x4, refreshed after every step and every change of the
    // pose; its address stays the same until the body is told to keep its
    // pose elsewhere.
    const Matrix4& transform() const { return *m_transform; }
    // Counts the changes of the pose: a holder of a copy of the transform
    // tells from it alone, without reading the transform, that its copy
    // still holds.
    std::uint64_t poseVersion() const { return m_poseVersion; }
    void setTransform(const Matrix4& transform);
    // Where the body keeps its pose from now on: in `pose`, which its holder
    // reads but never writes, with a copy in `copy` (sixteen floats row by
    // row) written whenever the pose changes. The holder then reads the pose
    // where the body keeps it, and the body's own readers (constraints
    // placing their frames) read the lines the holder has just read. Both
    // must stay valid until the body is given null, when it keeps its pose
    // itself again.
    void keepPoseIn(Matrix4* pose, float* copy);
    Vec3 position() const { return m_transform->position(); }
    void setPosition(Vec3 position);
    // The 3x3 rotation, the axes row by row.
    std::array<float, 9> rotation() const;
    void setRotation(const std::array<float, 9>& rows);

    Vec3 linearVelocity() const { return m_linearVelocity; }
    void setLinearVelocity(Vec3 velocity);
    Vec3 angularVelocity() const { return m_angularVelocity; }
    void setAngularVelocity(Vec3 velocity);
    // Velocity of the body's material point at a world position.
    Vec3 velocityAtPoint(Vec3 worldPoint) const;
    // (v - v before) / h over the last step.
    Vec3 linearAcceleration() const { return m_linearAcceleration; }
    Vec3 angularAcceleration() const { return m_angularAcceleration; }

    // Damping coefficients, per second.
    void setLinearDamping(float coefficient);
    float linearDamping() const { return m_linearDamping; }
    void setAngularDamping(float coefficient);
    float angularDamping() const { return m_angularDamping; }

    // Mass and the diagonal of the inertia tensor. Values that are not
    // positive finite numbers, or are below kSmallestMass and
    // kSmallestInertia, are refused with a warning and the body keeps what it
    // had. A mass of the largest float makes the body immovable; a finite one
    // makes it movable.
    void setMass(float mass);
    float mass() const { return m_mass; }
    void setInertia(Vec3 diagonal);
    Vec3 inertia() const { return m_inertia; }
    void setSphereInertia(float mass, float radius);
    void setBoxInertia(float mass, float sideX, float sideY, float sideZ);
    static Vec3 sphereInertia(float mass, float radius);
    static Vec3 boxInertia(float mass, float sideX, float sideY, float sideZ);
    // Off: the body turns as if its inertia were the mean of the diagonal,
    // without the gyroscopic term. On: the full tensor, with it.
    void setInertiaOptions(bool nonSpherical, bool gyroscopic);
    bool nonSphericalInertia() const { return m_nonSpherical; }
    bool gyroscopic() const { return m_gyroscopic; }

    // Immovable: moved only by its velocity, never by forces or contacts.
    void makeImmovable();
    bool isImmovable() const { return m_immovable; }

    void addForce(Vec3 force);
    void addTorque(Vec3 torque);
    void addImpulse(Vec3 impulse);
    void addForceAtPoint(Vec3 force, Vec3 worldPoint);
    void addImpulseAtPoint(Vec3 impulse, Vec3 worldPoint);
    // Clears the accumulators and the last force and torque.
    void clearAccumulators();

    // Accumulated since the last step.
    Vec3 accumulatedForce() const { return m_force; }
    Vec3 accumulatedTorque() const { return m_torque; }
    Vec3 accumulatedImpulse() const { return m_impulse; }
    Vec3 accumulatedAngularImpulse() const { return m_angularImpulse; }
    // What the accumulators held just before the last step (impulses as
    // forces over that step).
    Vec3 lastForce() const { return m_lastForce; }
    Vec3 lastTorque() const { return m_lastTorque; }

    // Backend side: the state the dynamics left.
    void refreshPose(const Matrix4& transform)
    {
        *m_transform = transform;
        poseChanged();
    }
    void refreshEnabled(bool enabled) { m_enabled = enabled; }
    // Backend side, in the step: the pass that hands the bodies' loads over
    // begins each body's step, and the pass that refreshes them ends it with
    // the velocities the dynamics left, so each body is visited once on
    // either side of the dynamics.
    void beginStep(float timeStep);
    void endStep(float timeStep, Vec3 linearVelocity, Vec3 angularVelocity);
    // False while every accumulator is zero: nothing to hand over.
    bool loaded() const { return m_loaded; }

private:
    void poseChanged();
    void addedLoads() { m_loaded = true; }

    // Read or written by every step, on the first line after the kit's
    // handle; the next line is written only after the dynamics.
    Matrix4* m_transform = &m_ownTransform;
    float* m_poseCopy = nullptr;
    std::uint64_t m_poseVersion = 0;
    bool m_enabled = true;
    bool m_immovable = false;
    bool m_loaded = false;
    // The last force and torque may hold other than zeros (the loads of the
    // last step, or zeros scaled by a step so short its inverse overflows).
    bool m_lastMayHoldLoads = false;
    Vec3 m_linearVelocity;
    int m_sortKey = 0;
    Vec3 m_angularVelocity;
    Vec3 m_linearAcceleration, m_angularAcceleration;

    DynamicsWorld& m_world;
    float m_linearDamping = 0, m_angularDamping = 0;
    float m_mass = 1;
    Vec3 m_inertia{1, 1, 1};
    bool m_nonSpherical = false, m_gyroscopic = false;
    // Read only by steps that have loads to hand over.
    Vec3 m_force, m_torque, m_impulse, m_angularImpulse;
    Vec3 m_lastForce, m_lastTorque;
    // The pose while the body keeps it itself.
    Matrix4 m_ownTransform;
};

} // namespace platform::physics
