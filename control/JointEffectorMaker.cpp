/*
 * Gives a joint its starting effector together with the calibration entries that belong to it. The
 * joint's run-time type picks the effector kind, and the effector itself then supplies its
 * desired-pose and default variables. The character takes the effector, and both sets of variables
 * are filed under the effector's name.
 */
#include "control/JointEffectorMaker.h"

#include "control/EffectorData.h"
#include "control/EffectorSkeletalData.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/characters/CharacterData.h"

namespace {

// The named calibration of the character, made empty when missing.
QXData::CalibrationData& calibrationOf(QXData::CharacterData& character, const std::string& name)
{
    if (!character.getCalibrations().contains(name))
        return character.addCalibration(name, nullptr);
    return character.getCalibration(name);
}

// Null marks a joint type that has no default effector; the caller then returns before it changes
// the character.
std::unique_ptr<QXData::EffectorBaseData> effectorFor(QXData::RelationshipData& joint)
{
    if (dynamic_cast<QXData::SkeletalJointData*>(&joint))
        return std::make_unique<QXData::EffectorSkeletalData>();
    if (dynamic_cast<QXData::HingeData*>(&joint))
        return std::make_unique<QXData::EffectorData>(); // on the hinge angle, degree 0
    return nullptr;
}

} // namespace

void JointEffectorMaker::makeDefaultEffector(QXData::RelationshipData& joint)
{
    QXData::CharacterData* character = joint.getCharacter();
    std::unique_ptr<QXData::EffectorBaseData> effector = effectorFor(joint);
    if (!character || !effector)
        return;
    // A joint named "Knee" gets the effector "KneeEffector".
    const std::string name = joint.getName() + kNameSuffix;
    effector->setName(name);
    effector->setJointName(joint.getName());
    // Both sets of variables must be made before addEffector, because the move there leaves the
    // local pointer null.
    std::unique_ptr<QXData::CalibrationVariables> desiredPose = effector->createDesiredPoseCalibrationVariables();
    std::unique_ptr<QXData::CalibrationVariables> defaults = effector->createDefaultCalibrationVariables();
    character->addEffector(name, std::move(effector));
    calibrationOf(*character, QXData::EffectorBaseData::kDesiredPoseCalibrationName)
        .addVariables(name, std::move(desiredPose));
    calibrationOf(*character, QXData::EffectorBaseData::kDefaultCalibrationName).addVariables(name, std::move(defaults));
}
