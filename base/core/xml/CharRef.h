#pragma once

#include "base/core/xml/Reference.h"

namespace AdvXMLParser {

// A numeric character reference. It holds a Unicode code point; its value is
// that character in UTF-8.
class CharRef : public Reference {
public:
    CharRef(XMLNode* parent, char32_t character);
    CharRef(XMLNode* parent, char32_t character, InArena);

    char32_t getCharacter() const { return m_character; }

    std::string getRawValue() const override;
    std::string getValue() const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

private:
    char32_t m_character;
};

} // namespace AdvXMLParser
