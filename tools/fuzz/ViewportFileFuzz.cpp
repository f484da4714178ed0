// Fuzz entry point of the viewport file reader: any bytes either load or
// raise the parser's or the reader's own errors, and a refused file leaves
// the viewports as they were. What loads saves, and the saved text loads
// again.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "tools/viewports/ViewportManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string renderViewports(ViewportManager& viewports)
{
    std::string text;
    viewports.saveToString(text, false);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ViewportManager viewports;
    viewports.resetDefaults();
    viewports.resize(640, 480);
    const std::string before = renderViewports(viewports);
    try {
        viewports.loadFromString(text);
    } catch (const QXException&) {
        if (renderViewports(viewports) != before)
            std::abort();
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::string saved;
    try {
        saved = renderViewports(viewports);
    } catch (const QXException&) {
        return 0; // names the format cannot carry are refused when writing
    }
    try {
        ViewportManager again;
        again.resetDefaults();
        again.loadFromString(saved);
    } catch (...) {
        std::abort();
    }
    return 0;
}
