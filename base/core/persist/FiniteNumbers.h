#pragma once

namespace AdvXMLParser {
class Element;
}

// A scene holds no number that is not finite: no edit makes one, and a nan
// position or force spreads through every later step (simulation, drawing,
// export) without a word. The check walks the parsed file once, before any
// of it is read, so a refusal leaves what is open as it was.
//
// A number counts as not finite when an attribute's or a leaf element's
// whole text is one: a decimal beyond the range of what reads it, a float's
// (1e39) for all but the few numbers kept as doubles, whose range is a
// double's (1e999); or the words a float's writer gives such a value ("nan",
// "-nan", "inf", "-inf"); or
// when a bit pattern stored beside a decimal (an attribute named "b..." of
// eight hexadecimal digits, "bin" of two groups, a mesh list of groups) has
// every exponent bit set. Names that are no number stay as they are.
//
// Throws InvalidXMLException::impossibleNumber (impossibleValue for an
// element's text) with InvalidXMLException::kNotFiniteNumber for the first
// one, in document order.
void refuseNonFiniteNumbers(const AdvXMLParser::Element& root);
