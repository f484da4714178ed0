#pragma once

#include <memory>

class SymbolSource;
namespace AdvXMLParser {
class Element;
}

// How the World reads the "WorldSensor" children of its element: the
// character control library, where the sensors live, installs the reader
// when it registers its classes; until then there is none.
class WorldSensorReader {
public:
    virtual ~WorldSensorReader() = default;

    // The sensor one "WorldSensor" element describes, owned by the caller,
    // who keeps it under the element's "name". Throws
    // UnregisteredTypeException for a "type" no sensor kind has.
    virtual std::unique_ptr<SymbolSource> load(const AdvXMLParser::Element& element) = 0;

    // The installed reader, or null while none is installed.
    static WorldSensorReader* getInstance();
    static void setInstance(WorldSensorReader* reader);
};
