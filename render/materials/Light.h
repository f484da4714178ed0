#pragma once

#include "base/core/persist/Color.h"
#include "base/core/persist/LoadableFromXML.h"

#include <array>

class StoredNumbers;

// One light of the renderer's light file, read from a "DirectionalLight" or
// "SpotLight" element. Specular and ambient colours that the file does not
// give take the diffuse colour. Nothing is written back.
class Light : public LoadableFromXML {
public:
    static constexpr float kDirectionalW = 0.0f;
    static constexpr float kPositionalW = 1.0f;
    // An alpha below 0 marks a colour the file did not set.
    static constexpr float kUnsetAlpha = -1.0f;
    static constexpr float kDefaultSpotCutoff = 180.0f;

    Light();
    // The defaults, then the element.
    explicit Light(AdvXMLParser::Element& element);
    Light(const Light&) = default;
    Light& operator=(const Light&) = default;

    // The largest spot values: OpenGL's exponent bound, and a cone half a
    // turn wide (OpenGL's "no spot").
    static constexpr float kMostSpotExponent = 128.0f;
    static constexpr float kMostSpotCutoff = 180.0f;

    void setDefaults();
    // Refused numbers throw (the file is refused whole).
    void loadFromElement(AdvXMLParser::Element& element) override;
    // A number that is no number, not finite or past its bound keeps its
    // default and is noted in `numbers`; the light's other values are read.
    void loadFromElement(const AdvXMLParser::Element& element, StoredNumbers& numbers);

    bool isEnabled() const { return m_enabled; }
    QX::Color getDiffuse() const { return m_diffuse; }
    QX::Color getSpecular() const { return m_specular.alpha >= 0.0f ? m_specular : m_diffuse; }
    QX::Color getAmbient() const { return m_ambient.alpha >= 0.0f ? m_ambient : m_diffuse; }
    // x, y, z, w; w is 0 for a directional light.
    const std::array<float, 4>& getPosition() const { return m_position; }
    bool isDirectional() const { return m_position[3] == kDirectionalW; }
    void setDirectional(bool directional) { m_position[3] = directional ? kDirectionalW : kPositionalW; }

    // Kept from the file; the renderer does not pass them to OpenGL.
    float getSpotExponent() const { return m_spotExponent; }
    float getSpotCutoff() const { return m_spotCutoff; }
    const std::array<float, 3>& getSpotDirection() const { return m_spotDirection; }
    const std::array<float, 3>& getAttenuation() const { return m_attenuation; }

private:
    bool m_enabled;
    QX::Color m_diffuse;
    QX::Color m_specular;
    QX::Color m_ambient;
    std::array<float, 4> m_position;
    float m_spotExponent;
    float m_spotCutoff;
    std::array<float, 3> m_spotDirection;
    std::array<float, 3> m_attenuation;
};
