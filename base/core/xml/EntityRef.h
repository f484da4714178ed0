#pragma once

#include "base/core/xml/Reference.h"

namespace AdvXMLParser {

// A reference to one of the five predefined entities; the node's name is the
// entity name.
class EntityRef : public Reference {
public:
    // Throws InvalidRefException when the name is not a predefined entity.
    explicit EntityRef(std::string name);
    // Leaves the character 0 when the name is unknown.
    EntityRef(XMLNode* parent, std::string name);
    // For a predefined entity's character ('<', '>', '&', '\'', '"').
    EntityRef(XMLNode* parent, char character, InArena);

    char getCharacter() const { return m_character; }

    std::string getRawValue() const override;
    std::string getValue() const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    // The character a predefined entity stands for, or 0.
    static char lookup(const std::string& name);

private:
    char m_character;
};

} // namespace AdvXMLParser
