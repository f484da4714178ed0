// Fuzz entry point of the renderer's user settings reader, with the viewport
// manager's "Cameras" and the viewport input's "Input" read by their owners:
// any bytes either load or raise the readers' own errors, what loads is
// written and always reads back, and the "Input" element is written again
// unchanged. (The built-in cameras' records take their look-at points' w
// from a load, so the whole text is not compared.)
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "render/renderer/InputSettings.h"
#include "render/renderer/RenderProperties.h"
#include "render/renderer/ViewportManagerSettings.h"
#include "runtime/NullRenderer.h"
#include "tools/Input.h"
#include "tools/viewports/ViewportManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The settings with the owners of their two delegated elements.
struct SettingsUnderTest {
    SettingsUnderTest()
    {
        viewports.resetDefaults();
        properties.viewportManager = &cameras;
        properties.input = &inputSettings;
    }

    ViewportManager viewports;
    Input input{NullRenderer::getInstance(), viewports};
    ViewportManagerSettings cameras{viewports};
    InputSettings inputSettings{input};
    RenderProperties properties;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SettingsUnderTest first;
    try {
        first.properties.loadFromString(text.c_str(), nullptr, text.size());
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::string saved;
    try {
        first.properties.saveToString(saved, false);
    } catch (const QXException&) {
        return 0; // names or texts the format cannot carry are refused
    }
    SettingsUnderTest second;
    try {
        second.properties.loadFromString(saved.c_str(), nullptr, saved.size());
    } catch (...) {
        std::abort(); // what was written must read back
    }
    std::string resaved;
    second.properties.saveToString(resaved, false);
    const std::size_t input = saved.rfind("<Input");
    const std::size_t reinput = resaved.rfind("<Input");
    if (input == std::string::npos || reinput == std::string::npos
        || saved.compare(input, std::string::npos, resaved, reinput, std::string::npos) != 0)
        std::abort();
    return 0;
}
