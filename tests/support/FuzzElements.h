#pragma once

#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNode.h"

#include <cstdlib>
#include <memory>
#include <string>

// Helpers of the fuzz entry points of element readers: find the elements of
// one kind in any parsed bytes, and check that what a reader wrote parses and
// reads again. A broken promise aborts, which the fuzzer reports.
namespace fuzzsupport {

// The parsed text, or null when it is not XML.
inline std::unique_ptr<AdvXMLParser::Document> parseOrNull(const std::string& text)
{
    try {
        return AdvXMLParser::Parser().parse(text);
    } catch (const AdvXMLParser::ParsingException&) {
        return nullptr;
    }
}

// Calls visit with the root when it is of the kind, then with each child of
// the root of that kind.
template <typename Visit>
void forEachElementOfKind(AdvXMLParser::Element& root, const char* kind, Visit&& visit)
{
    if (root.getName() == kind)
        visit(root);
    for (int i = 0;; ++i) {
        AdvXMLParser::Element& element = root.getElement(kind, i);
        if (AdvXMLParser::XMLNode::isNull(element))
            break;
        visit(element);
    }
}

// What a reader wrote into the document parses again and holds an element
// of the kind below its root; the parsed document is returned.
inline std::unique_ptr<AdvXMLParser::Document> reparseWritten(const AdvXMLParser::Document& written,
                                                               const char* kind)
{
    std::string text;
    XMLFormatter formatter(text);
    written.write(formatter);
    std::unique_ptr<AdvXMLParser::Document> again;
    try {
        again = AdvXMLParser::Parser().parse(text);
    } catch (...) {
        std::abort();
    }
    if (AdvXMLParser::XMLNode::isNull(again->getRootElement().getElement(kind)))
        std::abort();
    return again;
}

// A scene node of the element's kind either reads the element or raises the
// node reader's own errors; a copy of what it read saves, parses and reads
// again.
template <typename Node>
void checkNodeRoundTrip(AdvXMLParser::Element& element, const char* kind)
{
    Node node;
    try {
        node.loadFromXMLElement(element);
    } catch (const QXException&) {
        return;
    }
    Node copy(node);
    AdvXMLParser::Document document("Container");
    copy.saveToXMLElement(document.getRootElement());
    std::unique_ptr<AdvXMLParser::Document> again = reparseWritten(document, kind);
    Node reread;
    reread.loadFromXMLElement(again->getRootElement().getElement(kind));
}

} // namespace fuzzsupport
