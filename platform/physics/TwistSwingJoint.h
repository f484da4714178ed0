#pragma once

#include "platform/physics/Constraint.h"

#include <cstdint>

namespace platform::physics {

// A twist-and-swing joint between the first body's frame (the child side)
// and the second body's frame (the parent side): the twist turns about the
// first frame's primary axis, the swings about the second frame's other
// two axes. Degree masks: bit 0 twist, bits 1 and 2 the swings, bits 8 to
// 10 the offsets between the frames' origins along the second frame's axes.
class TwistSwingJoint : public Constraint {
public:
    static constexpr std::uint32_t kTwist = 0x1, kSwings = 0x6, kLinear = 0x700, kAll = 0x707;

    enum class LimitAngle : int { HardTwist, HardSwing1, HardSwing2, SoftTwist, SoftSwing1, SoftSwing2 };
    enum class LimitAxis : int { Radial, Twist, Swing };
    enum class DriveAxis : int { Linear, Twist, Swing };
    // Drive mode bits: towards the desired position or orientation, and
    // towards the desired velocity; 0 is off.
    static constexpr int kDrivePosition = 1, kDriveVelocity = 2;

    explicit TwistSwingJoint(DynamicsWorld& world);

    void setFixedMask(std::uint32_t mask);
    std::uint32_t fixedMask() const { return m_fixedMask; }
    void setHardLimitMask(std::uint32_t mask);
    std::uint32_t hardLimitMask() const { return m_hardMask; }
    void setSoftLimitMask(std::uint32_t mask);
    std::uint32_t softLimitMask() const { return m_softMask; }

    // Largest allowed distance between the frames' origins.
    void setHardRadius(float radius);
    float hardRadius() const { return m_hardRadius; }
    void setSoftRadius(float radius);
    float softRadius() const { return m_softRadius; }

    // Half-extents of the limits, kept as the cosine of half the angle.
    void setLimitAngle(LimitAngle which, float angle);
    float limitAngle(LimitAngle which) const;
    float limitAngleCosine(LimitAngle which) const { return m_limitCosines[int(which)]; }

    void setSoftStiffness(LimitAxis axis, float stiffness);
    float softStiffness(LimitAxis axis) const { return m_softStiffness[int(axis)]; }
    void setSoftDamping(LimitAxis axis, float damping);
    float softDamping(LimitAxis axis) const { return m_softDamping[int(axis)]; }

    void setLinearDriveMode(int mode);
    int linearDriveMode() const { return m_linearMode; }
    void setAngularDriveMode(int mode);
    int angularDriveMode() const { return m_angularMode; }
    void setDriveStiffness(DriveAxis axis, float stiffness);
    float driveStiffness(DriveAxis axis) const { return m_driveStiffness[int(axis)]; }
    void setDriveDamping(DriveAxis axis, float damping);
    float driveDamping(DriveAxis axis) const { return m_driveDamping[int(axis)]; }
    void setDriveForceLimit(DriveAxis axis, float limit);
    float driveForceLimit(DriveAxis axis) const { return m_driveForceLimit[int(axis)]; }

    // The wanted offset between the origins (second minus first, world
    // axes) and its rate.
    void setDesiredPosition(Vec3 position);
    Vec3 desiredPosition() const { return m_desiredPosition; }
    void setDesiredVelocity(Vec3 velocity);
    Vec3 desiredVelocity() const { return m_desiredVelocity; }
    // The wanted orientation of the first frame in the second, and the
    // wanted turning rate (axis times radians per second, second frame).
    void setDesiredOrientation(Quat orientation);
    Quat desiredOrientation() const { return m_desiredOrientation; }
    void setDesiredAngularVelocity(Vec3 velocity);
    Vec3 desiredAngularVelocity() const { return m_desiredAngularVelocity; }

private:
    // In the order each step's drive reads them: the masks and limits, the
    // angular drive, the soft limits, then the linear drive.
    std::uint32_t m_fixedMask = kLinear;
    std::uint32_t m_hardMask = 0, m_softMask = 0;
    float m_limitCosines[6];
    int m_linearMode = 0, m_angularMode = 0;
    float m_driveStiffness[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
    float m_driveDamping[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
    float m_driveForceLimit[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
    Quat m_desiredOrientation{0, 0, 0, 0};
    Vec3 m_desiredAngularVelocity;
    float m_softStiffness[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
    float m_softDamping[3] = {kLargestFloat, kLargestFloat, kLargestFloat};
    float m_hardRadius = 1, m_softRadius = 1;
    Vec3 m_desiredPosition, m_desiredVelocity;
};

} // namespace platform::physics
