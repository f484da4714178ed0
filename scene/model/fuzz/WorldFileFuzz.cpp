// Fuzz entry point of the World file reader: any bytes either load sensors
// and variables into the World or raise the parser's or the reader's own
// errors, and the World then steps down and goes without a leak. A file that
// fails part-way keeps what was read before the failure until the World
// goes; the state says loaded only after a whole read.
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ParsingException.h"
#include "scene/model/document/World.h"
#include "scene/model/services/WorldSensorReader.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The control library's reader stands in: a sensor per element, named by
// its "type".
class NamingReader : public WorldSensorReader {
public:
    std::unique_ptr<SymbolSource> load(const AdvXMLParser::Element& element) override
    {
        return std::make_unique<worldtest::NamedSource>(element.getAttribute("type").getValue());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    worldtest::registerOnce();
    NamingReader reader;
    WorldSensorReader::setInstance(&reader);
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        World world;
        try {
            world.loadFromString(text);
        } catch (const QXException&) {
        } catch (const AdvXMLParser::ParsingException&) {
        }
        if (world.getSimulationState() != World::EMPTY && world.getSimulationState() != World::LOADED)
            std::abort();
        world.setSimulationState(World::EMPTY);
    }
    WorldSensorReader::setInstance(nullptr);
    return 0;
}
