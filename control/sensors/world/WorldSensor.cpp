/*
 * Turns a world sensor's XML element into a sensor with bounds and tells the factory which kinds
 * exist. Loading looks the element's type up in that factory, so the kinds must be registered
 * before the first load.
 */
#include "control/sensors/world/WorldSensor.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "control/sensors/world/SensorAbsoluteTime.h"
#include "control/sensors/world/SensorRelativeTime.h"

#include <charconv>
#include <string>

namespace {

// Decimal text as a float, whatever the locale; text that is no number
// reads as 0.
float readDecimal(const std::string& text)
{
    const std::string trimmed = trimmedCopy(text);
    float value = 0.0f;
    // from_chars skips no leading white space, hence the trimming. On text it cannot parse or a
    // number out of range it leaves value alone, so the 0 set above is what comes back.
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return value;
}

} // namespace

std::unique_ptr<WorldSensor> WorldSensor::load(const AdvXMLParser::Element& element)
{
    const std::string type = element.getAttribute("type").getValue();
    std::unique_ptr<WorldSensor> sensor = WorldSensorFactory::getInstance().create(type, nullptr, true);
    const AdvXMLParser::Element& scale = element.getElement("OutputScale");
    // A missing child comes back as a null element, not as an error, so it is tested before its
    // bounds are read.
    if (AdvXMLParser::XMLNode::isNull(scale))
        sensor->setBounds(kDefaultLower, kDefaultUpper);
    else
        sensor->setBounds(readDecimal(scale.getElement("Lower").getValue()),
                          readDecimal(scale.getElement("Upper").getValue()));
    return sensor;
}

void WorldSensor::registerKinds()
{
    recordBaseClass(getStaticTypeName<WorldSensor>(), getStaticTypeName<Sensor>());
    WorldSensorFactory& factory = WorldSensorFactory::getInstance();
    factory.registerClass<Sensors::SensorAbsoluteTime>(Sensors::SensorAbsoluteTime::kKindName);
    factory.registerClass<Sensors::SensorRelativeTime>(Sensors::SensorRelativeTime::kKindName);
}
