#include "base/core/xml/Text.h"

#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

namespace {

// Whether collapsing would change the text: a whitespace byte other than a
// blank, or two whitespace bytes in a row.
bool needsCollapse(std::string_view text)
{
    bool afterWhitespace = false;
    for (char c : text) {
        const bool whitespace = isXMLWhitespace(c);
        if (whitespace && (c != ' ' || afterWhitespace))
            return true;
        afterWhitespace = whitespace;
    }
    return false;
}

} // namespace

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
    // Written for every attribute value of a document, so the common case
    // (nothing to refuse, nothing to collapse) builds no string of its own.
    const std::string_view text = m_text.view();
    if (!XMLFormatter::canCarry(text)) {
        const bool inAttribute = getParent() && getParent()->isKindOf(ATTRIBUTE_NODE);
        XMLFormatter::checkText(*this, text,
                                inAttribute ? "the value of its attribute '" + getParent()->getName() + "'"
                                            : std::string("its text"));
    }
    if (formatter.isVerbatim() || !needsCollapse(text))
        formatter.appendEscaped(text);
    else
        formatter.appendEscaped(collapseWhitespace(text));
}

} // namespace AdvXMLParser
