#pragma once

#include "base/core/persist/Color.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/InvalidXMLException.h"
#include "render/materials/Light.h"

#include <cstddef>
#include <vector>

// The renderer's light model and its lights, read from the installed light
// file; nothing is written back.
class LightList : public LoadableFromXML {
public:
    LightList();

    // Black ambient light, lighting on, one-sided, infinite viewer, no lights.
    void reset();
    // Reset, then the root's attributes and its "DirectionalLight",
    // "SpotLight" and "AmbientLight" children in any order. A number that
    // cannot be used keeps its default and is kept in `refused`, as is a
    // light past the kMaxGlLights the renderer sets up, which is not taken;
    // the file's other values are read.
    void loadFromElement(AdvXMLParser::Element& element) override;

    const QX::Color& getAmbient() const { return m_ambient; }
    bool isLightingEnabled() const { return m_lightingEnabled; }
    // The renderer switches lighting off when its light file fails to load.
    void setLightingEnabled(bool enabled) { m_lightingEnabled = enabled; }
    bool isTwoSided() const { return m_twoSided; }
    bool isLocalViewer() const { return m_localViewer; }
    std::size_t getNumLights() const { return m_lights.size(); }
    Light getLight(std::size_t index) const { return m_lights.at(index); }

    // The values the last read refused, each naming its element and text,
    // until the next read.
    std::vector<InvalidXMLException> refused;

private:
    QX::Color m_ambient;
    bool m_lightingEnabled;
    bool m_twoSided;
    bool m_localViewer;
    std::vector<Light> m_lights;
};
