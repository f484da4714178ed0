/*
 * Maps the five predefined entity names to their characters and back. A node made from a name
 * looks its character up; one made by the parser starts from the character and takes a shared
 * name. An unknown name is kept with character 0, reads as an empty string and is refused by
 * write().
 */
#include "base/core/xml/EntityRef.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidRefException.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

char EntityRef::lookup(const std::string& name)
{
    // The length picks the candidates, so at most two comparisons are made. Case counts: "LT" is
    // unknown.
    switch (name.size()) {
    case 2:
        if (name == "lt")
            return '<';
        if (name == "gt")
            return '>';
        break;
    case 3:
        if (name == "amp")
            return '&';
        break;
    case 4:
        if (name == "apos")
            return '\'';
        if (name == "quot")
            return '"';
        break;
    default:
        break;
    }
    return '\0';
}

// The name has been moved into the base by the time m_character is set, hence getName() here.
EntityRef::EntityRef(std::string name)
    : Reference(&nullElement(), std::move(name))
    , m_character(lookup(getName()))
{
    if (m_character == '\0')
        throw InvalidRefException(getName());
}

EntityRef::EntityRef(XMLNode* parent, std::string name)
    : Reference(parent, std::move(name))
    , m_character(lookup(getName()))
{
}

namespace {

// The names of the predefined entities, which outlive every node.
const std::string* entityName(char character)
{
    // The order must match the indexes returned by the switch below.
    static const std::string* const kNames[] = {new std::string("lt"), new std::string("gt"),
                                               new std::string("amp"), new std::string("apos"),
                                               new std::string("quot")};
    switch (character) {
    case '<':
        return kNames[0];
    case '>':
        return kNames[1];
    case '&':
        return kNames[2];
    case '\'':
        return kNames[3];
    // Any other character ends up as "quot", so callers must pass one of the five.
    default:
        return kNames[4];
    }
}

} // namespace

EntityRef::EntityRef(XMLNode* parent, char character, InArena)
    : Reference(parent, entityName(character), InArena{})
    , m_character(character)
{
}

std::string EntityRef::getRawValue() const
{
    if (m_character == '\0')
        return std::string();
    return std::string(1, m_character);
}

std::string EntityRef::getValue() const
{
    return getRawValue();
}

std::unique_ptr<XMLNode> EntityRef::clone(XMLNode* parent) const
{
    // This constructor does not throw, so a node with an unknown name can be copied too.
    return std::make_unique<EntityRef>(parent, getName());
}

void EntityRef::write(XMLFormatter& formatter) const
{
    if (m_character == '\0')
        XMLFormatter::refuse(*this, "'" + getName() + "' is not a predefined entity.");
    formatter.append("&");
    formatter.append(getName());
    formatter.append(";");
}

} // namespace AdvXMLParser
