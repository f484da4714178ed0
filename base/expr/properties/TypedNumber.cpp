/*
 * Turns typed text into a number or into a one-line refusal. The kind of the schema element picks
 * a number type, the type gives the widest range, and the bounds of the schema narrow it. The text
 * is then checked in a fixed order: a word for a non-finite number, the wrong form, a value
 * outside the range. The first check that fails decides the fault and the sentence, so a Reading
 * holds either a value or a fault with its refusal. No state is kept between calls.
 */
#include "base/expr/properties/TypedNumber.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/NodeContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Properties {

namespace {

std::string typedNumberLowered(const std::string& text)
{
    std::string lowered;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// "nan", "inf" and "infinity" with or without a sign: words strtod reads as
// numbers no later step can use.
bool namesNoFiniteNumber(const std::string& text)
{
    std::string word = typedNumberLowered(text);
    // One sign is removed at most: "-inf" becomes "inf" and matches, while "+-inf" keeps its minus
    // and is left to the number parser.
    if (!word.empty() && (word.front() == '+' || word.front() == '-'))
        word.erase(0, 1);
    return word == "nan" || word == "inf" || word == "infinity";
}

// Decimal digits, signs, a point and an exponent only: strtod would also
// take hexadecimal numbers and words.
bool hasOnlyDecimalCharacters(const std::string& text)
{
    // Looks at characters, not at their order: "1-2" and an empty text pass here and are left to
    // parseWholeDouble.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || std::isspace(static_cast<unsigned char>(c)) ||
               c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    });
}

// Whole bounds go through long long so that a refusal shows 2147483647 as plain digits.
std::string typedNumberBoundText(double bound, bool whole)
{
    return whole ? std::to_string(static_cast<long long>(bound)) : readableNumber(bound);
}

} // namespace

std::string TypedNumber::refusalText(const std::string& label, const std::string& text, const std::string& reason)
{
    // A reason of several lines (a parser marks the place under a quoted
    // statement) is told on one: a box and the console show it whole.
    std::string oneLine;
    for (const char c : reason) {
        const bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak || c == ' ') {
            // A run of blanks and line breaks becomes one space, and blanks at the start are
            // dropped because nothing precedes them: "a\n  ^" gives "a ^".
            if (!oneLine.empty() && oneLine.back() != ' ')
                oneLine += ' ';
            continue;
        }
        oneLine += c;
    }
    while (!oneLine.empty() && oneLine.back() == ' ')
        oneLine.pop_back();
    return label + " cannot be \"" + text + "\": " + oneLine;
}

TypedNumber::Type TypedNumber::typeOf(const MetaXMLElement& definition)
{
    switch (definition.getKind()) {
    case MetaXMLElement::INTEGER_KIND:
    case MetaXMLElement::NON_NEGATIVE_INTEGER_KIND:
        return Type::Whole;
    case MetaXMLElement::DOUBLE_KIND:
    case MetaXMLElement::DECIMAL_KIND:
        return definition.getRestriction().incrementKind == MetaXMLElement::DEGREE_ANGLE_INCREMENT ? Type::Angle
                                                                                                   : Type::Real;
    default:
        return Type::None;
    }
}

TypedNumber::Range TypedNumber::rangeOf(const MetaXMLElement& definition)
{
    Range range;
    switch (typeOf(definition)) {
    case Type::Whole:
        range.lowest = definition.getKind() == MetaXMLElement::NON_NEGATIVE_INTEGER_KIND
                           ? 0.0
                           : static_cast<double>(std::numeric_limits<int>::min());
        range.highest = static_cast<double>(std::numeric_limits<int>::max());
        break;
    case Type::Real:
        // The lowest float is the negated max(); min() of a floating type is its smallest positive
        // normal value.
        range.lowest = -static_cast<double>(std::numeric_limits<float>::max());
        range.highest = static_cast<double>(std::numeric_limits<float>::max());
        break;
    case Type::Angle:
        range.lowest = -kLargestAngle;
        range.highest = kLargestAngle;
        break;
    case Type::None:
        return range;
    }
    const MetaXMLElement::Restriction& facets = definition.getRestriction();
    // A bound can narrow the type's own range but not widen it: a minimum of -5 on a non-negative
    // integer leaves 0.
    if (facets.hasMinInclusive)
        range.lowest = std::max(range.lowest, facets.minInclusive);
    // With equal bounds the exclusive one wins, so an inclusive and an exclusive minimum of 0
    // together mean "above 0". A lower exclusive bound is already implied and is skipped.
    if (facets.hasMinExclusive && facets.minExclusive >= range.lowest) {
        range.lowest = facets.minExclusive;
        range.lowestExcluded = true;
    }
    if (facets.hasMaxInclusive)
        range.highest = std::min(range.highest, facets.maxInclusive);
    return range;
}

TypedNumber::Reading TypedNumber::read(const MetaXMLElement& definition, const std::string& label,
                                       const std::string& text)
{
    return read(typeOf(definition), rangeOf(definition), label, text);
}

TypedNumber::Reading TypedNumber::read(Type type, const Range& range, const std::string& label,
                                       const std::string& text)
{
    Reading reading;
    const bool whole = type == Type::Whole;
    const auto refuse = [&](Fault fault, const std::string& problem) {
        reading.fault = fault;
        reading.refusal = refusalText(label, text, "it must be " + problem);
        return reading;
    };
    if (type == Type::None) {
        reading.fault = Fault::NotOneNumber;
        reading.refusal = label + " takes no number";
        return reading;
    }
    // Tested before parsing so that "inf" is reported as NotFinite; the parsers below could report
    // no more than NotOneNumber.
    if (namesNoFiniteNumber(text))
        return refuse(Fault::NotFinite, whole ? "a whole number" : "a finite number");
    double number = 0.0;
    if (whole) {
        long long wide = 0;
        if (!AdvXMLParser::parseWholeInteger(text, wide))
            return refuse(Fault::NotOneNumber, "one whole number");
        number = static_cast<double>(wide);
    } else if (!hasOnlyDecimalCharacters(text) || !AdvXMLParser::parseWholeDouble(text, number)) {
        return refuse(Fault::NotOneNumber, "one number");
    }
    const bool aboveLowest = range.lowestExcluded ? number > range.lowest : number >= range.lowest;
    // Written as a negated test so that a NaN, for which both comparisons are false, would be
    // refused too.
    if (!(aboveLowest && number <= range.highest)) {
        const std::string kind = whole ? "a whole number " : "a number ";
        if (range.lowestExcluded)
            return refuse(Fault::OutOfRange, kind + "above " + typedNumberBoundText(range.lowest, whole) +
                                                 " and at most " + typedNumberBoundText(range.highest, whole));
        return refuse(Fault::OutOfRange, kind + "from " + typedNumberBoundText(range.lowest, whole) + " to " +
                                             typedNumberBoundText(range.highest, whole));
    }
    reading.value = number;
    return reading;
}

} // namespace Properties
