#pragma once

namespace AdvXMLParser {
class Element;
}

// What the render settings ask of the viewport input, which keeps its
// settings in the user's render settings file and implements this.
class ViewportInputSettings {
public:
    virtual ~ViewportInputSettings() = default;
    virtual void setDefaults() = 0;
    // Fills or reads the "Input" element.
    virtual void saveSettings(AdvXMLParser::Element& input) = 0;
    virtual void loadSettings(AdvXMLParser::Element& input) = 0;
};
