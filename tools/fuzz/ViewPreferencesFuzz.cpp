// Fuzz entry point of the view preferences reader: any bytes either load or
// raise the reader's own errors, and what loads reads back unchanged from
// what it writes.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "tools/viewports/ViewManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ViewManager manager;
    try {
        manager.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::string written;
    manager.saveToString(written, true);
    ViewManager again;
    again.setAllRenderableTypesVisible(false);
    again.loadFromString(written);
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        if (again.isRenderableTypeVisible(type) != manager.isRenderableTypeVisible(type))
            std::abort();
    return 0;
}
