/*
 * Default registrations of a run-time character: sensors and effectors are ignored, while
 * calibrations and desired poses are taken over and destroyed at once.
 */
#include "scene/model/Character.h"

#include "scene/model/RuntimeCalibration.h"
#include "scene/model/RuntimeDesiredPose.h"

void Character::addSensor(const std::string&, Sensor*) {}

void Character::addEffector(const std::string&, EffectorBase*) {}

void Character::addCalibration(const std::string&, std::unique_ptr<RuntimeCalibration>&& calibration)
{
    calibration.reset();
}

void Character::addDesiredPose(const std::string&, std::unique_ptr<RuntimeDesiredPose>&& pose)
{
    pose.reset();
}
