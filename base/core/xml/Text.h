#pragma once

#include "base/core/xml/TextNode.h"

#include <string_view>

namespace AdvXMLParser {

// Character data.
class Text : public TextNode {
public:
    Text(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    Text(XMLNode* parent, std::string_view text, InArena)
        : TextNode(parent, nodeName(), text, InArena{})
    {
    }

    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

private:
    static const std::string* nodeName()
    {
        static const std::string* const kName = new std::string("#text");
        return kName;
    }
};

} // namespace AdvXMLParser
