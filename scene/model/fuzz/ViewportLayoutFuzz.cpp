// Fuzz entry point of the scene's viewport layout reader: any bytes either
// load or raise the parser's or the reader's own errors, and a refused
// element leaves the layout as it was. What loads saves, and the saved text
// loads again to the same text.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/document/ViewportLayout.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string saved(const ViewportLayout& layout)
{
    AdvXMLParser::Document document("Scene");
    layout.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

void load(ViewportLayout& layout, const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    layout.loadFromXML(document->getRootElement().getElement(ViewportLayout::kElementName));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ViewportLayout layout;
    layout.activeView = 3;
    layout.cameraNames[0] = "kept";
    const std::string before = saved(layout);
    try {
        load(layout, text);
    } catch (const QXException&) {
        if (saved(layout) != before)
            std::abort();
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string text1 = saved(layout);
    try {
        ViewportLayout second;
        load(second, text1);
        if (saved(second) != text1)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
