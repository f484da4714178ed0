/*
 * Copies the root element's type name attribute into typeName, reading nothing else.
 */
#include "app/shell/commands/TypeNameExtractor.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"

void TypeNameExtractor::loadFromElement(AdvXMLParser::Element& element)
{
    typeName = element.getAttribute(kTypeNameAttribute).getValue();
}
