#pragma once

#include "scene/model/characters/EffectorBaseData.h"

#include <string>
#include <vector>

namespace QXData {

// The stored effector group (kind "Group"): the names of its members, in
// file order. Stored as an "EffectorGroup" element without a kind.
class EffectorGroupData : public EffectorBaseData {
public:
    static constexpr const char* kKindName = "Group";
    static constexpr const char* kElementName = "EffectorGroup";

    EffectorGroupData() = default;
    EffectorGroupData(const EffectorGroupData& other) = default;

    std::unique_ptr<EffectorBaseData> clone() const override;
    // Appends the members' names to those already held; nothing is cleared.
    void load(const AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const override;
    // An EffectorGroup without members yet; resolveMembers gives them.
    EffectorBase* incarnate(const CharacterData& character, int index) override;
    // Each member name's run-time effector, in member order, once every
    // effector of the character (groups included) exists; a name that
    // names no effector is reported on the console and skipped.
    void resolveMembers(const CharacterData& character) override;
    bool isGroup() const override { return true; }
    std::unique_ptr<CalibrationVariables> createDesiredPoseCalibrationVariables() const override;
    std::unique_ptr<CalibrationVariables> createDefaultCalibrationVariables() const override;
    void clear() override;
    std::string describe() const override;
    void compare(const EffectorBaseData& other, double tolerance) const override;
    std::string getClassName() override { return "EffectorGroup"; }

    std::vector<std::string> m_childEffectorNames;
};

} // namespace QXData
