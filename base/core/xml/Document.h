#pragma once

#include "base/core/xml/Element.h"

#include <memory>
#include <string>

namespace AdvXMLParser {

class DocumentArena;

// A whole XML document: the declaration's values and the tree, whose root
// element is also one of its children.
class Document : public NodeContainer {
public:
    // No root yet (the parser sets it).
    Document();
    // Creates the root element as the only child.
    explicit Document(const std::string& rootName);
    ~Document() override;

    const std::string& getVersion() const { return m_version; }
    const std::string& getEncoding() const { return m_encoding; }
    bool isStandalone() const { return m_standalone; }
    // The root element, or the null element when there is none.
    Element& getRootElement() const;

    std::string getRawValue() const override;
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    // The children in a new default document (no root link).
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

private:
    friend class Parser;
    friend class FastParser;
    friend class XMLNode;
    // A parsed document's input, nodes and names; null for one built in code.
    std::unique_ptr<DocumentArena> m_arena;
    std::string m_version = "1.0";
    std::string m_encoding = "UTF-8";
    bool m_standalone = true;
    Element* m_root = nullptr;
};

} // namespace AdvXMLParser
