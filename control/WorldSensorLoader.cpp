/*
 * Passes the element to WorldSensor::load and gives the caller the resulting sensor.
 */
#include "control/WorldSensorLoader.h"

#include "control/WorldSensor.h"

std::unique_ptr<SymbolSource> WorldSensorLoader::load(const AdvXMLParser::Element& element)
{
    return WorldSensor::load(element);
}
