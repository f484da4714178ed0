/*
 * Builds everything about an attribute from the child list of NodeContainer: both values are put
 * together from the children at each call, and clone() copies the children under the new parent.
 * write() puts double quotes around them, whichever quote character the input used.
 */
#include "base/core/xml/Attribute.h"

#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Attribute::Attribute(XMLNode* parent, std::string name)
    : NodeContainer(parent, std::move(name))
{
}

std::string Attribute::getRawValue() const
{
    return concatenatedRawValues();
}

std::string Attribute::getValue() const
{
    return trimWhitespace(concatenatedValues());
}

bool Attribute::isKindOf(int kind) const
{
    return kind == ATTRIBUTE_NODE;
}

std::unique_ptr<XMLNode> Attribute::clone(XMLNode* parent) const
{
    auto copy = std::make_unique<Attribute>(parent, getName());
    cloneChildrenInto(*copy);
    return copy;
}

void Attribute::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkName(*this, getName(), "the attribute name");
    formatter.append(getName());
    formatter.append("=\"");
    writeChildren(formatter);
    formatter.append("\"");
}

} // namespace AdvXMLParser
