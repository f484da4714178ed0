// Fuzz entry point of the scene camera's element: any bytes either parse and
// load or raise the parser's or the node's error; loading opens no movie and
// makes no viewport camera, and what loads saves to text that loads and
// saves to the same text again.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "tools/cameras/CameraData.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::string reloadedCameraText(const std::string& text)
{
    const auto document = AdvXMLParser::Parser().parse(text.c_str(), text.size());
    QXData::CameraData camera;
    camera.loadFromXMLElement(document->getRootElement());
    if (camera.getVideoPlane().hasMovie() || camera.getViewportCamera())
        std::abort();
    AdvXMLParser::Document saved("Scene");
    std::string out;
    XMLFormatter formatter(out, std::nullopt, XMLFormatter::COMPACT);
    camera.saveToXMLElement(saved.getRootElement()).write(formatter);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string saved;
    try {
        saved = reloadedCameraText(text);
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    } catch (const QXException&) {
        return 0; // a malformed transform, an unknown child node, a name the format cannot carry
    }
    try {
        if (reloadedCameraText(saved) != saved)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
