/*
 * Adds an attribute list and name-based child lookup to NodeContainer. A failed lookup returns the
 * shared null attribute or null element, and the adding methods return the same on a null element,
 * so calls can be chained without pointer checks. Both lists of a parsed element may be borrowed
 * from the arena and need storage of their own before they change.
 */
#include "base/core/xml/Element.h"

#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Element::Element(XMLNode* parent, std::string name)
    : NodeContainer(parent, std::move(name))
{
}

// Attributes go before children: members die before the base's children.
Element::~Element() = default;

Attribute& Element::getAttribute(const std::string& name) const
{
    for (const auto& attribute : m_attributes)
        if (attribute->getName() == name)
            return *attribute;
    return Attribute::nullAttribute();
}

Attribute& Element::addAttribute(const std::string& name)
{
    if (isNull(*this))
        return Attribute::nullAttribute();
    Attribute& existing = getAttribute(name);
    if (!isNull(existing))
        return existing;
    // A borrowed list cannot grow in place. Once it owns its storage the element must be
    // registered, because arena nodes are not destroyed one by one and the storage would otherwise
    // leak.
    m_attributes.makeOwned();
    keepOwnedStorage();
    m_attributes.push_back(Attributes::value_type(new Attribute(this, name)));
    return *m_attributes.back();
}

void Element::releaseStorage()
{
    NodeContainer::releaseStorage();
    m_attributes.release();
}

Element& Element::getElement(const std::string& name, int index, int kind) const
{
    for (const auto& child : getChildren()) {
        // The ELEMENT_NODE test is there whatever kind was asked for, because the match is cast to
        // Element below.
        if (child->getName() != name || !child->isKindOf(kind) || !child->isKindOf(ELEMENT_NODE))
            continue;
        // The index counts matches, not children: among a, b, a, index 1 of "a" is the third
        // child.
        if (index-- == 0)
            return static_cast<Element&>(*child);
    }
    return nullElement();
}

Element& Element::addElement(const std::string& name)
{
    if (isNull(*this))
        return nullElement();
    return static_cast<Element&>(*addChild(std::make_unique<Element>(this, name)));
}

Element& Element::getOrAddElement(const std::string& name, int index)
{
    // Without this check the loop below would not end: a null element gains no children, and a
    // negative index is not found.
    if (isNull(*this) || index < 0)
        return nullElement();
    // With two such elements present and index 4, three are appended before the lookup succeeds.
    for (;;) {
        Element& found = getElement(name, index);
        if (!isNull(found))
            return found;
        addElement(name);
    }
}

std::string Element::getRawValue() const
{
    return concatenatedRawValues();
}

std::string Element::getValue() const
{
    std::string value = concatenatedValues();
    return m_preserveSpace ? value : normalizeWhitespace(value);
}

bool Element::isKindOf(int kind) const
{
    return kind == ELEMENT_NODE;
}

std::unique_ptr<XMLNode> Element::clone(XMLNode* parent) const
{
    auto copy = std::make_unique<Element>(parent, getName());
    cloneChildrenInto(*copy);
    return copy;
}

void Element::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkName(*this, getName(), "the element name");
    formatter.beginNode();
    formatter.append("<");
    formatter.append(getName());
    for (const auto& attribute : m_attributes) {
        formatter.append(" ");
        attribute->write(formatter);
    }
    if (!isEmpty()) {
        formatter.append(">");
        writeChildren(formatter);
        formatter.beforeClosingTag();
        formatter.append("</");
        formatter.append(getName());
        formatter.append(">");
    } else {
        formatter.append("/>");
        formatter.endNode();
    }
}

void writeIntAttributeIfNonZero(Element& element, const std::string& name, int value)
{
    // A value of 0 leaves an attribute that already exists as it was.
    if (value != 0)
        element.addAttribute(name).setIntValue(value);
}

void writeStringAttributeIfNotEmpty(Element& element, const std::string& name, const std::string& text)
{
    if (!text.empty())
        element.addAttribute(name).setValue(text);
}

} // namespace AdvXMLParser
