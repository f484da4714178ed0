#pragma once

#include "base/core/xml/XMLNode.h"

namespace AdvXMLParser {

// A processing instruction; the node's name is its target.
class Pi : public XMLNode {
public:
    Pi(std::string target, std::string data);
    Pi(XMLNode* parent, std::string target, std::string data);

    const std::string& getData() const { return m_data; }

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

    static Pi& nullPi();

private:
    std::string m_data;
};

} // namespace AdvXMLParser
