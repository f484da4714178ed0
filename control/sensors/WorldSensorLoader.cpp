/*
 * Passes the element on to WorldSensor's static loader and returns its result.
 */
#include "control/sensors/WorldSensorLoader.h"

#include "control/sensors/WorldSensor.h"

std::unique_ptr<SymbolSource> WorldSensorLoader::load(const AdvXMLParser::Element& element)
{
    return WorldSensor::load(element);
}
