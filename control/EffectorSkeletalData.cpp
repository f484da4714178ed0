/*
 * Carries a joint effector's drive settings between XML, this record and the run-time effector.
 * load and save walk the same gain table, so both directions agree on names and fields. incarnate
 * looks up the joint by its stored name, hands the record's settings to a new effector and keeps
 * that effector with the record. Two further methods build starting calibration entries from fixed
 * gains, independent of the settings held here.
 */
#include "control/EffectorSkeletalData.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "control/EffectorSkeletal.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kSkeletalNameAttribute = "name";
constexpr const char* kSkeletalJointNameAttribute = "jointName";
constexpr const char* kSkeletalTypeAttribute = "type";
constexpr const char* kSkeletalActiveAttribute = "active";
constexpr const char* kLinearDriveModeAttribute = "linearDriveMode";
constexpr const char* kAngularDriveModeAttribute = "angularDriveMode";
constexpr const char* kCalibrationName = "Calibration";
constexpr const char* kSkeletalTrueText = "true";

// The ten stored gains in file order, each with its exact companion.
struct StoredGain {
    const char* hexName;
    const char* name;
    // A pointer to member lets one loop read or write any gain through m_settings.*gain.field.
    float SkeletalDriveSettings::*field;
};

// A row added here is both loaded and saved; a gain left out would silently return to its default
// after a round trip.
constexpr StoredGain kStoredGains[] = {
    {"blinearStiffness", "linearStiffness", &SkeletalDriveSettings::linearStiffness},
    {"blinearDamping", "linearDamping", &SkeletalDriveSettings::linearDamping},
    {"bswingStiffness", "swingStiffness", &SkeletalDriveSettings::swingStiffness},
    {"btwistStiffness", "twistStiffness", &SkeletalDriveSettings::twistStiffness},
    {"bswingDamping", "swingDamping", &SkeletalDriveSettings::swingDamping},
    {"btwistDamping", "twistDamping", &SkeletalDriveSettings::twistDamping},
    {"blinearForceLimit", "linearForceLimit", &SkeletalDriveSettings::linearForceLimit},
    {"bswingForceLimit", "swingForceLimit", &SkeletalDriveSettings::swingForceLimit},
    {"btwistForceLimit", "twistForceLimit", &SkeletalDriveSettings::twistForceLimit},
    {"btimeDelay", "timeDelay", &SkeletalDriveSettings::timeDelay},
};

// Nine gains; the time delay stays 0.
std::unique_ptr<CalibrationVariables> skeletalVariables(float stiffness, float angularStiffness, float other)
{
    // The three arguments fan out to nine gains: the first to linear stiffness, the second to
    // swing and twist stiffness, the third to all dampings and force limits.
    auto variables = std::make_unique<SkeletalCalibrationVariables>();
    variables->setLinearStiffness(stiffness);
    variables->setSwingStiffness(angularStiffness);
    variables->setTwistStiffness(angularStiffness);
    variables->setLinearDamping(other);
    variables->setSwingDamping(other);
    variables->setTwistDamping(other);
    variables->setSwingForceLimit(other);
    variables->setTwistForceLimit(other);
    variables->setLinearForceLimit(other);
    return variables;
}

} // namespace

std::unique_ptr<EffectorBaseData> EffectorSkeletalData::clone() const
{
    // The copy starts as a fresh record and receives just these three members, so a field added to
    // the class must be copied here too. The run-time effector is not carried over.
    auto copy = std::make_unique<EffectorSkeletalData>();
    copy->m_name = m_name;
    copy->m_jointName = m_jointName;
    copy->m_settings = m_settings;
    return copy;
}

void EffectorSkeletalData::load(const Element& element)
{
    // Clearing first means an element without a calibration child ends up with default gains, not
    // those of an earlier load.
    clear();
    m_name = element.getAttribute(kSkeletalNameAttribute).getValue();
    m_jointName = element.getAttribute(kSkeletalJointNameAttribute).getValue();
    const Element& calibration = element.getElement(kCalibrationName);
    // An absent child comes back as a null node rather than a null pointer, hence this test before
    // reading attributes.
    if (!AdvXMLParser::XMLNode::isNull(calibration)) {
        for (const StoredGain& gain : kStoredGains)
            m_settings.*gain.field = readFloatAttribute(calibration, gain.hexName, gain.name);
    }
    m_settings.linearDriveMode =
        DriveMode::fromName(element.getAttribute(kLinearDriveModeAttribute).getValue());
    m_settings.angularDriveMode =
        DriveMode::fromName(element.getAttribute(kAngularDriveModeAttribute).getValue());
    // Only the exact text "true" activates the effector; "True" or "1" leaves it inactive.
    m_settings.active = element.getAttribute(kSkeletalActiveAttribute).getValue() == kSkeletalTrueText;
}

Element& EffectorSkeletalData::save(Element& parent) const
{
    Element& element = parent.addElement(kElementName);
    element.addAttribute(kSkeletalNameAttribute).setValue(m_name);
    element.addAttribute(kSkeletalJointNameAttribute).setValue(m_jointName);
    // load does not read this attribute back; it takes the kind as already settled.
    element.addAttribute(kSkeletalTypeAttribute).setValue(kKindName);
    element.addAttribute(kSkeletalActiveAttribute).setBoolValue(m_settings.active);
    element.addAttribute(kLinearDriveModeAttribute)
        .setValue(DriveMode::getName(m_settings.linearDriveMode));
    element.addAttribute(kAngularDriveModeAttribute)
        .setValue(DriveMode::getName(m_settings.angularDriveMode));
    Element& calibration = element.addElement(kCalibrationName);
    for (const StoredGain& gain : kStoredGains)
        writeFloatAttribute(calibration, m_settings.*gain.field, gain.hexName, gain.name);
    return element;
}

EffectorBase* EffectorSkeletalData::incarnate(const CharacterData& character, int index)
{
    m_effectorIndex = index;
    auto effector = std::make_unique<EffectorSkeletal>();
    // The pointer form of the cast yields null for a relationship of another kind instead of
    // throwing, and the effector then gets a null client.
    auto* joint = dynamic_cast<RelationshipData*>(&character.getRelationship(m_jointName));
    effector->setClient(joint ? joint->getRuntimeJoint() : nullptr);
    effector->setIndex(index);
    // Passing this record meets initFromData's demand for an EffectorSkeletalData, so its bad_cast
    // cannot arise here.
    effector->initFromData(*this);
    // Taken before the move, which empties the unique_ptr; the caller gets a plain pointer and
    // must not delete it.
    EffectorSkeletal* made = effector.get();
    setRuntimeEffector(std::move(effector));
    return made;
}

std::unique_ptr<CalibrationVariables> EffectorSkeletalData::createDesiredPoseCalibrationVariables() const
{
    // Gives 10000 to swing and twist stiffness and 1000 to the other seven gains.
    return skeletalVariables(kDesiredPoseGain, kDesiredPoseAngularStiffness, kDesiredPoseGain);
}

std::unique_ptr<CalibrationVariables> EffectorSkeletalData::createDefaultCalibrationVariables() const
{
    return skeletalVariables(kDefaultCalibrationGain, kDefaultCalibrationGain, kDefaultCalibrationGain);
}

void EffectorSkeletalData::clear()
{
    EffectorBaseData::clear();
    // Replacing the whole struct also resets the drive modes and the active flag.
    m_settings = SkeletalDriveSettings();
}

std::string EffectorSkeletalData::describe() const
{
    return "EffectorSkeletalData(" + m_name + ")";
}

} // namespace QXData
