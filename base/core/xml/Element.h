#pragma once

#include "base/core/xml/Attribute.h"
#include "base/core/xml/NodeContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {

// Where the parser read an element: the start tag's "<" and its end.
struct SourcePosition {
    int startOffset = 0;
    int startLine = 0;
    int startColumn = 0;
    int endOffset = 0;
    int endLine = 0;

    // The length of the element's text; progress displays advance by it.
    int getLength() const { return endOffset - startOffset; }
};

class Element : public NodeContainer {
public:
    using Attributes = NodeList<Attribute>;

    Element(XMLNode* parent, std::string name);
    Element(XMLNode* parent, const std::string* name, InArena)
        : NodeContainer(parent, name, InArena{})
    {
    }
    ~Element() override;

    const Attributes& getAttributes() const { return m_attributes; }
    bool getPreserveSpace() const { return m_preserveSpace; }
    const SourcePosition& getSourcePosition() const { return m_position; }

    // The first attribute of that name (case-sensitive), else the null
    // attribute.
    Attribute& getAttribute(const std::string& name) const;
    Attribute& findAttribute(const std::string& name) const { return getAttribute(name); }
    // Get-or-create: the attribute of that name, appended when absent.
    Attribute& addAttribute(const std::string& name);

    // The child of that name and kind numbered by index among its kind, else
    // the null element.
    Element& getElement(const std::string& name, int index = 0, int kind = ELEMENT_NODE) const;
    // Appends a new empty child element.
    Element& addElement(const std::string& name);
    // Appends elements of that name until the index exists; returns it.
    Element& getOrAddElement(const std::string& name, int index = 0);

    std::string getRawValue() const override;
    // The children's values; whitespace normalised unless xml:space says
    // "preserve".
    std::string getValue() const override;
    bool isKindOf(int kind) const override;
    // A copy of the children; attributes and the xml:space flag are not
    // copied.
    std::unique_ptr<XMLNode> clone(XMLNode* parent) const override;
    void write(XMLFormatter& formatter) const override;

protected:
    void releaseStorage() override;

private:
    friend class Parser;
    friend class FastParser;
    Attributes m_attributes;
    bool m_preserveSpace = false;
    SourcePosition m_position;
};

// Writes the attribute only when the value is not 0.
void writeIntAttributeIfNonZero(Element& element, const std::string& name, int value);
// Writes the attribute only when the text is not empty.
void writeStringAttributeIfNotEmpty(Element& element, const std::string& name, const std::string& text);

} // namespace AdvXMLParser
