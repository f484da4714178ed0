#pragma once

#include "base/core/xml/NodeText.h"
#include "base/core/xml/XMLNode.h"

#include <string_view>

namespace AdvXMLParser {

// A CDATA section: text read and written without references.
class CData : public XMLNode {
public:
    explicit CData(std::string text);
    CData(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    CData(XMLNode* parent, std::string_view text, InArena);

    std::string_view getText() const { return m_text.view(); }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static CData& nullCData();

private:
    NodeText m_text;
};

} // namespace AdvXMLParser
