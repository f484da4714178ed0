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

constexpr const char* nameAttribute = "name";
constexpr const char* jointNameAttribute = "jointName";
constexpr const char* typeAttribute = "type";
constexpr const char* dofAttribute = "dof";
constexpr const char* activeAttribute = "active";
constexpr const char* gradientName = "Gradient";
constexpr const char* desiredValueName = "DesiredValue";
constexpr const char* gradientCapName = "GradientCap";
constexpr const char* baseForceCapName = "BaseForceCap";
constexpr const char* trueText = "true";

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
    auto copy = std::make_unique<EffectorData>();
    copy->m_name = m_name;
    copy->m_jointName = m_jointName;
    copy->m_dof = m_dof;
    copy->m_initialSettings = m_initialSettings;
    return copy;
}

void EffectorData::load(const Element& element)
{
    clear();
    m_name = element.getAttribute(nameAttribute).getValue();
    m_jointName = element.getAttribute(jointNameAttribute).getValue();
    m_dof = static_cast<unsigned>(element.getAttribute(dofAttribute).getIntValue());
    // A missing child is the null element, whose text reads as 0.
    m_initialSettings.m_gradient = element.getElement(gradientName).getFloatValue();
    m_initialSettings.m_gradientCap = element.getElement(gradientCapName).getFloatValue();
    m_initialSettings.m_baseForceCap = element.getElement(baseForceCapName).getFloatValue();
    const AdvXMLParser::Attribute& active = element.getAttribute(activeAttribute);
    if (!AdvXMLParser::XMLNode::isNull(active))
        m_initialSettings.m_isActive = active.getValue() == trueText;
    m_initialSettings.m_rawDesiredDisplacement = element.getElement(desiredValueName).getFloatValue();
}

Element& EffectorData::save(Element& parent) const
{
    return saveAs(parent, kindName);
}

Element& EffectorData::saveAs(Element& parent, const char* kind) const
{
    Element& element = parent.addElement(elementName);
    element.addAttribute(nameAttribute).setValue(m_name);
    element.addAttribute(jointNameAttribute).setValue(m_jointName);
    element.addAttribute(typeAttribute).setValue(kind);
    element.addAttribute(dofAttribute).setUnsignedValue(m_dof);
    element.addAttribute(activeAttribute).setBoolValue(m_initialSettings.m_isActive);
    element.addElement(gradientName).setFloatValue(m_initialSettings.m_gradient);
    element.addElement(desiredValueName).setFloatValue(m_initialSettings.m_rawDesiredDisplacement);
    element.addElement(gradientCapName).setFloatValue(m_initialSettings.m_gradientCap);
    element.addElement(baseForceCapName).setFloatValue(m_initialSettings.m_baseForceCap);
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
    effector->initFromData(*this);
    Effector* made = effector.get();
    setRuntimeEffector(std::move(effector));
    return made;
}

std::unique_ptr<CalibrationVariables> EffectorData::createDesiredPoseCalibrationVariables() const
{
    return hingeVariables(desiredPoseGradient, desiredPoseGradientCap, desiredPoseBaseForceCap);
}

std::unique_ptr<CalibrationVariables> EffectorData::createDefaultCalibrationVariables() const
{
    return hingeVariables(0.0f, 0.0f, 0.0f);
}

void EffectorData::clear()
{
    EffectorBaseData::clear();
    m_dof = 0;
    m_initialSettings = EffectorParameters();
}

void EffectorData::compare(const EffectorBaseData& other, double tolerance) const
{
    EffectorBaseData::compare(other, tolerance);
    const auto* same = dynamic_cast<const EffectorData*>(&other);
    if (!same)
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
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
