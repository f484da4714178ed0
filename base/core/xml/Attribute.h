#pragma once

#include "base/core/xml/NodeContainer.h"

namespace AdvXMLParser {

// An attribute; its value is its Text and reference children.
class Attribute : public NodeContainer {
public:
    Attribute(XMLNode* parent, std::string name);
    Attribute(XMLNode* parent, const std::string* name, InArena)
        : NodeContainer(parent, name, InArena{})
    {
    }

    // The raw values of the children, concatenated.
    std::string getRawValue() const override;
    // The children's values concatenated, then trimmed.
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static Attribute& nullAttribute();
};

} // namespace AdvXMLParser
