#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <string>

class Character;

// What effectors, sensors, events and tools drive and read of a runtime
// joint. Degrees number the rotations 0-2 and the translations 3-5; a hinge
// has degree 0 only. The operations of the skeletal block (twist and swing,
// the skeletal drives) belong to the skeletal joint alone: every other kind
// leaves the outputs of the getters as they are and ignores the setters.
class EffectorClient {
public:
    virtual ~EffectorClient() = default;

    // Hands the degree records to the kit constraint's drive.
    virtual void applyDrive() = 0;
    // Switch the joint's drive off.
    virtual void releaseDrive() = 0;
    // The RPRO joint only: desired positions are world-frame targets.
    virtual void setTargetsInWorldFrame(bool inWorldFrame);
    virtual void setDofMaxForce(unsigned degree, double force) = 0;
    virtual void setDofDesiredVelocity(unsigned degree, double velocity) = 0;
    virtual void setDofDesiredPosition(unsigned degree, double position) = 0;
    // Switch the kit constraint on and off.
    virtual void enable() = 0;
    virtual void disable() = 0;
    // Current value of a degree, in the units of its desired position.
    virtual float getActual(unsigned degree) = 0;
    // The hinge only: what its kit constraint applied to its first body in
    // the last step.
    virtual void getTorque(QX::Vector3& torque);
    virtual void getForce(QX::Vector3& force);
    // The hinge only: clamps the value into [lower, upper].
    virtual void clamp(float& value, float lower, float upper);

    // Skeletal block.
    virtual void getActualTwistAndSwingAngle(QX::Vector3& angles, bool raw);
    virtual void getActualTwistAndSwingNormalized(QX::Vector3& values);
    virtual void getActualQuat(QX::Vector4& quat);
    virtual void getActualPosition(QX::Vector3& position);
    virtual void getActualLinearVelocity(QX::Vector3& velocity);
    virtual void getTwistAndSwingOffset(QX::Vector3& offset);
    virtual void getHardLimitAngles(QX::Vector3& angles);
    virtual void getHardLimitRadius(float& radius);
    virtual void setDriveAngularEnum(int mode);
    virtual void setDriveLinearEnum(int mode);
    virtual void setDriveLinearStiffness(float value);
    virtual void setDriveLinearDamping(float value);
    virtual void setDriveLinearForceLimit(float value);
    virtual void setDriveSwingStiffness(float value);
    virtual void setDriveSwingDamping(float value);
    virtual void setDriveSwingForceLimit(float value);
    virtual void setDriveTwistStiffness(float value);
    virtual void setDriveTwistDamping(float value);
    virtual void setDriveTwistForceLimit(float value);
    virtual void setDriveTwistAndSwing(const QX::Vector3& target, bool raw);
    virtual void setDriveLinearPosition(const QX::Vector3& target);
    virtual void setDriveLinearVel(const QX::Vector3& velocity);
    virtual void setDriveTwistAndSwingVel(const QX::Vector3& velocity, bool raw);
    virtual void userToJointTwistAndSwing(const QX::Vector3& user, QX::Vector3& joint);
    virtual void jointToUserTwistAndSwing(const QX::Vector3& joint, QX::Vector3& user);

    // Limits of a degree; 0.0 unless the kind has them.
    virtual float getUpperLimit(unsigned degree);
    virtual float getLowerLimit(unsigned degree);
    // Called once at incarnation when a runtime character is given; no kind
    // needs it so far.
    virtual void bindToCharacter(const std::string& jointName, Character* character);
    // Strengths of the translational (3-5) and rotational (0-2) degrees.
    virtual void setLinearMaxForces(const QX::Vector3& forces) = 0;
    virtual void setAngularMaxForces(const QX::Vector3& forces) = 0;
};
