// Fuzz entry point of the rig-file reader: any bytes either load a rig tree
// or raise the reader's own errors; what loads saves, and the saved tree
// loads again to the same text.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/xml/XMLFormatter.h"
#include "scene/model/rigs/RigFileReader.h"
#include "scene/model/rigs/RigRoot.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The root as a document of its own: "Character" holding its "Skeleton".
std::string saved(QXData::RigRoot& root)
{
    AdvXMLParser::Document document("Character");
    root.saveToXMLElement(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

// Reads the "Skeleton" that saved() wrote.
void reload(QXData::RigRoot& root, const std::string& text)
{
    QXData::RigFileReader(root).loadFromString(text.c_str(), "Skeleton", text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nodetest::registerOnce();
    nodetest::FakeWorld world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::RigRoot root;
    try {
        QXData::RigFileReader(root).loadFromString(text.c_str(), nullptr, text.size());
    } catch (const QXException&) {
        return 0;
    } catch (const AdvXMLParser::ParsingException&) {
        return 0;
    }
    const std::string first = saved(root);
    QXData::RigRoot again;
    try {
        reload(again, first);
    } catch (...) {
        std::abort();
    }
    if (saved(again) != first)
        std::abort();
    return 0;
}
