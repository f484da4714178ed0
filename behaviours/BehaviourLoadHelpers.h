#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace BehaviourLoadHelpers {

// Code stored as line elements: the "bq" values of the element's "la"
// children, in document order, joined by ";" and a line end; empty when
// there is no such child.
std::string joinCodeLines(const AdvXMLParser::Element& element);

} // namespace BehaviourLoadHelpers
