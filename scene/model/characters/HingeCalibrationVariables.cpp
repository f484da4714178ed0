/*
 * Moves the three hinge values between an "EffectorParameters" element, the fields and other
 * records. Loading and saving use child elements named by shared constants, so both directions
 * agree on the tags. Copying and comparing go through the accessors of the calibration interface.
 */
#include "scene/model/characters/HingeCalibrationVariables.h"

#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kBaseForceCapName = "BaseForceCap";
constexpr const char* kGradientName = "Gradient";
constexpr const char* kGradientCapName = "GradientCap";

} // namespace

// Reads from whatever element is passed and does not check its tag. All three fields are
// overwritten, so no value from an earlier load survives.
void HingeCalibrationVariables::load(const Element& element)
{
    // An absent child is the null element, whose text reads as 0.
    m_baseForceCap = element.getElement(kBaseForceCapName).getFloatValue();
    m_gradient = element.getElement(kGradientName).getFloatValue();
    m_gradientCap = element.getElement(kGradientCapName).getFloatValue();
}

Element& HingeCalibrationVariables::save(Element& parent) const
{
    Element& element = parent.addElement(kElementName);
    element.getOrAddElement(kBaseForceCapName).setFloatValue(m_baseForceCap);
    element.getOrAddElement(kGradientName).setFloatValue(m_gradient);
    element.getOrAddElement(kGradientCapName).setFloatValue(m_gradientCap);
    return element;
}

std::string HingeCalibrationVariables::getTypeName() const
{
    return "HingeCalibrationVariables";
}

// A new record starts with zeros, so a field left out here would silently become 0 in the copy.
std::unique_ptr<CalibrationVariables> HingeCalibrationVariables::clone() const
{
    auto copy = std::make_unique<HingeCalibrationVariables>();
    copy->setGradient(m_gradient);
    copy->setGradientCap(m_gradientCap);
    copy->setBaseForceCap(m_baseForceCap);
    return copy;
}

// The other record is read through the base getters, without a cast to this kind. The order of the
// lines decides which of several differences is reported.
void HingeCalibrationVariables::compare(const CalibrationVariables& other, double tolerance) const
{
    compareFloatsOrThrow(m_gradient, other.getGradient(), tolerance, "m_gradient");
    compareFloatsOrThrow(m_gradientCap, other.getGradientCap(), tolerance, "m_gradientCap");
    compareFloatsOrThrow(m_baseForceCap, other.getBaseForceCap(), tolerance, "m_baseForceCap");
}

} // namespace QXData
