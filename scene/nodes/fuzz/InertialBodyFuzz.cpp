// Fuzz entry point of the inertial body reader: every "InertialBody" element
// of any bytes that parse loads without failing, and what it saved parses and
// loads again. (Decimal text may round tiny values to zero, which a writer
// then leaves out, so the second text need not equal the first.)
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNode.h"
#include "scene/nodes/InertialBodyData.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string saved(const QXData::InertialBodyData& body)
{
    AdvXMLParser::Document document("MetaBody");
    body.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    return text;
}

void check(const AdvXMLParser::Element& element)
{
    QXData::InertialBodyData body;
    body.loadFromXML(element);
    const std::string first = saved(body);
    AdvXMLParser::Parser parser;
    std::unique_ptr<AdvXMLParser::Document> again;
    try {
        again = parser.parse(first);
    } catch (...) {
        std::abort();
    }
    const AdvXMLParser::Element& written = again->getRootElement().getElement("InertialBody");
    if (AdvXMLParser::XMLNode::isNull(written))
        std::abort();
    QXData::InertialBodyData reread;
    reread.loadFromXML(written);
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
    const AdvXMLParser::Element& root = document->getRootElement();
    if (root.getName() == "InertialBody")
        check(root);
    for (int i = 0;; ++i) {
        const AdvXMLParser::Element& element = root.getElement("InertialBody", i);
        if (AdvXMLParser::XMLNode::isNull(element))
            break;
        check(element);
    }
    return 0;
}
