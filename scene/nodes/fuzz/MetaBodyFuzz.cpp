// Fuzz entry point of the body part reader: every "MetaBody" element of any
// bytes that parse either loads or raises the node reader's own errors, and
// what loaded saves, parses and loads again.
#include "base/core/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNode.h"
#include "scene/nodes/MetaBodyData.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* kind = "MetaBody";

void check(AdvXMLParser::Element& element)
{
    QXData::MetaBodyData body;
    try {
        body.loadFromXMLElement(element);
    } catch (const QXException&) {
        return;
    }
    QXData::MetaBodyData copy(body);
    AdvXMLParser::Document document("MetaBodies");
    copy.saveToXMLElement(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    std::unique_ptr<AdvXMLParser::Document> again;
    try {
        again = AdvXMLParser::Parser().parse(text);
    } catch (...) {
        std::abort();
    }
    AdvXMLParser::Element& written = again->getRootElement().getElement(kind);
    if (AdvXMLParser::XMLNode::isNull(written))
        std::abort();
    QXData::MetaBodyData reread;
    reread.loadFromXMLElement(written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<AdvXMLParser::Document> document;
    try {
        AdvXMLParser::Parser parser;
        document = parser.parse(text);
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    AdvXMLParser::Element& root = document->getRootElement();
    if (root.getName() == kind)
        check(root);
    for (int i = 0;; ++i) {
        AdvXMLParser::Element& element = root.getElement(kind, i);
        if (AdvXMLParser::XMLNode::isNull(element))
            break;
        check(element);
    }
    return 0;
}
