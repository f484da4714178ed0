/*
 * Turns a stored record into a running compound sensor and moves the record to and from XML.
 * Loading keeps the inputs and the reference body as names; incarnate() resolves them against the
 * character, which requires the input sensors to have been incarnated first. What cannot be
 * resolved is gathered and reported in one line rather than stopping the work.
 */
#include "control/sensors/compound/CompoundSensorData.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/ElementIterator.h"
#include "control/sensors/compound/CompoundSensor.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/NodeRename.h"

namespace QXData {

namespace {

constexpr const char* kMetaBodyAttribute = "metaBody";
constexpr const char* kInputsElement = "Inputs";
constexpr const char* kInputElement = "Sensor";

} // namespace

Sensor* CompoundSensorData::incarnate(CharacterData& character, int sensorIndex)
{
    std::vector<std::string> missing;
    MetaBodyData* reference = nullptr;
    if (!m_metaBodyName.empty()) {
        reference = character.findMetaBody(m_metaBodyName);
        if (!reference)
            missing.push_back("reference body \"" + m_metaBodyName + "\"");
    }
    // Made without a source object, so bounds, reference body and inputs are filled in from the
    // record below.
    std::unique_ptr<CompoundSensor> made = ClassFactory<CompoundSensor>::getInstance().create(m_type, nullptr, true);
    made->setBounds(m_outputScale0, m_outputScale1);
    made->setReferenceBody(reference);
    // Inputs keep the record's order because kinds address them by index. A missing one leaves no
    // gap: without the first of two names, the second becomes input 0.
    for (const std::string& name : m_inputNames) {
        SensorData* input = character.findSensor(name);
        if (input && input->getRuntimeSensor())
            made->addInput(input->getRuntimeSensor());
        else
            missing.push_back("input \"" + name + "\"");
    }
    if (!missing.empty()) {
        std::string line = "Compound sensor \"" + getName() + "\" is missing ";
        for (size_t i = 0; i < missing.size(); ++i)
            line += (i ? ", " : "") + missing[i];
        printConsoleLine(line);
    }
    m_sensorIndex = sensorIndex;
    // Read before the move, after which made may be empty.
    Sensor* sensor = made.get();
    adoptRuntimeSensor(sensor, std::move(made));
    return sensor;
}

void CompoundSensorData::followRename(const NodeRename& rename)
{
    // The name refers to a body part, so renames of other node types must not touch it.
    if (dynamic_cast<const MetaBodyData*>(&rename.getNode()))
        rename.followPlain(m_metaBodyName);
}

void CompoundSensorData::reset()
{
    SensorData::reset();
    m_inputNames.clear();
    m_metaBodyName.clear();
}

void CompoundSensorData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    loadCommon(element);
    m_metaBodyName = element.getAttribute(kMetaBodyAttribute).getValue();
    AdvXMLParser::Element& inputs = element.getElement(kInputsElement);
    // An absent element comes back as a null node rather than a null pointer, and this record then
    // adds no inputs.
    if (AdvXMLParser::XMLNode::isNull(inputs))
        return;
    for (AdvXMLParser::ElementIterator it(inputs); !it.atEnd(); ++it) {
        if (it->getName() == kInputElement)
            m_inputNames.push_back(it->getValue());
    }
}

AdvXMLParser::Element& CompoundSensorData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kElementName);
    saveCommon(element);
    AdvXMLParser::Element& inputs = element.addElement(kInputsElement);
    element.addAttribute(kMetaBodyAttribute).setValue(m_metaBodyName);
    for (const std::string& name : m_inputNames)
        inputs.addElement(kInputElement).setValue(name);
    return element;
}

std::string CompoundSensorData::getClassName()
{
    const std::string* className = ClassFactory<CompoundSensor>::getInstance().findClassName(m_type);
    return className ? *className : std::string();
}

int CompoundSensorData::getTypeToken(int)
{
    // Looked up once and kept, whatever token is passed in.
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
