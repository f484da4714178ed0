#include "base/expr/properties/UnitSettings.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/NodeContainer.h"
#include "base/expr/values/NameTables.h"

#include <string>

namespace {

// The constants are exact: revolutions use 2*pi and pi rounded to single
// precision, as stored scenes were converted with them.
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kTwoPiSingle = 6.2831854820251465;
constexpr double kPiSingle = 3.1415927410125732;

bool isKnownUnit(std::int64_t index)
{
    return index >= 0 && index < static_cast<std::int64_t>(kAngleUnitNames.size());
}

} // namespace

void UnitSettings::setAngleUnit(std::int32_t index)
{
    m_angleUnit = isKnownUnit(index) ? index : 0;
}

float UnitSettings::toDisplayAngle(float radians) const
{
    switch (m_angleUnit) {
    case 0:
        return static_cast<float>(static_cast<double>(radians) * kRadiansToDegrees);
    case 2:
        return static_cast<float>(static_cast<double>(radians) / kTwoPiSingle);
    default:
        return radians;
    }
}

float UnitSettings::degreesToDisplayAngle(float degrees) const
{
    switch (m_angleUnit) {
    case 1:
        return static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians);
    case 2:
        return static_cast<float>(static_cast<double>(degrees) / 360.0);
    default:
        return degrees;
    }
}

float UnitSettings::fromDisplayAngle(float displayAngle) const
{
    switch (m_angleUnit) {
    case 0:
        return static_cast<float>(static_cast<double>(displayAngle) * kDegreesToRadians);
    case 2:
        return static_cast<float>(static_cast<double>(displayAngle) * kPiSingle * 2.0);
    default:
        return displayAngle;
    }
}

float UnitSettings::displayAngleToDegrees(float displayAngle) const
{
    switch (m_angleUnit) {
    case 1:
        return static_cast<float>(static_cast<double>(displayAngle) * kRadiansToDegrees);
    case 2:
        return static_cast<float>(static_cast<double>(displayAngle) * 360.0);
    default:
        return displayAngle;
    }
}

void UnitSettings::save(AdvXMLParser::Element& element) const
{
    element.addAttribute("angleUnit").setValue(std::to_string(m_angleUnit));
}

void UnitSettings::load(const AdvXMLParser::Element& element)
{
    // Parsed whole and wide, so that a huge number is not wrapped into the
    // table and "1abc" is no unit (stoll took it as radians): a text that is
    // not one whole number names no unit of the table and gives degrees.
    long long index = 0;
    if (!AdvXMLParser::parseWholeInteger(element.getAttribute("angleUnit").getValue(), index))
        index = 0;
    m_angleUnit = isKnownUnit(index) ? static_cast<std::int32_t>(index) : 0;
}
