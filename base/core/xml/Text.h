#pragma once

#include "base/core/xml/XMLNode.h"

namespace AdvXMLParser {

// Character data.
class Text : public XMLNode {
public:
    Text(XMLNode* parent, std::string text);

    const std::string& getText() const { return m_text; }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

private:
    std::string m_text;
};

} // namespace AdvXMLParser
