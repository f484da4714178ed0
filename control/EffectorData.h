#pragma once

#include "base/core/containers/ClassFactory.h"
#include "control/EffectorParameters.h"
#include "scene/model/characters/EffectorBaseData.h"

#include <memory>

class Effector;

namespace QXData {

// The stored effector on one degree of one joint (kind "Standard"): the
// degree and the settings its run-time effector starts from. Stored as an
// "Effector" element.
class EffectorData : public EffectorBaseData {
public:
    static constexpr const char* kKindName = "Standard";
    static constexpr const char* kElementName = "Effector";
    // The entry of a new default effector in the desired-pose calibration.
    static constexpr float kDesiredPoseGradient = 3.0f;
    static constexpr float kDesiredPoseGradientCap = 5.0f;
    static constexpr float kDesiredPoseBaseForceCap = 20.0f;

    EffectorData() = default;
    EffectorData(const EffectorData& other) = default;

    // A standard record with the name, joint name, degree and settings.
    std::unique_ptr<EffectorBaseData> clone() const override;
    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    // A plain Effector on the named joint's run-time joint.
    EffectorBase* incarnate(const CharacterData& character, int index) override;
    std::unique_ptr<CalibrationVariables> createDesiredPoseCalibrationVariables() const override;
    std::unique_ptr<CalibrationVariables> createDefaultCalibrationVariables() const override;
    void clear() override;
    // The base fields, then the degree and the settings.
    void compare(const EffectorBaseData& other, double tolerance) const override;
    std::string getClassName() override { return "Effector"; }

    // The joint degree the effector drives (0-2 rotations, 3-5 positions).
    unsigned m_dof = 0;
    EffectorParameters m_initialSettings;

protected:
    // The "Effector" element with this kind word.
    AdvXMLParser::Element& saveAs(AdvXMLParser::Element& parent, const char* kind) const;
    // Numbers the effector, gives it its joint and this record's settings,
    // and keeps it.
    EffectorBase* adopt(std::unique_ptr<Effector>&& effector, const CharacterData& character, int index);
};

} // namespace QXData

// The stored kinds in their order: "Skeletal", "Standard", "WithMemory",
// "WithModes", "Group".
template <>
void ClassFactory<QXData::EffectorBaseData>::registerKinds();
