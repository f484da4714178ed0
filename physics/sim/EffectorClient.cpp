/*
 * Gives the optional operations of a joint a body that does nothing, so that a joint kind
 * overrides just what it supports and callers can use one interface for every kind. Results come
 * back through reference parameters that these bodies never write, so a caller has to initialise
 * its variable before the call. The two limit queries return a value instead.
 */
#include "physics/sim/EffectorClient.h"

void EffectorClient::setTargetsInWorldFrame(bool) {}

void EffectorClient::getTorque(QX::Vector3&) {}

void EffectorClient::getForce(QX::Vector3&) {}

// The value is not limited here: 5 with the bounds 0 and 1 stays 5.
void EffectorClient::clamp(float&, float, float) {}

void EffectorClient::getActualTwistAndSwingAngle(QX::Vector3&, bool) {}

void EffectorClient::getActualTwistAndSwingNormalized(QX::Vector3&) {}

void EffectorClient::getActualQuat(QX::Vector4&) {}

void EffectorClient::getActualPosition(QX::Vector3&) {}

void EffectorClient::getActualLinearVelocity(QX::Vector3&) {}

void EffectorClient::getTwistAndSwingOffset(QX::Vector3&) {}

void EffectorClient::getHardLimitAngles(QX::Vector3&) {}

void EffectorClient::getHardLimitRadius(float&) {}

void EffectorClient::setDriveAngularEnum(int) {}

void EffectorClient::setDriveLinearEnum(int) {}

void EffectorClient::setDriveLinearStiffness(float) {}

void EffectorClient::setDriveLinearDamping(float) {}

void EffectorClient::setDriveLinearForceLimit(float) {}

void EffectorClient::setDriveSwingStiffness(float) {}

void EffectorClient::setDriveSwingDamping(float) {}

void EffectorClient::setDriveSwingForceLimit(float) {}

void EffectorClient::setDriveTwistStiffness(float) {}

void EffectorClient::setDriveTwistDamping(float) {}

void EffectorClient::setDriveTwistForceLimit(float) {}

void EffectorClient::setDriveTwistAndSwing(const QX::Vector3&, bool) {}

void EffectorClient::setDriveLinearPosition(const QX::Vector3&) {}

void EffectorClient::setDriveLinearVel(const QX::Vector3&) {}

void EffectorClient::setDriveTwistAndSwingVel(const QX::Vector3&, bool) {}

void EffectorClient::userToJointTwistAndSwing(const QX::Vector3&, QX::Vector3&) {}

void EffectorClient::jointToUserTwistAndSwing(const QX::Vector3&, QX::Vector3&) {}

// The degree is not checked. Upper and lower limit both read 0.0 here, so the pair alone does not
// tell a locked degree from a kind without limits.
float EffectorClient::getUpperLimit(unsigned)
{
    return 0.0f;
}

float EffectorClient::getLowerLimit(unsigned)
{
    return 0.0f;
}

void EffectorClient::bindToCharacter(const std::string&, Character*) {}
