/*
 * Fills a light from its XML element, laying the file's values over the defaults. The constructors
 * set the defaults first, because loading leaves alone what the element does not give. One loader
 * collects refused numbers for its caller, while the other wraps it and throws the first of them.
 * The kind of light is held only in the fourth position component, which the loader sets before it
 * reads any vector.
 */
#include "render/materials/Light.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"

#include <cfloat>

namespace {

constexpr const char* kDirectionalLightElement = "DirectionalLight";

// The three components of the Vector3 inside one of the light's vector
// elements; a refused one keeps what `values` held.
void readVector(const AdvXMLParser::Element& parent, const char* name, const StoredNumbers::RealRange& range,
                float* values, StoredNumbers& numbers)
{
    // The components are attributes of a nested "Vector3" element, not of the named element
    // itself.
    const AdvXMLParser::Element& vector = parent.getElement(name).getElement("Vector3");
    const char* const components[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i)
        values[i] = numbers.realFloat(vector, components[i], range, values[i], 0.0f);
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
    // The negative alpha makes getSpecular and getAmbient answer with the diffuse colour until a
    // file sets these two.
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
    // The whole element is read before the throw, so the light already holds its new values when
    // the exception leaves.
    StoredNumbers numbers;
    loadFromElement(element, numbers);
    if (!numbers.refused().empty())
        throw numbers.refused().front();
}

void Light::loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    static constexpr StoredNumbers::RealRange kSpotExponent{0.0, kMostSpotExponent,
                                                            "the spot exponents OpenGL takes"};
    static constexpr StoredNumbers::RealRange kSpotCutoff{0.0, kMostSpotCutoff, "a cone is at most half a turn wide"};
    static constexpr StoredNumbers::RealRange kAttenuation{0.0, FLT_MAX, "a light does not grow with distance"};
    // This has to come first: the Direction branch asks isDirectional, and both vector branches
    // carry m_position[3] over. A "SpotLight" gets w 1 here.
    setDirectional(element.getName() == kDirectionalLightElement);
    m_enabled = element.getAttribute("enabled").getBoolValue();
    m_spotExponent = numbers.realFloat(element, "spotExponent", kSpotExponent, m_spotExponent, 0.0f);
    m_spotCutoff = numbers.realFloat(element, "spotCutoff", kSpotCutoff, m_spotCutoff, 0.0f);

    struct NamedColour {
        const char* name;
        QX::Color& colour;
    };
    // The references name this light's own members, so the loop writes straight into them.
    for (const NamedColour& c : {NamedColour{"AmbientColor", m_ambient}, NamedColour{"DiffuseColor", m_diffuse},
                                 NamedColour{"SpecularColor", m_specular}}) {
        const AdvXMLParser::Element& child = element.getElement(c.name);
        if (!AdvXMLParser::XMLNode::isNull(child)) {
            // A colour the file gives is set, even where a component of it
            // is refused (that one keeps the opaque black it starts from).
            if (c.colour.alpha < 0.0f)
                c.colour = QX::Color(0.0f, 0.0f, 0.0f, 1.0f);
            c.colour.readRGB(child, numbers);
        }
    }

    // A directional light keeps its direction in x, y, z of the position with w 0, the form OpenGL
    // takes for a light at infinity. Direction (0, 1, 0) becomes position (0, 1, 0, 0); for a spot
    // light it goes to m_spotDirection instead.
    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Direction"))) {
        float d[3] = {0.0f, 0.0f, 0.0f};
        readVector(element, "Direction", StoredNumbers::kAnyFloat, d, numbers);
        if (isDirectional())
            m_position = {d[0], d[1], d[2], m_position[3]};
        else
            m_spotDirection = {d[0], d[1], d[2]};
    }
    // Read straight into the member, so a refused factor keeps what was there, 1, 0, 0 after the
    // defaults.
    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Attenuation")))
        readVector(element, "Attenuation", kAttenuation, m_attenuation.data(), numbers);
    // Read after Direction, so a directional light that has both elements ends up with the x, y, z
    // given here.
    if (!AdvXMLParser::XMLNode::isNull(element.getElement("Position"))) {
        float p[3] = {0.0f, 0.0f, 0.0f};
        readVector(element, "Position", StoredNumbers::kAnyFloat, p, numbers);
        m_position = {p[0], p[1], p[2], m_position[3]};
    }
}
