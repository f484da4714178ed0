// Fuzz entry point of the video plane element: any bytes either parse and
// load or raise the parser's error; loading opens no movie, and what loads
// saves to text that loads and saves to the same text again.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "tools/cameras/VideoPlaneData.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The plane's element on its own, as the camera element holds it.
std::string savedVideoPlaneText(const QXData::VideoPlaneData& plane)
{
    AdvXMLParser::Document document("Camera");
    plane.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, std::nullopt, XMLFormatter::COMPACT);
    document.getRootElement().getElement(QXData::VideoPlaneData::kElementName).write(formatter);
    return text;
}

std::string reloadedVideoPlaneText(const std::string& text)
{
    const auto document = AdvXMLParser::Parser().parse(text.c_str(), text.size());
    QXData::VideoPlaneData plane;
    plane.loadFromXML(document->getRootElement());
    if (plane.hasMovie())
        std::abort();
    return savedVideoPlaneText(plane);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string saved;
    try {
        saved = reloadedVideoPlaneText(text);
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    } catch (const QXException&) {
        return 0; // a file name the format cannot carry is refused when writing
    }
    try {
        if (reloadedVideoPlaneText(saved) != saved)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
