/*
 * Writes a connector's sensor names and outputs to XML and reads them back. save puts them under
 * two child elements in list order, and load empties both lists before appending what it finds in
 * the same order, so the order survives a round trip. Optional parts are written only when they
 * carry something other than the default.
 */
#include "scene/model/characters/ControllerConnector.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"

using AdvXMLParser::Element;
using AdvXMLParser::ElementIterator;

namespace {

constexpr const char* kInputsName = "Inputs";
constexpr const char* kSensorName = "Sensor";
constexpr const char* kOutputsName = "Outputs";
constexpr const char* kOutputName = "Output";
constexpr const char* kEffectorAttribute = "effector";
constexpr const char* kExternalNameAttribute = "externalName";
constexpr const char* kScaleName = "Scale";
constexpr const char* kLowerAttribute = "lower";
constexpr const char* kUpperAttribute = "upper";

} // namespace

void ControllerConnector::clear()
{
    m_inputSensorNames.clear();
    m_outputs.clear();
}

Element& ControllerConnector::save(Element& parent) const
{
    Element& element = parent.addElement(kElementName);
    Element& inputs = element.addElement(kInputsName);
    for (const std::string& name : m_inputSensorNames)
        inputs.addElement(kSensorName).setValue(name);
    Element& outputs = element.addElement(kOutputsName);
    for (const Output& output : m_outputs) {
        Element& written = outputs.addElement(kOutputName);
        written.addAttribute(kEffectorAttribute).setValue(output.effectorName);
        if (!output.externalName.empty())
            written.addAttribute(kExternalNameAttribute).setValue(output.externalName);
        // One bound off its default is enough to write both. A range of 0 to 1 is written as lower
        // 0 and upper 1, although 1 is the default, while -1 to 1 writes no scale at all.
        if (output.lower != kDefaultLower || output.upper != kDefaultUpper) {
            Element& scale = written.addElement(kScaleName);
            scale.addAttribute(kLowerAttribute).setDoubleValue(output.lower);
            scale.addAttribute(kUpperAttribute).setDoubleValue(output.upper);
        }
    }
    return element;
}

void ControllerConnector::load(const Element& element)
{
    clear();
    // A missing child is the null element, which has no children.
    for (ElementIterator it(element.getElement(kInputsName)); !it.atEnd(); ++it) {
        if (it->getName() == kSensorName)
            m_inputSensorNames.push_back(it->getValue());
    }
    for (ElementIterator it(element.getElement(kOutputsName)); !it.atEnd(); ++it) {
        if (it->getName() != kOutputName)
            continue;
        Output output;
        output.effectorName = it->getAttribute(kEffectorAttribute).getValue();
        output.externalName = it->getAttribute(kExternalNameAttribute).getValue();
        const Element& scale = it->getElement(kScaleName);
        // Without a scale element the new Output keeps its default range of -1 to 1, which matches
        // what save leaves out. With one, both bounds are taken from it, so an element should
        // carry both attributes.
        if (!AdvXMLParser::XMLNode::isNull(scale)) {
            output.lower = scale.getAttribute(kLowerAttribute).getDoubleValue();
            output.upper = scale.getAttribute(kUpperAttribute).getDoubleValue();
        }
        m_outputs.push_back(output);
    }
}
