/*
 * Turns a stored code point into UTF-8 when read and into a hexadecimal reference when written. A
 * code point that XML does not allow reads as an empty string, but write() refuses it.
 */
#include "base/core/xml/CharRef.h"

#include "base/core/xml/XMLCharacters.h"
#include "base/core/xml/XMLFormatter.h"

namespace AdvXMLParser {

namespace {

const std::string* noName()
{
    // One empty name serves all character references; it is not freed, so it outlasts them.
    static const std::string* const kName = new std::string();
    return kName;
}

} // namespace

CharRef::CharRef(XMLNode* parent, char32_t character)
    : Reference(parent, noName())
    , m_character(character)
{
}

CharRef::CharRef(XMLNode* parent, char32_t character, InArena)
    : Reference(parent, noName(), InArena{})
    , m_character(character)
{
}

std::string CharRef::getRawValue() const
{
    if (!isAllowedCodePoint(m_character))
        return std::string();
    return encodeUTF8(m_character);
}

std::string CharRef::getValue() const
{
    return getRawValue();
}

std::unique_ptr<XMLNode> CharRef::clone(XMLNode* parent) const
{
    return std::make_unique<CharRef>(parent, m_character);
}

void CharRef::write(XMLFormatter& formatter) const
{
    if (!isAllowedCodePoint(m_character))
        XMLFormatter::refuse(*this, "a character reference stands for a character that XML cannot carry.");
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    unsigned long value = m_character;
    // Digits come out lowest first, so each goes in front: 0xE9 gives "9", then "E9".
    do {
        hex.insert(hex.begin(), kDigits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    formatter.append("&#x");
    formatter.append(hex);
    formatter.append(";");
}

} // namespace AdvXMLParser
