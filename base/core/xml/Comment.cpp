#include "base/core/xml/Comment.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Comment::Comment(std::string text)
    : Comment(&nullElement(), std::move(text))
{
}

Comment::Comment(XMLNode* parent, std::string text)
    : XMLNode(parent, "#comment")
    , m_text(std::move(text))
{
}

std::string Comment::getRawValue() const
{
    return m_text;
}

std::string Comment::getValue() const
{
    return m_text;
}

bool Comment::isKindOf(int kind) const
{
    return kind == COMMENT_NODE;
}

std::unique_ptr<XMLNode> Comment::clone(XMLNode* parent) const
{
    return std::make_unique<Comment>(parent, m_text);
}

void Comment::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkText(*this, m_text, "a comment");
    // "--" ends a comment, so a comment may neither hold it nor end in '-'.
    if (m_text.find("--") != std::string::npos || (!m_text.empty() && m_text.back() == '-'))
        XMLFormatter::refuse(*this, "a comment holds '--' or ends in '-'.");
    formatter.beginNode();
    formatter.append("<!--");
    formatter.append(m_text);
    formatter.append("-->");
    formatter.lineEnd();
    formatter.endNode();
}

} // namespace AdvXMLParser
