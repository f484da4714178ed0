/*
 * Forwards the element to WorldSensor::load and hands ownership of the sensor on as a
 * SymbolSource.
 */
#include "control/sensors/world/WorldSensorLoader.h"

#include "control/sensors/world/WorldSensor.h"

std::unique_ptr<SymbolSource> WorldSensorLoader::load(const AdvXMLParser::Element& element)
{
    return WorldSensor::load(element);
}
