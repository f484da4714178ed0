#pragma once

#include "base/core/xml/MetaXMLElement.h"

#include <string>

namespace Properties {

// How far one click of a numeric row's spin button moves its number, from
// the schema's increment facets, and the text the row's value is given for
// one step up or down. Numbers are read and written the same in every
// locale.
class SpinStep {
public:
    // The divisor of the range when the schema gives bounds but no
    // increment, and the step when it gives neither.
    static constexpr double kRangeDivisor = 100.0;
    static constexpr double kDefaultStep = 1.0;
    // The smallest whole-number step.
    static constexpr long long kSmallestWholeStep = 1;

    // The step for the current number; `angleUnit` is the scene's unit for
    // angles (0 degrees, 1 radians, 2 revolutions).
    static double size(const MetaXMLElement::Restriction& facets, double current, int angleUnit);

    // The text for one step from `shown` (what the row's text field holds):
    // whole numbers for the integer kinds, real numbers for every other.
    static std::string steppedText(int kind, const MetaXMLElement::Restriction& facets, const std::string& shown,
                                   bool up, int angleUnit);

    static bool isWholeNumberKind(int kind)
    {
        return kind == MetaXMLElement::INTEGER_KIND || kind == MetaXMLElement::NON_NEGATIVE_INTEGER_KIND;
    }
};

} // namespace Properties
