#pragma once

#include "base/core/xml/Element.h"

#include <string>

// Writes a list of user variables (anything that walks pointers to
// QXData::ValuePtrData, plain or owning): nothing for an empty list;
// otherwise one item element per variable, in list order, each written by
// the variable itself, inside a new container element of that name, or
// directly under the element when no container name is given (null or
// empty).
template <typename List>
void addVariablesToXML(const List& variables, AdvXMLParser::Element& element, const char* containerName,
                       const std::string& itemName)
{
    if (variables.begin() == variables.end())
        return;
    AdvXMLParser::Element& parent =
        containerName && *containerName ? element.addElement(containerName) : element;
    for (const auto& variable : variables)
        variable->saveToElement(parent.addElement(itemName));
}
