#include "base/core/xml/Text.h"

#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

Text::Text(XMLNode* parent, std::string text)
    : XMLNode(parent, "#text")
    , m_text(std::move(text))
{
}

std::string Text::getRawValue() const
{
    return m_text;
}

std::string Text::getValue() const
{
    return m_text;
}

bool Text::isKindOf(int kind) const
{
    return kind == TEXT_NODE;
}

std::unique_ptr<XMLNode> Text::clone(XMLNode* parent) const
{
    return std::make_unique<Text>(parent, m_text);
}

void Text::write(XMLFormatter& formatter) const
{
    const bool inAttribute = getParent() && getParent()->isKindOf(ATTRIBUTE_NODE);
    std::string what = inAttribute ? "the value of its attribute '" + getParent()->getName() + "'" : "its text";
    XMLFormatter::checkText(*this, m_text, what);
    if (formatter.isVerbatim())
        formatter.appendEscaped(m_text);
    else
        formatter.appendEscaped(collapseWhitespace(m_text));
}

} // namespace AdvXMLParser
