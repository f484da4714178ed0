/*
 * Stores an effector group as a list of member names and builds its run-time group in two steps.
 * incarnate makes an empty EffectorGroup, and resolveMembers later turns each name into a pointer
 * to that member's run-time effector. The split lets a group name effectors, or other groups, that
 * are created after it. The record owns its run-time group but not the members.
 */
#include "control/EffectorGroupData.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/math/CompareHelpers.h"
#include "control/EffectorGroup.h"
#include "scene/model/characters/CharacterData.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kGroupNameAttribute = "name";
constexpr const char* kMemberName = "Effector";

} // namespace

std::unique_ptr<EffectorBaseData> EffectorGroupData::clone() const
{
    auto copy = std::make_unique<EffectorGroupData>();
    copy->m_name = m_name;
    copy->m_jointName = m_jointName;
    copy->m_childEffectorNames = m_childEffectorNames;
    return copy;
}

void EffectorGroupData::load(const Element& element)
{
    m_name = element.getAttribute(kGroupNameAttribute).getValue();
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        // Children with other names are skipped. In a group, an "Effector" child carries just a
        // member's name as its text, not a whole effector record.
        if (it->getName() == kMemberName)
            m_childEffectorNames.push_back(it->getValue());
    }
}

Element& EffectorGroupData::save(Element& parent) const
{
    Element& element = parent.addElement(kElementName);
    // Only the name and the members are written; the joint name, which clone does copy, is not
    // part of the stored form.
    element.addAttribute(kGroupNameAttribute).setValue(m_name);
    for (const std::string& member : m_childEffectorNames)
        element.addElement(kMemberName).setValue(member);
    return element;
}

EffectorBase* EffectorGroupData::incarnate(const CharacterData&, int index)
{
    m_effectorIndex = index;
    auto group = std::make_unique<EffectorGroup>();
    EffectorGroup* made = group.get();
    setRuntimeEffector(std::move(group));
    return made;
}

void EffectorGroupData::resolveMembers(const CharacterData& character)
{
    auto* group = dynamic_cast<EffectorGroup*>(getRuntimeEffector());
    // Without a run-time group there is nothing to fill, so calling this before incarnate has no
    // effect.
    if (!group)
        return;
    for (const std::string& member : m_childEffectorNames) {
        const EffectorBaseData* stored = character.findEffector(member);
        // An unknown name and a known record without a run-time effector both end as null here and
        // get the same console message.
        auto* runtime = stored ? dynamic_cast<EffectorBase*>(stored->getRuntimeEffector()) : nullptr;
        if (!runtime) {
            printConsoleLine("Effector group " + m_name + " has no effector named " + member + ".");
            continue;
        }
        // Nothing checks for duplicates: a name listed twice is added twice, and a scale factor of
        // 0.5 passed to the group then reaches that member two times. For the same reason, call
        // resolveMembers once for each incarnate.
        group->addMember(runtime);
    }
}

std::unique_ptr<CalibrationVariables> EffectorGroupData::createDesiredPoseCalibrationVariables() const
{
    // A group has no gains of its own to calibrate, so callers must be ready for a null entry,
    // here and from the default version below.
    return nullptr;
}

std::unique_ptr<CalibrationVariables> EffectorGroupData::createDefaultCalibrationVariables() const
{
    return nullptr;
}

void EffectorGroupData::clear()
{
    EffectorBaseData::clear();
    m_childEffectorNames.clear();
}

std::string EffectorGroupData::describe() const
{
    return "EffectorGroupData(" + m_name + ")";
}

void EffectorGroupData::compare(const EffectorBaseData& other, double tolerance) const
{
    EffectorBaseData::compare(other, tolerance);
    const auto* same = dynamic_cast<const EffectorGroupData*>(&other);
    if (!same)
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
    // The order of the names counts: the same members listed in another order are a difference.
    compareStringVectorsOrThrow(m_childEffectorNames, same->m_childEffectorNames, "m_childEffectorNames");
}

} // namespace QXData
