#pragma once

#include "base/core/xml/TextNode.h"

#include <string_view>

namespace AdvXMLParser {

class Comment : public TextNode {
public:
    explicit Comment(std::string text);
    Comment(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    Comment(XMLNode* parent, std::string_view text, InArena);

    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static Comment& nullComment();
};

} // namespace AdvXMLParser
