#include "base/core/xml/Text.h"

#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Text::Text(XMLNode* parent, std::string text)
    : TextNode(parent, nodeName(), text)
{
}

bool Text::isKindOf(int kind) const
{
    return kind == TEXT_NODE;
}

std::unique_ptr<XMLNode> Text::clone(XMLNode* parent) const
{
    return std::make_unique<Text>(parent, m_text.str());
}

void Text::write(XMLFormatter& formatter) const
{
    const bool inAttribute = getParent() && getParent()->isKindOf(ATTRIBUTE_NODE);
    std::string what = inAttribute ? "the value of its attribute '" + getParent()->getName() + "'" : "its text";
    XMLFormatter::checkText(*this, m_text.view(), what);
    if (formatter.isVerbatim())
        formatter.appendEscaped(m_text.view());
    else
        formatter.appendEscaped(collapseWhitespace(m_text.view()));
}

} // namespace AdvXMLParser
