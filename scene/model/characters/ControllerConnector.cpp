#include "scene/model/characters/ControllerConnector.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"

using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;

namespace {

constexpr const char* inputsName = "Inputs";
constexpr const char* sensorName = "Sensor";
constexpr const char* outputsName = "Outputs";
constexpr const char* outputName = "Output";
constexpr const char* effectorAttribute = "effector";
constexpr const char* externalNameAttribute = "externalName";
constexpr const char* scaleName = "Scale";
constexpr const char* lowerAttribute = "lower";
constexpr const char* upperAttribute = "upper";

} // namespace

void ControllerConnector::clear()
{
    m_inputSensorNames.clear();
    m_outputs.clear();
}

Element& ControllerConnector::save(Element& parent) const
{
    Element& element = parent.addElement(elementName);
    Element& inputs = element.addElement(inputsName);
    for (const std::string& name : m_inputSensorNames)
        inputs.addElement(sensorName).setValue(name);
    Element& outputs = element.addElement(outputsName);
    for (const Output& output : m_outputs) {
        Element& written = outputs.addElement(outputName);
        written.addAttribute(effectorAttribute).setValue(output.effectorName);
        if (!output.externalName.empty())
            written.addAttribute(externalNameAttribute).setValue(output.externalName);
        if (output.lower != defaultLower || output.upper != defaultUpper) {
            Element& scale = written.addElement(scaleName);
            scale.addAttribute(lowerAttribute).setDoubleValue(output.lower);
            scale.addAttribute(upperAttribute).setDoubleValue(output.upper);
        }
    }
    return element;
}

void ControllerConnector::load(const Element& element)
{
    clear();
    // A missing child is the null element, which has no children.
    for (ElementIterator it(element.getElement(inputsName)); !it.atEnd(); ++it) {
        if (it->getName() == sensorName)
            m_inputSensorNames.push_back(it->getValue());
    }
    for (ElementIterator it(element.getElement(outputsName)); !it.atEnd(); ++it) {
        if (it->getName() != outputName)
            continue;
        Output output;
        output.effectorName = it->getAttribute(effectorAttribute).getValue();
        output.externalName = it->getAttribute(externalNameAttribute).getValue();
        const Element& scale = it->getElement(scaleName);
        if (!AdvXMLParser::XMLNode::isNull(scale)) {
            output.lower = scale.getAttribute(lowerAttribute).getDoubleValue();
            output.upper = scale.getAttribute(upperAttribute).getDoubleValue();
        }
        m_outputs.push_back(output);
    }
}
