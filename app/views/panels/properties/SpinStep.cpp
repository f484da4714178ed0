#include "app/views/panels/properties/SpinStep.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/NodeContainer.h"
#include "base/expr/properties/UnitSettings.h"

#include <cmath>
#include <string>

namespace Properties {

double SpinStep::size(const MetaXMLElement::Restriction& facets, double current, int angleUnit)
{
    switch (facets.incrementKind) {
    case MetaXMLElement::PLAIN_INCREMENT:
        return facets.increment;
    case MetaXMLElement::FRACTION_INCREMENT:
        return current != 0.0 ? current * facets.increment : facets.increment;
    case MetaXMLElement::DEGREE_ANGLE_INCREMENT: {
        // The schema gives angle steps in degrees; the row shows the scene's
        // unit, converted and rounded to single precision.
        UnitSettings units;
        units.setAngleUnit(angleUnit);
        return units.degreesToDisplayAngle(static_cast<float>(facets.increment));
    }
    default:
        if (facets.hasMinInclusive && facets.hasMaxInclusive)
            return (facets.maxInclusive - facets.minInclusive) / kRangeDivisor;
        return kDefaultStep;
    }
}

std::string SpinStep::steppedText(int kind, const MetaXMLElement::Restriction& facets, const std::string& shown,
                                  bool up, int angleUnit)
{
    if (isWholeNumberKind(kind)) {
        // Read as a 32-bit strtol in the "C" locale reads a decimal: blanks
        // skipped, the number's own characters only, saturated, no number 0.
        const long long current = AdvXMLParser::parseInt(shown);
        long long step = static_cast<long long>(std::trunc(size(facets, static_cast<double>(current), angleUnit)));
        if (step < kSmallestWholeStep)
            step = kSmallestWholeStep;
        // Summed wide, so a step past the 32-bit range is no wrapped number.
        return std::to_string(up ? current + step : current - step);
    }
    // strtod in the "C" locale.
    const double current = AdvXMLParser::parseDouble(shown);
    const double step = size(facets, current, angleUnit);
    return doubleToString(up ? current + step : current - step);
}

} // namespace Properties
