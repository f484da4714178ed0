#include "render/materials/LightList.h"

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
    m_lightingEnabled = element.getAttribute("enabled").getBoolValue();
    m_twoSided = element.getAttribute("twoSided").getBoolValue();
    m_localViewer = element.getAttribute("localView").getBoolValue();
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
        const std::string& name = child->getName();
        if (name == "DirectionalLight" || name == "SpotLight")
            m_lights.emplace_back(*child);
        else if (name == "AmbientLight" && child->getAttribute("enabled").getBoolValue())
            m_ambient.readRGB(child->getElement("Color"));
    }
}
