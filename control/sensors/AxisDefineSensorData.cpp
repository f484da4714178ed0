/*
 * Keeps the name pairs of an axis sensor, reads and writes them as XML and gives them to the
 * running sensor. Loading fills the list in element order and saving writes it in that order. The
 * pairs are resolved only in incarnate, once the base class has made the sensor.
 */
#include "control/sensors/AxisDefineSensorData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "control/sensors/AxisSensor.h"

namespace QXData {

namespace {

constexpr const char* nameAttribute = "name";
constexpr const char* typeAttribute = "type";
constexpr const char* metaBodyAttribute = "metaBody";
constexpr const char* pairsElement = "Pairs";
constexpr const char* pairElement = "Pair";
constexpr const char* fromAttribute = "string0";
constexpr const char* toAttribute = "string1";

} // namespace

Sensor* AxisDefineSensorData::incarnate(CharacterData& character, int sensorIndex)
{
    Sensor* made = MetaBodySensorData::incarnate(character, sensorIndex);
    // A sensor of another type, or none, fails the cast and is returned as the base class gave it.
    if (auto* axis = dynamic_cast<Sensors::AxisSensor*>(made))
        axis->resolvePairs(m_pairs);
    return made;
}

void AxisDefineSensorData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    MetaBodySensorData::loadFromXMLElement(element);
    // Clearing comes before the check for a missing Pairs element, so a reload without one leaves
    // no old pairs behind.
    m_pairs.clear();
    AdvXMLParser::Element& pairs = element.getElement(pairsElement);
    if (AdvXMLParser::XMLNode::isNull(pairs))
        return;
    for (AdvXMLParser::ElementIterator it(pairs); !it.atEnd(); ++it)
        m_pairs.emplace_back(it->getAttribute(fromAttribute).getValue(), it->getAttribute(toAttribute).getValue());
}

AdvXMLParser::Element& AxisDefineSensorData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    // The whole element is written here without the base class. An empty name or type is left out,
    // while metaBody and Pairs are written even when empty.
    AdvXMLParser::Element& element = parent.addElement(elementName);
    if (!getName().empty())
        element.addAttribute(nameAttribute).setValue(getName());
    if (!m_type.empty())
        element.addAttribute(typeAttribute).setValue(m_type);
    element.addAttribute(metaBodyAttribute).setValue(m_metaBodyName);
    AdvXMLParser::Element& pairs = element.addElement(pairsElement);
    for (const auto& pair : m_pairs) {
        AdvXMLParser::Element& entry = pairs.addElement(pairElement);
        entry.addAttribute(fromAttribute).setValue(pair.first);
        entry.addAttribute(toAttribute).setValue(pair.second);
    }
    return element;
}

} // namespace QXData
