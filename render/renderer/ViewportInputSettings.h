#pragma once

namespace AdvXMLParser {
class Element;
}
class StoredNumbers;

// What the render settings ask of the viewport input, which keeps its
// settings in the user's render settings file and implements this.
class ViewportInputSettings {
public:
    virtual ~ViewportInputSettings() = default;
    virtual void setDefaults() = 0;
    // Fills or reads the "Input" element.
    virtual void saveSettings(AdvXMLParser::Element& input) = 0;
    // Each number is read through `numbers`, which keeps what it refuses.
    virtual void loadSettings(AdvXMLParser::Element& input, StoredNumbers& numbers) = 0;
};
