#include "scene/model/characters/Character.h"

#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

void Character::addSensor(const std::string&, Sensor*) {}

void Character::addEffector(const std::string&, EffectorBase*) {}

void Character::addCalibration(const std::string&, std::unique_ptr<RuntimeCalibration>&& calibration)
{
    // Binding to an rvalue reference moves nothing, so without this the caller's pointer would
    // still own the object after the call.
    calibration.reset();
}

void Character::addDesiredPose(const std::string&, std::unique_ptr<RuntimeDesiredPose>&& pose)
{
    pose.reset();
}
