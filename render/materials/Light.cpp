#include "render/materials/Light.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "base/math/Vector3.h"

namespace {

constexpr const char* kDirectionalLightElement = "DirectionalLight";

// The Vector3 inside one of the light's vector elements.
QX::Vector3 readVector(const AdvXMLParser::Element& parent, const char* name)
{
    QX::Vector3 v;
    v.read(parent.getElement(name).getElement("Vector3"));
    return v;
}

} // namespace

Light::Light()
{
    setDefaults();
}

Light::Light(AdvXMLParser::Element& element)
{
    setDefaults();
    loadFromElement(element);
}

void Light::setDefaults()
{
    m_enabled = true;
    m_diffuse = QX::Color(0.0f, 0.0f, 0.0f, 1.0f);
    m_specular = QX::Color(0.0f, 0.0f, 0.0f, kUnsetAlpha);
    m_ambient = QX::Color(0.0f, 0.0f, 0.0f, kUnsetAlpha);
    m_position = {0.0f, 0.0f, 0.0f, 0.0f};
    m_spotExponent = 0.0f;
    m_spotCutoff = kDefaultSpotCutoff;
    m_spotDirection = {0.0f, 0.0f, -1.0f};
    m_attenuation = {1.0f, 0.0f, 0.0f};
}

void Light::loadFromElement(AdvXMLParser::Element& element)
{
    setDirectional(element.getName() == kDirectionalLightElement);
    m_enabled = element.getAttribute("enabled").getBoolValue();
    m_spotExponent = element.getAttribute("spotExponent").getFloatValue();
    m_spotCutoff = element.getAttribute("spotCutoff").getFloatValue();

    struct NamedColour {
        const char* name;
        QX::Color& colour;
    };
    for (const NamedColour& c : {NamedColour{"AmbientColor", m_ambient}, NamedColour{"DiffuseColor", m_diffuse},
                                 NamedColour{"SpecularColor", m_specular}}) {
        const AdvXMLParser::Element& child = element.getElement(c.name);
        if (!AdvXMLParser::XMLNode::isNull(child))
            c.colour.readRGB(child);
    }

    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Direction"))) {
        const QX::Vector3 d = readVector(element, "Direction");
        if (isDirectional())
            m_position = {d[0], d[1], d[2], m_position[3]};
        else
            m_spotDirection = {d[0], d[1], d[2]};
    }
    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Attenuation"))) {
        const QX::Vector3 a = readVector(element, "Attenuation");
        m_attenuation = {a[0], a[1], a[2]};
    }
    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Position"))) {
        const QX::Vector3 p = readVector(element, "Position");
        m_position = {p[0], p[1], p[2], m_position[3]};
    }
}
