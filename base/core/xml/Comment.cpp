/*
 * Keeps a comment's text in a TextNode and writes it between the comment delimiters. XML has no
 * escapes inside a comment, so text that would break the syntax is refused before any output.
 */
#include "base/core/xml/Comment.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Comment::Comment(std::string text)
    : Comment(&nullElement(), std::move(text))
{
}

namespace {

const std::string* commentNodeName()
{
    // Not freed, so that the name outlasts the nodes that point to it.
    static const std::string* const kName = new std::string("#comment");
    return kName;
}

} // namespace

Comment::Comment(XMLNode* parent, std::string text)
    : TextNode(parent, commentNodeName(), text)
{
}

Comment::Comment(XMLNode* parent, std::string_view text, InArena)
    : TextNode(parent, commentNodeName(), text, InArena{})
{
}

bool Comment::isKindOf(int kind) const
{
    return kind == COMMENT_NODE;
}

std::unique_ptr<XMLNode> Comment::clone(XMLNode* parent) const
{
    // The text goes over as a std::string; the InArena constructor would tie the copy to the bytes
    // of the source document.
    return std::make_unique<Comment>(parent, m_text.str());
}

void Comment::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkText(*this, m_text.view(), "a comment");
    // "--" ends a comment, so a comment may neither hold it nor end in '-'.
    if (m_text.view().find("--") != std::string_view::npos || (!m_text.view().empty() && m_text.view().back() == '-'))
        XMLFormatter::refuse(*this, "a comment holds '--' or ends in '-'.");
    formatter.beginNode();
    formatter.append("<!--");
    formatter.append(m_text.view());
    formatter.append("-->");
    formatter.lineEnd();
    formatter.endNode();
}

} // namespace AdvXMLParser
