#include "base/core/xml/Document.h"

#include "base/core/xml/DocumentArena.h"
#include "base/core/xml/XMLFormatter.h"

namespace AdvXMLParser {

Document::Document()
    : NodeContainer(nullptr, "#document")
{
}

Document::Document(const std::string& rootName)
    : Document()
{
    m_root = static_cast<Element*>(addChild(std::make_unique<Element>(this, rootName)));
}

Document::~Document()
{
    // The storage that changed nodes took goes first, while the nodes it
    // names still exist; the arena then frees the nodes without visiting them.
    if (m_arena)
        m_arena->releaseOwnedStorage();
    releaseStorage();
}

Element& Document::getRootElement() const
{
    // The root may have been removed or cleared away as a child; the link is
    // only trusted while the root is still one of the children.
    for (const auto& child : getChildren())
        if (child.get() == m_root)
            return *m_root;
    return nullElement();
}

std::string Document::getRawValue() const
{
    return std::string();
}

std::string Document::getValue() const
{
    return normalizeWhitespace(concatenatedValues());
}

bool Document::isKindOf(int kind) const
{
    return kind == DOCUMENT_NODE;
}

std::unique_ptr<XMLNode> Document::clone(XMLNode*) const
{
    auto copy = std::make_unique<Document>();
    cloneChildrenInto(*copy);
    return copy;
}

void Document::write(XMLFormatter& formatter) const
{
    formatter.append("<?xml version=\"");
    formatter.append(m_version);
    formatter.append("\" encoding=\"");
    formatter.append(m_encoding);
    formatter.append("\"?>");
    formatter.lineEnd();
    writeChildren(formatter);
}

} // namespace AdvXMLParser
