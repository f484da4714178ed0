// Fuzz entry point of the scene's viewport layout reader: any bytes either
// load or raise the parser's or the reader's own errors, and a refused
// element leaves the layout as it was. What loads saves, and the saved text
// loads again to the same text.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/model/document/tests/ViewportLayoutTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using viewporttest::load;
using viewporttest::render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ViewportLayout layout;
    layout.activeView = 3;
    layout.cameraNames[0] = "kept";
    const std::string before = render(layout);
    try {
        load(layout, text);
    } catch (const QXException&) {
        if (render(layout) != before)
            std::abort();
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string text1 = render(layout);
    try {
        ViewportLayout second;
        load(second, text1);
        if (render(second) != text1)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
