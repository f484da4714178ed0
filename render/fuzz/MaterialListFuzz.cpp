// Fuzz entry point of the material file reader: any bytes either load over
// the defaults or raise the readers' own errors, and what loads is written
// and read back unchanged.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "render/materials/MaterialList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MaterialList list;
    list.setDefaults();
    try {
        list.loadFromString(text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    if (list.getMaterials().size() < 80)
        std::abort(); // loading only adds or changes
    std::string saved;
    try {
        list.saveToString(saved, false);
    } catch (const QXException&) {
        return 0; // names or texts the format cannot carry are refused
    }
    MaterialList again;
    try {
        again.loadFromString(saved);
    } catch (...) {
        std::abort();
    }
    std::string resaved;
    again.saveToString(resaved, false);
    if (resaved != saved)
        std::abort();
    return 0;
}
