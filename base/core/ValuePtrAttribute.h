#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

// The value text of a behaviour variable, kept as an attribute. An empty
// text writes nothing.
void writeValuePtrAttribute(AdvXMLParser::Element& element, const std::string& text, const std::string& name);
// The attribute's value; empty when the element has none.
void readValuePtrAttribute(const AdvXMLParser::Element& element, std::string& text, const std::string& name);
