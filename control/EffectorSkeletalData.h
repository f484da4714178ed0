#pragma once

#include "control/SkeletalDriveSettings.h"
#include "scene/model/characters/EffectorBaseData.h"

namespace QXData {

// The stored effector of a skeletal joint (kind "Skeletal"): the settings
// of its linear and angular drives. Stored as an "Effector" element whose
// gains sit, exactly, on a "Calibration" child.
class EffectorSkeletalData : public EffectorBaseData {
public:
    static constexpr const char* kKindName = "Skeletal";
    static constexpr const char* kElementName = "Effector";
    // The entry of a new default effector in the desired-pose calibration:
    // stiff angular springs, every other gain firm.
    static constexpr float kDesiredPoseGain = 1000.0f;
    static constexpr float kDesiredPoseAngularStiffness = 10000.0f;
    // Its entry in the default calibration: every gain the same.
    static constexpr float kDefaultCalibrationGain = 10.0f;

    EffectorSkeletalData() = default;
    EffectorSkeletalData(const EffectorSkeletalData& other) = default;

    // The name, the joint name and the whole settings.
    std::unique_ptr<EffectorBaseData> clone() const override;
    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    // An EffectorSkeletal on the named joint's run-time joint.
    EffectorBase* incarnate(const CharacterData& character, int index) override;
    std::unique_ptr<CalibrationVariables> createDesiredPoseCalibrationVariables() const override;
    std::unique_ptr<CalibrationVariables> createDefaultCalibrationVariables() const override;
    void clear() override;
    std::string describe() const override;
    std::string getClassName() override { return "EffectorSkeletal"; }

    SkeletalDriveSettings m_settings;
};

} // namespace QXData
