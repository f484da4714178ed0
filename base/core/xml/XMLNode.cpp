/*
 * Implements the parts of the node tree that all kinds of node share: name ownership, walks up the
 * parent links, the null nodes and the whitespace helpers. A node either owns its name or borrows
 * one that must outlive it. An upward walk ends at a node without a parent or at one that is its
 * own parent, so a tree and the null nodes can be climbed by the same loops.
 */
#include "base/core/xml/XMLNode.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/CData.h"
#include "base/core/xml/Comment.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/DocumentArena.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Pi.h"

#include <utility>

namespace AdvXMLParser {

// The null nodes are made on first use so that no static initialisation order
// matters; the null element is its own parent, the others hang below it.
struct NullNodes {
    // Must stay the first member: members are built in declaration order, and the other four
    // receive this element as their parent.
    Element element;
    Attribute attribute;
    Comment comment;
    Pi pi;
    CData cdata;

    NullNodes()
        : element(nullptr, "")
        , attribute(&element, "")
        , comment(&element, "")
        , pi(&element, "", "")
        , cdata(&element, "")
    {
        element.m_parent = &element;
    }
};

namespace {

NullNodes& nullNodes()
{
    static NullNodes nodes;
    return nodes;
}

} // namespace

XMLNode::XMLNode(XMLNode* parent, std::string name)
    : m_name(new std::string(std::move(name)))
    , m_parent(parent)
    , m_ownsName(true)
{
}

XMLNode::XMLNode(XMLNode* parent, const std::string* sharedName)
    : m_name(sharedName)
    , m_parent(parent)
{
}

XMLNode::~XMLNode()
{
    if (m_ownsName)
        delete m_name;
}

DocumentArena* XMLNode::findArena() const
{
    const XMLNode* node = this;
    // The second test stops at the null element, whose parent link would otherwise loop for ever.
    while (node->m_parent && node->m_parent != node)
        node = node->m_parent;
    return node->isKindOf(DOCUMENT_NODE) ? static_cast<const Document*>(node)->m_arena.get() : nullptr;
}

void XMLNode::keepOwnedStorage()
{
    if (!m_inArena || m_storageKept)
        return;
    // Without a document at the top the flag stays false, so a later call tries again.
    if (DocumentArena* arena = findArena()) {
        arena->keepOwnedStorage(this);
        m_storageKept = true;
    }
}

bool XMLNode::isNull(const XMLNode& node)
{
    const NullNodes& nodes = nullNodes();
    // Compares addresses, so an ordinary node with an empty name is not null.
    return &node == &nodes.element || &node == &nodes.attribute || &node == &nodes.comment
        || &node == &nodes.pi || &node == &nodes.cdata;
}

Element& XMLNode::nullElement()
{
    return nullNodes().element;
}

Attribute& Attribute::nullAttribute()
{
    return nullNodes().attribute;
}

Comment& Comment::nullComment()
{
    return nullNodes().comment;
}

Pi& Pi::nullPi()
{
    return nullNodes().pi;
}

CData& CData::nullCData()
{
    return nullNodes().cdata;
}

const Element& XMLNode::owningElement() const
{
    const XMLNode* node = this;
    while (!node->isKindOf(ELEMENT_NODE)) {
        if (!node->m_parent || node->m_parent == node)
            return nullElement();
        node = node->m_parent;
    }
    return static_cast<const Element&>(*node);
}

bool isXMLWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimWhitespace(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && isXMLWhitespace(text[first]))
        ++first;
    size_t last = text.size();
    // The bound at first keeps the length from going negative: for three blanks both indexes end
    // at 3 and the result is empty.
    while (last > first && isXMLWhitespace(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

std::string collapseWhitespace(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // Carries over between characters so that only the first of a run adds a blank: "a \t b" gives
    // "a b".
    bool inRun = false;
    for (char c : text) {
        if (isXMLWhitespace(c)) {
            if (!inRun)
                result += ' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

std::string normalizeWhitespace(std::string_view text)
{
    return trimWhitespace(collapseWhitespace(text));
}

} // namespace AdvXMLParser
