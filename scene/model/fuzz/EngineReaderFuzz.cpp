// Fuzz entry point of the engine settings reader: any bytes either load or
// raise the parser's or the reader's own errors; what loads saves, and the
// saved text loads again. Reading merges pairs of the same two materials, so
// a file holding several such pairs saves shorter once more; from then on
// saving and loading give the same text.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/document/EngineData.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string saved(const QXData::EngineData& engine)
{
    AdvXMLParser::Document document("Engine");
    engine.saveToXML(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

void load(QXData::EngineData& engine, const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    engine.loadFromXML(document->getRootElement());
}

} // namespace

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
    std::string text1 = saved(engine);
    std::string text2;
    std::string text3;
    try {
        QXData::EngineData second;
        load(second, text1);
        text2 = saved(second);
        QXData::EngineData third;
        load(third, text2);
        text3 = saved(third);
    } catch (...) {
        std::abort();
    }
    if (text3 != text2)
        std::abort();
    return 0;
}
