#pragma once

#include "render/renderer/ViewportInputSettings.h"

class Input;

// The viewport input's share of the renderer's user settings: its tools'
// settings in "Input", and the input's defaults on a reset. The input itself
// cannot know the settings, which live above it.
class InputSettings : public ViewportInputSettings {
public:
    explicit InputSettings(Input& input) : m_input(input) {}

    void setDefaults() override;
    void saveSettings(AdvXMLParser::Element& input) override;
    void loadSettings(AdvXMLParser::Element& input, StoredNumbers& numbers) override;

private:
    Input& m_input;
};
