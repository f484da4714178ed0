#pragma once

#include "base/core/xml/NodeText.h"
#include "base/core/xml/XMLNode.h"

#include <string_view>

namespace AdvXMLParser {

// Character data.
class Text : public XMLNode {
public:
    Text(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    Text(XMLNode* parent, std::string_view text, InArena)
        : XMLNode(parent, nodeName(), InArena{})
        , m_text(text, NodeText::Borrowed{})
    {
    }

    std::string_view getText() const { return m_text.view(); }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

private:
    static const std::string* nodeName()
    {
        static const std::string* const kName = new std::string("#text");
        return kName;
    }

    NodeText m_text;
};

} // namespace AdvXMLParser
