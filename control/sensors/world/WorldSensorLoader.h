#pragma once

#include "scene/model/services/WorldSensorReader.h"

// Reads the World's "WorldSensor" elements through WorldSensor::load.
class WorldSensorLoader : public WorldSensorReader {
public:
    std::unique_ptr<SymbolSource> load(const AdvXMLParser::Element& element) override;
};
