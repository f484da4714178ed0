/*
 * Parses a text into a document it owns, lets an optional check reject it, and keeps a pointer to
 * one element inside for callers. Saving renders the whole document, not just that element.
 */
#include "base/core/persist/XMLDocumentLoader.h"

#include "base/core/persist/FiniteNumbers.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <cstring>
#include <utility>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

XMLDocumentLoader::XMLDocumentLoader(Numbers numbers)
    : XMLDocumentLoader(numbers == Numbers::FiniteOnly ? Check(refuseNonFiniteNumbers) : Check())
{
}

XMLDocumentLoader::XMLDocumentLoader(Check check)
    : m_check(std::move(check))
    , m_current(&XMLNode::nullElement())
{
}

// Defaulted here, where Document is a complete type, as the unique_ptr member needs in order to
// delete it.
XMLDocumentLoader::~XMLDocumentLoader() = default;

bool XMLDocumentLoader::loadFromString(const char* text, const char* elementName, size_t length)
{
    if (length == 0)
        length = std::strlen(text);
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text, length);
    // Runs while the new document is still local, so a throw leaves the earlier document and
    // current element in place.
    if (m_check)
        m_check(document->getRootElement());
    m_document = std::move(document);
    Element& root = m_document->getRootElement();
    Element& current = elementName && !XMLNode::isNull(root) ? root.getOrAddElement(elementName, 0) : root;
    m_current = XMLNode::isNull(current) ? &XMLNode::nullElement() : &current;
    return true;
}

void XMLDocumentLoader::loadFromElement(Element&)
{
}

void XMLDocumentLoader::saveToString(std::string& output, bool)
{
    if (!m_document)
        return;
    XMLFormatter formatter(output, isCompact() ? "" : "  ", 0);
    m_document->write(formatter);
}
