#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

// Whether a name read from its plain attribute also joins the current name
// table.
enum class NameRecording { off, on };

// The value text of a behaviour variable, or a name of a behaviour file, kept
// as an attribute. An empty text writes nothing. While a name table is
// current the name is written as its number, "sv" (NotFoundException when the
// table does not hold it).
void writeValuePtrAttribute(AdvXMLParser::Element& element, const std::string& text, const std::string& name);
// While a name table is current and the element has "sv", the table's name of
// that number (a number outside the table is an error of the file,
// QXException). Otherwise the attribute's value, empty when the element has
// none, recorded in the current table when asked.
void readValuePtrAttribute(const AdvXMLParser::Element& element, std::string& text, const std::string& name,
                           NameRecording recording = NameRecording::off);
