#pragma once

#include "base/core/xml/TextNode.h"

#include <string_view>

namespace AdvXMLParser {

// A CDATA section: text read and written without references.
class CData : public TextNode {
public:
    explicit CData(std::string text);
    CData(XMLNode* parent, std::string text);
    // Refers to the bytes of the document's copy of its input.
    CData(XMLNode* parent, std::string_view text, InArena);

    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static CData& nullCData();
};

} // namespace AdvXMLParser
