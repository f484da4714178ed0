// Fuzz entry point of the collision model and fluid object readers: every
// "CollisionSurface" and "FluidObject" element of any bytes that parse either
// loads or raises the node reader's own errors, and what loaded saves,
// parses and loads again.
#include "base/core/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNode.h"
#include "scene/nodes/CollisionModelData.h"
#include "scene/nodes/FluidObjectData.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

template <typename Model>
void check(AdvXMLParser::Element& element, const char* kind)
{
    Model model;
    try {
        model.loadFromXMLElement(element);
    } catch (const QXException&) {
        return;
    }
    AdvXMLParser::Document document("MetaBody");
    model.saveToXMLElement(document.getRootElement());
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
    Model reread;
    reread.loadFromXMLElement(written);
}

template <typename Model>
void checkAll(AdvXMLParser::Element& root, const char* kind)
{
    if (root.getName() == kind)
        check<Model>(root, kind);
    for (int i = 0;; ++i) {
        AdvXMLParser::Element& element = root.getElement(kind, i);
        if (AdvXMLParser::XMLNode::isNull(element))
            break;
        check<Model>(element, kind);
    }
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
    checkAll<QXData::CollisionModelData>(root, "CollisionSurface");
    checkAll<QXData::FluidObjectData>(root, "FluidObject");
    return 0;
}
