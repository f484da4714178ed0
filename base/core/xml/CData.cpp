#include "base/core/xml/CData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLFormatter.h"

#include <utility>

namespace AdvXMLParser {

CData::CData(std::string text)
    : CData(&nullElement(), std::move(text))
{
}

CData::CData(XMLNode* parent, std::string text)
    : XMLNode(parent, "#cdata-section")
    , m_text(std::move(text))
{
}

std::string CData::getRawValue() const
{
    return m_text;
}

std::string CData::getValue() const
{
    return m_text;
}

bool CData::isKindOf(int kind) const
{
    return kind == CDATA_SECTION_NODE;
}

std::unique_ptr<XMLNode> CData::clone(XMLNode* parent) const
{
    return std::make_unique<CData>(parent, m_text);
}

void CData::write(XMLFormatter& formatter) const
{
    XMLFormatter::checkText(*this, m_text, "a CDATA section");
    if (m_text.find("]]>") != std::string::npos)
        XMLFormatter::refuse(*this, "a CDATA section holds ']]>'.");
    formatter.beginNode();
    formatter.append("<![CDATA[");
    formatter.append(m_text);
    formatter.append("]]>");
    formatter.lineEnd();
    formatter.endNode();
}

} // namespace AdvXMLParser
