/*
 * Moves the stored settings of a one-degree effector between XML, memory and the run-time effector
 * that drives a joint. Loading fills the name, joint name, degree and settings from an element,
 * and saving writes the same fields back under a kind word. To build the run-time effector,
 * incarnate hands a new Effector to adopt, which finds the joint by name in the character, so that
 * joint must already have its run-time object. The record then owns the effector, and the caller
 * gets only a plain pointer to it.
 */
#include "control/EffectorData.h"

#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"
#include "control/Effector.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/HingeCalibrationVariables.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kNameAttribute = "name";
constexpr const char* kJointNameAttribute = "jointName";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kDofAttribute = "dof";
constexpr const char* kActiveAttribute = "active";
constexpr const char* kGradientName = "Gradient";
constexpr const char* kDesiredValueName = "DesiredValue";
constexpr const char* kGradientCapName = "GradientCap";
constexpr const char* kBaseForceCapName = "BaseForceCap";
constexpr const char* kTrueText = "true";

// All three arguments are floats, so a swapped pair would still compile; keep the order gradient,
// gradient cap, force cap.
std::unique_ptr<CalibrationVariables> hingeVariables(float gradient, float gradientCap, float baseForceCap)
{
    auto variables = std::make_unique<HingeCalibrationVariables>();
    variables->setGradient(gradient);
    variables->setGradientCap(gradientCap);
    variables->setBaseForceCap(baseForceCap);
    return variables;
}

} // namespace

std::unique_ptr<EffectorBaseData> EffectorData::clone() const
{
    // Fields are copied one by one into a new record, so the effector index and the run-time
    // effector are not carried over by these lines. A field added to the class has to be added
    // here too, or clones lose it.
    auto copy = std::make_unique<EffectorData>();
    copy->m_name = m_name;
    copy->m_jointName = m_jointName;
    copy->m_dof = m_dof;
    copy->m_initialSettings = m_initialSettings;
    return copy;
}

void EffectorData::load(const Element& element)
{
    // Clearing first matters for the active flag, which is assigned below only if the attribute
    // exists: without it, a reused record would keep its earlier flag. The numeric settings are
    // always overwritten, so a missing gradient ends as 0 and not as the default 1.
    clear();
    m_name = element.getAttribute(kNameAttribute).getValue();
    m_jointName = element.getAttribute(kJointNameAttribute).getValue();
    m_dof = static_cast<unsigned>(element.getAttribute(kDofAttribute).getIntValue());
    // A missing child is the null element, whose text reads as 0.
    m_initialSettings.m_gradient = element.getElement(kGradientName).getFloatValue();
    m_initialSettings.m_gradientCap = element.getElement(kGradientCapName).getFloatValue();
    m_initialSettings.m_baseForceCap = element.getElement(kBaseForceCapName).getFloatValue();
    const AdvXMLParser::Attribute& active = element.getAttribute(kActiveAttribute);
    // An absent attribute leaves the effector active, the default that clear has just restored. A
    // present one must read exactly "true"; text such as "1" or "True" makes it inactive.
    if (!AdvXMLParser::XMLNode::isNull(active))
        m_initialSettings.m_isActive = active.getValue() == kTrueText;
    m_initialSettings.m_rawDesiredDisplacement = element.getElement(kDesiredValueName).getFloatValue();
}

Element& EffectorData::save(Element& parent) const
{
    return saveAs(parent, kKindName);
}

Element& EffectorData::saveAs(Element& parent, const char* kind) const
{
    Element& element = parent.addElement(kElementName);
    element.addAttribute(kNameAttribute).setValue(m_name);
    element.addAttribute(kJointNameAttribute).setValue(m_jointName);
    // The kind word is written for whoever picks the class of a stored element; load itself does
    // not read it.
    element.addAttribute(kTypeAttribute).setValue(kind);
    element.addAttribute(kDofAttribute).setUnsignedValue(m_dof);
    element.addAttribute(kActiveAttribute).setBoolValue(m_initialSettings.m_isActive);
    // The order of the children is free, because load finds each one by its name.
    element.addElement(kGradientName).setFloatValue(m_initialSettings.m_gradient);
    element.addElement(kDesiredValueName).setFloatValue(m_initialSettings.m_rawDesiredDisplacement);
    element.addElement(kGradientCapName).setFloatValue(m_initialSettings.m_gradientCap);
    element.addElement(kBaseForceCapName).setFloatValue(m_initialSettings.m_baseForceCap);
    return element;
}

EffectorBase* EffectorData::incarnate(const CharacterData& character, int index)
{
    return adopt(std::make_unique<Effector>(), character, index);
}

EffectorBase* EffectorData::adopt(std::unique_ptr<Effector>&& effector, const CharacterData& character, int index)
{
    m_effectorIndex = index;
    // Every stored joint is a RelationshipData; one not yet incarnated has
    // no run-time joint to give.
    auto* joint = dynamic_cast<RelationshipData*>(&character.getRelationship(m_jointName));
    effector->setClient(joint ? joint->getRuntimeJoint() : nullptr);
    effector->setIndex(index);
    // Joint and index are set before this call, so the effector already knows both while it takes
    // over the settings.
    effector->initFromData(*this);
    // The pointer is taken before the move, because the unique_ptr is null afterwards.
    Effector* made = effector.get();
    setRuntimeEffector(std::move(effector));
    return made;
}

std::unique_ptr<CalibrationVariables> EffectorData::createDesiredPoseCalibrationVariables() const
{
    return hingeVariables(kDesiredPoseGradient, kDesiredPoseGradientCap, kDesiredPoseBaseForceCap);
}

std::unique_ptr<CalibrationVariables> EffectorData::createDefaultCalibrationVariables() const
{
    // These zeros differ from the defaults of EffectorParameters (gradient 1, cap 1, force cap
    // 10): an entry made here has no gain and no force until someone edits it.
    return hingeVariables(0.0f, 0.0f, 0.0f);
}

void EffectorData::clear()
{
    EffectorBaseData::clear();
    m_dof = 0;
    // Assigning a fresh struct brings back all five defaults at once, so a setting added to
    // EffectorParameters is reset here without further work.
    m_initialSettings = EffectorParameters();
}

void EffectorData::compare(const EffectorBaseData& other, double tolerance) const
{
    EffectorBaseData::compare(other, tolerance);
    // The cast also accepts classes derived from EffectorData, so it rejects only records of an
    // unrelated kind, such as a group.
    const auto* same = dynamic_cast<const EffectorData*>(&other);
    if (!same)
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
    // Degree and active flag must match exactly; the tolerance applies to the four float settings
    // only.
    compareUnsignedOrThrow(m_dof, same->m_dof, "m_dof");
    const EffectorParameters& mine = m_initialSettings;
    const EffectorParameters& theirs = same->m_initialSettings;
    compareFloatsOrThrow(mine.m_gradient, theirs.m_gradient, tolerance, "m_gradient");
    compareFloatsOrThrow(mine.m_gradientCap, theirs.m_gradientCap, tolerance, "m_gradientCap");
    compareFloatsOrThrow(mine.m_baseForceCap, theirs.m_baseForceCap, tolerance, "m_baseForceCap");
    compareFloatsOrThrow(mine.m_rawDesiredDisplacement, theirs.m_rawDesiredDisplacement, tolerance,
                         "m_rawDesiredDisplacement");
    compareBoolsOrThrow(mine.m_isActive, theirs.m_isActive, "m_isActive");
}

} // namespace QXData
