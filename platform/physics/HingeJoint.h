#pragma once

#include "platform/physics/Constraint.h"

namespace platform::physics {

// One turning degree about the first body's primary axis, with two stops
// and a limited-force motor. The angle is measured from the pose in which
// the limit position was last set.
class HingeJoint : public Constraint {
public:
    explicit HingeJoint(DynamicsWorld& world);

    // Lower must not exceed upper; refused with a warning otherwise.
    void setStops(float lower, float upper);
    float lowerStop() const { return m_lower; }
    float upperStop() const { return m_upper; }
    // While off, the hinge turns freely.
    void setBoundsOn(bool on);
    bool boundsOn() const { return m_boundsOn; }
    void setLimitActive(bool active);
    bool limitActive() const { return m_limitActive; }
    // Stop spring and damper (per radian, per radian per second).
    void setStiffness(float stiffness);
    float stiffness() const { return m_stiffness; }
    void setDamping(float damping);
    float damping() const { return m_damping; }
    // 0 to 1.
    void setRestitution(float restitution);
    float restitution() const { return m_restitution; }

    // Declares the present pose to be at `angle`.
    void setLimitPosition(float angle);
    // The current angle: measured by the backend, else the last position set.
    float angle() const;
    float angleRate() const;
    // The present pose becomes angle 0, at rest.
    void resetMeasuredState();

    // Runs the motor towards `velocity` with at most |maxForce|; 0 is off.
    void setMotor(float velocity, float maxForce);
    float motorVelocity() const { return m_motorVelocity; }
    float motorMaxForce() const { return m_motorMaxForce; }

private:
    float m_lower = -kLargestFloat, m_upper = kLargestFloat;
    bool m_boundsOn = false;
    bool m_limitActive = false;
    float m_stiffness = kLargestFloat;
    float m_damping = 0;
    float m_restitution = 0;
    float m_position = 0;
    float m_motorVelocity = 0, m_motorMaxForce = 0;
};

} // namespace platform::physics
