#pragma once

#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/RuntimeBody.h"

namespace platform::physics {
class RigidBody;
}

class BodyPose;
class MeWorld;

// The runtime body of an inertial body over a kit rigid body of the current
// physics world. Its transform lives in a pooled pose at a fixed address:
// collision models, runtime joints and sensors hold on to it. Writes through
// getTransform reach the kit at the next operation on the body or the next
// step; the kit writes its pose there whenever it changes.
class PhysicsBody : public RuntimeBody {
public:
    // Above this, setVelocityFromTransforms takes the velocities unscaled.
    static constexpr float kUnscaledWeight = 0.99f;

    PhysicsBody();
    ~PhysicsBody() override;
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Makes the kit body in the current physics world with the next body
    // sort key, then sets it up.
    void create(const QXData::InertialBodyData& source, const QX::Matrix4& transform);
    // Shape, density, mass properties, inertia options, velocities,
    // dampings, transform, in this order.
    void setUp(const QXData::InertialBodyData& source, const QX::Matrix4& transform);
    void destroyKitBody();
    // The dynamics world the body joined went, and its kit body with it.
    void forgetKitBody();
    platform::physics::RigidBody* getKitBody() const { return m_kitBody; }
    const Geometry& getShape() const { return m_shape; }

    // An immovable body; answers the previous mass over the mass now held.
    float immobilise();

    // Pushes a write made through getTransform to the kit; then the matrix
    // holds the kit's transform again.
    void syncTransform();
    // Where the step looks for writes to push, without reading the body.
    const BodyPose& getPose() const { return *m_pose; }

    float getDensity() const override { return m_density; }
    void setMass(float mass) override;
    void setDiagonalInertia(const QX::Vector3& diagonal) override;
    float getMass() const override;
    void makeImmovable() override;
    void reinitialise(const QXData::InertialBodyData& source, const QX::Matrix4& transform) override;
    QX::Vector3 getPosition() const override;
    void setPosition(const QX::Vector3& position) override;
    QX::Matrix3 getRotation() const override;
    void setRotation(const QX::Matrix3& rotation) override;
    QX::Matrix4& getTransform() override;
    QX::Vector3 getLinearVelocity() const override;
    void setLinearVelocity(const QX::Vector3& velocity) override;
    QX::Vector3 getAngularVelocity() const override;
    void setAngularVelocity(const QX::Vector3& velocity) override;
    QX::Vector3 getLinearAcceleration() const override;
    QX::Vector3 getAngularAcceleration() const override;
    QX::Vector3 getForce() const override;
    QX::Vector3 getTorque() const override;
    QX::Vector3 getVelocityAtPoint(const QX::Vector3& point) const override;
    void setVelocityFromTransforms(const QX::Matrix4& previous, const QX::Matrix4& current, float period,
                                   float weight) override;
    void applyImpulseViaVelocity(const QX::Vector3& velocityChange) override;
    void stop() override;
    float getLinearVelocityDamping() const override;
    void setLinearVelocityDamping(float damping) override;
    float getAngularVelocityDamping() const override;
    void setAngularVelocityDamping(float damping) override;
    void addForce(const QX::Vector3& force) override;
    void addForceAtPosition(const QX::Vector3& force, const QX::Vector3& position) override;
    void addImpulse(const QX::Vector3& impulse) override;
    void addImpulseAtPosition(const QX::Vector3& impulse, const QX::Vector3& position) override;
    void addTorque(const QX::Vector3& torque) override;
    void resetForcesAndImpulses() override;
    void enable() override;
    void disable() override;

private:
    void setKitTransform(const QX::Matrix4& transform);

    Geometry m_shape;
    float m_density = 1.0f;
    platform::physics::RigidBody* m_kitBody = nullptr;
    // The world that holds the kit body, whichever world is current.
    MeWorld* m_dynamics = nullptr;
    // Owned; the kit body writes into it while it lives.
    BodyPose* m_pose;
};
