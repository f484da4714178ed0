/*
 * Holds what the stored sensor kinds share: creation from XML, the common attributes, and the
 * lifetime of the run-time sensor. incarnateAll has each record make its sensor and registers it
 * with the running character; releaseAll undoes the records' side afterwards. While a sensor is
 * held, script lookups on the record are passed to it.
 */
#include "scene/model/characters/SensorData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/SymbolSource.h"
#include "base/math/CompareHelpers.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"

namespace QXData {

namespace {

constexpr const char* kNameAttribute = "name";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kOutputScaleElement = "OutputScale";
constexpr const char* kLowerElement = "Lower";
constexpr const char* kUpperElement = "Upper";

} // namespace

// The run-time pointer and owner are not listed, so they start empty; the index is copied along
// with the stored fields.
SensorData::SensorData(const SensorData& other)
    : TransformNode(other),
      m_type(other.m_type),
      m_outputScale0(other.m_outputScale0),
      m_outputScale1(other.m_outputScale1),
      m_sensorIndex(other.m_sensorIndex)
{
}

SensorData::~SensorData() = default;

std::unique_ptr<SensorData> SensorData::createFromElement(AdvXMLParser::Element& element)
{
    std::unique_ptr<SensorData> record =
        ClassFactory<SensorData>::getInstance().create(element.getName(), nullptr, true);
    record->loadFromXMLElement(element);
    return record;
}

void SensorData::incarnateAll(CharacterData& character, Character& runtime)
{
    int sensorIndex = kFirstSensorIndex;
    // Two passes over the same map, so the compound sensors find the plain ones already made.
    for (bool compoundPass : {false, true}) {
        for (const auto& entry : character.getSensors()) {
            SensorData& record = *entry.second;
            if (record.isCompound() != compoundPass)
                continue;
            // The index advances only for records taken in this pass. Two plain sensors and one
            // compound get 1, 2 and 3, even if the compound's name sorts first.
            Sensor* sensor = record.incarnate(character, sensorIndex++);
            runtime.addSensor(entry.first, sensor);
        }
    }
}

void SensorData::releaseAll(CharacterData& character)
{
    for (const auto& entry : character.getSensors())
        entry.second->releaseRuntime();
}

void SensorData::reset()
{
    TransformNode::reset();
    m_type.clear();
    m_outputScale0 = kDefaultOutputScale0;
    m_outputScale1 = kDefaultOutputScale1;
    m_sensorIndex = 0;
}

void SensorData::releaseRuntime()
{
    // The plain pointer refers to the object the owner deletes, so both are dropped together and
    // getRuntimeSensor returns null afterwards.
    m_runtimeSensor = nullptr;
    m_runtimeOwner.reset();
}

void SensorData::compare(const SensorData& other, double tolerance) const
{
    // The casts are there because getName is not const; nothing is modified. The sensor index is
    // left out of the comparison, as it belongs to a run and not to the stored data.
    SensorData& self = const_cast<SensorData&>(*this);
    SensorData& that = const_cast<SensorData&>(other);
    compareStringsOrThrow(self.getName(), that.getName(), "m_name");
    compareStringsOrThrow(m_type, other.m_type, "m_type");
    compareFloatsOrThrow(m_outputScale0, other.m_outputScale0, tolerance, "m_outputScale0");
    compareFloatsOrThrow(m_outputScale1, other.m_outputScale1, tolerance, "m_outputScale1");
}

ExprParser::ValuePtr SensorData::getSymbol(const std::string& name)
{
    if (m_runtimeOwner)
        return m_runtimeOwner->getSymbol(name);
    ExprParser::ValuePtr none;
    none.makeNull();
    return none;
}

void SensorData::loadCommon(AdvXMLParser::Element& element)
{
    // Gives the defaults that stay when the element has no "OutputScale": a range of -1 to 1.
    reset();
    setName(element.getAttribute(kNameAttribute).getValue());
    m_type = element.getAttribute(kTypeAttribute).getValue();
    AdvXMLParser::Element& scale = element.getElement(kOutputScaleElement);
    if (!AdvXMLParser::XMLNode::isNull(scale)) {
        // A missing end reads as 0, as empty text does.
        m_outputScale0 = scale.getElement(kLowerElement).getFloatValue();
        m_outputScale1 = scale.getElement(kUpperElement).getFloatValue();
    }
}

void SensorData::saveCommon(AdvXMLParser::Element& element) const
{
    const std::string& name = const_cast<SensorData&>(*this).getName();
    if (!name.empty())
        element.addAttribute(kNameAttribute).setValue(name);
    if (!m_type.empty())
        element.addAttribute(kTypeAttribute).setValue(m_type);
    // The range is left out only when both ends equal the defaults exactly. A range of 0 to 1
    // writes both ends, since loading reads a missing one as 0 and not as its default.
    if (m_outputScale0 == kDefaultOutputScale0 && m_outputScale1 == kDefaultOutputScale1)
        return;
    AdvXMLParser::Element& scale = element.addElement(kOutputScaleElement);
    scale.addElement(kLowerElement).setFloatValue(m_outputScale0);
    scale.addElement(kUpperElement).setFloatValue(m_outputScale1);
}

void SensorData::adoptRuntimeSensor(Sensor* sensor, std::unique_ptr<SymbolSource>&& owner)
{
    // The move deletes the sensor held before, so the old pointer is stale until the next line
    // replaces it.
    m_runtimeOwner = std::move(owner);
    m_runtimeSensor = sensor;
}

} // namespace QXData
