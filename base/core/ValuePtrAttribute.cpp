/*
 * Stores a value text as a named attribute and reads it back; reading replaces whatever the
 * caller's string held.
 */
#include "base/core/ValuePtrAttribute.h"

#include "base/core/xml/Element.h"

void writeValuePtrAttribute(AdvXMLParser::Element& element, const std::string& text, const std::string& name)
{
    if (text.empty())
        return;
    element.addAttribute(name).setValue(text);
}

void readValuePtrAttribute(const AdvXMLParser::Element& element, std::string& text, const std::string& name)
{
    text = element.getAttribute(name).getValue();
}
