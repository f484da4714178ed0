#pragma once

#include "base/core/xml/NodeText.h"
#include "base/core/xml/XMLNode.h"

#include <string_view>

namespace AdvXMLParser {

class Comment : public XMLNode {
public:
    explicit Comment(std::string text);
    Comment(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    Comment(XMLNode* parent, std::string_view text, InArena);

    std::string_view getText() const { return m_text.view(); }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static Comment& nullComment();

private:
    NodeText m_text;
};

} // namespace AdvXMLParser
