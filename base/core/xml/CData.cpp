/*
 * Keeps the text of a CDATA section in a TextNode and writes it back unescaped between the
 * section's delimiters, so write() must first rule out text that the form cannot hold.
 */
#include "base/core/xml/CData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

CData::CData(std::string text)
    : CData(&nullElement(), std::move(text))
{
}

namespace {

const std::string* cdataNodeName()
{
    // Made once and not freed, so the pointer stays good for nodes destroyed late in program exit.
    static const std::string* const kName = new std::string("#cdata-section");
    return kName;
}

} // namespace

CData::CData(XMLNode* parent, std::string text)
    : TextNode(parent, cdataNodeName(), text)
{
}

CData::CData(XMLNode* parent, std::string_view text, InArena)
    : TextNode(parent, cdataNodeName(), text, InArena{})
{
}

bool CData::isKindOf(int kind) const
{
    return kind == CDATA_SECTION_NODE;
}

std::unique_ptr<XMLNode> CData::clone(XMLNode* parent) const
{
    return std::make_unique<CData>(parent, m_text.str());
}

void CData::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkText(*this, m_text.view(), "a CDATA section");
    // The first "]]>" ends a section, so "a]]>b" would read back as "a" with a loose "b" after it.
    if (m_text.view().find("]]>") != std::string_view::npos)
        XMLFormatter::refuse(*this, "a CDATA section holds ']]>'.");
    formatter.beginNode();
    formatter.append("<![CDATA[");
    formatter.append(m_text.view());
    formatter.append("]]>");
    formatter.lineEnd();
    formatter.endNode();
}

} // namespace AdvXMLParser
