/*
 * Stores a text as an attribute, either in full or, while a name table is current, as its number
 * in that table; reading takes whichever form the element carries.
 */
#include "base/core/persist/ValuePtrAttribute.h"

#include "base/core/persist/NameTable.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"

namespace {

const char* const kNumberAttribute = "sv";

} // namespace

void writeValuePtrAttribute(AdvXMLParser::Element& element, const std::string& text, const std::string& name)
{
    if (text.empty())
        return;
    if (NameTable* table = NameTable::getCurrent()) {
        element.addAttribute(kNumberAttribute).setIntValue(table->getNumber(text));
        return;
    }
    element.addAttribute(name).setValue(text);
}

void readValuePtrAttribute(const AdvXMLParser::Element& element, std::string& text, const std::string& name,
                           NameRecording recording)
{
    NameTable* table = NameTable::getCurrent();
    const AdvXMLParser::Attribute& number = element.getAttribute(kNumberAttribute);
    // Both conditions are needed: with a table current, an element without the number attribute
    // still falls through to its plain text, which may then be recorded.
    if (table && !AdvXMLParser::XMLNode::isNull(number)) {
        text = table->getName(number.getIntValue());
        return;
    }
    text = element.getAttribute(name).getValue();
    if (table && recording == NameRecording::on)
        table->record(text);
}
