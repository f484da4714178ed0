#pragma once

#include "base/core/xml/NodeText.h"
#include "base/core/xml/XMLNode.h"

#include <string_view>

namespace AdvXMLParser {

// A processing instruction; the node's name is its target.
class Pi : public XMLNode {
public:
    Pi(std::string target, std::string data);
    Pi(XMLNode* parent, std::string target, std::string data);
    // The data refers to the bytes of the document's copy of its input.
    Pi(XMLNode* parent, const std::string* target, std::string_view data, InArena);

    std::string_view getData() const { return m_data.view(); }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static Pi& nullPi();

private:
    NodeText m_data;
};

} // namespace AdvXMLParser
