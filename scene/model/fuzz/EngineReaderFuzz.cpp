// Fuzz entry point of the engine settings reader: any bytes either load or
// raise the parser's or the reader's own errors; what loads saves, and the
// saved text loads again. Reading merges pairs of the same two materials, so
// a file holding several such pairs saves shorter once more; from then on
// saving and loading give the same text.
#include "base/core/errors/QXException.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/tests/EngineTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using enginetest::load;
using enginetest::render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::EngineData engine;
    try {
        load(engine, text);
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    std::string text1 = render(engine);
    std::string text2;
    std::string text3;
    try {
        QXData::EngineData second;
        load(second, text1);
        text2 = render(second);
        QXData::EngineData third;
        load(third, text2);
        text3 = render(third);
    } catch (...) {
        std::abort();
    }
    if (text3 != text2)
        std::abort();
    return 0;
}
