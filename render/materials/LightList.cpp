/*
 * Rebuilds the light model and its lights from the root element of a light file. Each load starts
 * from a reset list, walks the children once and lets each light read itself. One StoredNumbers
 * gathers the refusals of the lights and the ambient colour, and they are handed to `refused` at
 * the end.
 */
#include "render/materials/LightList.h"

#include "render/materials/LightSetup.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"

LightList::LightList()
{
    reset();
}

void LightList::reset()
{
    m_ambient = QX::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_lightingEnabled = true;
    m_twoSided = false;
    m_localViewer = false;
    m_lights.clear();
}

void LightList::loadFromElement(AdvXMLParser::Element& element)
{
    reset();
    refused.clear();
    StoredNumbers numbers;
    bool pastTheMost = false;
    m_lightingEnabled = element.getAttribute("enabled").getBoolValue();
    m_twoSided = element.getAttribute("twoSided").getBoolValue();
    m_localViewer = element.getAttribute("localView").getBoolValue();
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
        const std::string& name = child->getName();
        if (name == "DirectionalLight" || name == "SpotLight") {
            // OpenGL has no light past these: the first one past is named,
            // and none is kept, however many the file holds.
            if (m_lights.size() == kMaxGlLights) {
                // With ten lights in the file, the ninth is recorded as refused and the tenth is
                // passed over without a second entry.
                if (!pastTheMost)
                    numbers.refuse(InvalidXMLException::impossibleValue(
                        *child, "light " + std::to_string(kMaxGlLights + 1),
                        "above " + std::to_string(kMaxGlLights) + ": the most lights the renderer sets up"));
                pastTheMost = true;
                continue;
            }
            // Refused numbers land in the shared collector instead of throwing, so the light is
            // still added with its remaining values.
            Light light;
            light.loadFromElement(*child, numbers);
            m_lights.push_back(light);
        }
        else if (name == "AmbientLight" && child->getAttribute("enabled").getBoolValue())
            m_ambient.readRGB(child->getElement("Color"), numbers);
    }
    refused = std::move(numbers.refused());
}
