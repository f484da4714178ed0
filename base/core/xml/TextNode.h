#pragma once

#include "base/core/xml/NodeText.h"
#include "base/core/xml/XMLNode.h"

#include <string>
#include <string_view>

namespace AdvXMLParser {

// What the text-like node kinds (Text, CData, Comment) share: their text,
// a copy of their own or bytes of the parsed document, which is both their
// raw value and their value. Each kind says how it is written and cloned.
class TextNode : public XMLNode {
public:
    std::string_view getText() const { return m_text.view(); }

    std::string getRawValue() const override;
    std::string getValue() const override;

protected:
    TextNode(XMLNode* parent, const std::string* sharedName, const std::string& text)
        : XMLNode(parent, sharedName)
        , m_text(text)
    {
    }
    // Refers to the bytes of the document's copy of its input.
    TextNode(XMLNode* parent, const std::string* sharedName, std::string_view text, InArena)
        : XMLNode(parent, sharedName, InArena{})
        , m_text(text, NodeText::Borrowed{})
    {
    }

    NodeText m_text;
};

} // namespace AdvXMLParser
