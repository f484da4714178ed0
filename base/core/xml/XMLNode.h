#pragma once

#include <memory>
#include <string>
#include <string_view>

class XMLFormatter;

namespace AdvXMLParser {

class DocumentArena;
class Element;
struct NullNodes;

// Root of the in-memory XML document model. Every node answers isKindOf with
// true for exactly one DOM node-type number.
class XMLNode {
public:
    enum Kind : int {
        ELEMENT_NODE = 1,
        ATTRIBUTE_NODE = 2,
        TEXT_NODE = 3,
        CDATA_SECTION_NODE = 4,
        REFERENCE_NODE = 5,
        PROCESSING_INSTRUCTION_NODE = 7,
        COMMENT_NODE = 8,
        DOCUMENT_NODE = 9,
    };

    // Tag of the constructors that a parser uses in its document's arena.
    struct InArena {};

    XMLNode(XMLNode* parent, std::string name);
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    virtual ~XMLNode();

    virtual std::string getRawValue() const = 0;
    virtual std::string getValue() const = 0;
    virtual bool isKindOf(int kind) const = 0;
    virtual std::unique_ptr<XMLNode> clone(XMLNode* parent) const = 0;
    // Appends this node's XML text to the formatter's output. Throws
    // QXException for content that XML cannot carry.
    virtual void write(XMLFormatter& formatter) const = 0;

    const std::string& getName() const { return *m_name; }
    XMLNode* getParent() const { return m_parent; }
    // Made by a parser in its document's arena: the node lives as long as the
    // document, and its name and text belong to the document.
    bool isInArena() const { return m_inArena; }

    // True for the five shared null nodes that stand for an absent node.
    static bool isNull(const XMLNode& node);

    // The shared null nodes; they stay empty for the whole process.
    static Element& nullElement();

    // The nearest enclosing element (the node itself when it is one), for
    // naming the place of an error; the null element when there is none.
    const Element& owningElement() const;

protected:
    // A name that outlives the node (a constant, or a document's name).
    XMLNode(XMLNode* parent, const std::string* sharedName);
    XMLNode(XMLNode* parent, const std::string* sharedName, InArena)
        : m_name(sharedName)
        , m_parent(parent)
        , m_inArena(true)
    {
    }

    // The arena of the parsed document this node belongs to, or null.
    DocumentArena* findArena() const;
    // Frees the storage that a node made in an arena took when it was
    // changed; the document calls it instead of the destructor.
    virtual void releaseStorage() {}
    // Once changed, a node made in an arena has its storage freed by the
    // document.
    void keepOwnedStorage();

private:
    friend class NodeContainer;
    friend class DocumentArena;
    friend struct NullNodes;
    const std::string* m_name;
    XMLNode* m_parent;
    bool m_inArena = false;
    bool m_ownsName = false;
    bool m_storageKept = false;
};

// Whitespace here is blank, tab, CR and LF.
bool isXMLWhitespace(char c);
// Removes leading and trailing whitespace.
std::string trimWhitespace(std::string_view text);
// Replaces each run of whitespace by one blank.
std::string collapseWhitespace(std::string_view text);
// Collapse, then trim.
std::string normalizeWhitespace(std::string_view text);

} // namespace AdvXMLParser
