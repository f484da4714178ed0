#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class Renderer;
namespace QX {
class Color;
}
namespace Properties {
class JOZPropertiesControlDriver;
}

// The colour items of the display options, in the order the Colours page
// lists them: the text shown and the name of the renderer material whose
// colour the item edits.
struct DisplayColourItem {
    const char* shown;
    const char* material;
};

class DisplayColourItems {
public:
    static constexpr std::size_t kCount = 57;
    static const std::array<DisplayColourItem, kCount>& all();

    // The alpha slider's scale.
    static constexpr int kAlphaSteps = 255;
    // The property editor's colours in the order its driver is handed them:
    // frame, text, background, selected background, selected text.
    static constexpr std::array<const char*, 5> kPropertyEditorMaterials{
        "PE: Frame", "PE: Text", "PE: Background", "PE: Selected Background", "PE: Selected Text"};

    // RGB as 0x00BBGGRR, each channel x 255 truncated toward zero (held to
    // 0..255, so a channel out of range cannot wrap).
    static std::uint32_t toColourReference(const QX::Color& colour);
    // Each byte / 255 with the alpha given.
    static QX::Color fromColourReference(std::uint32_t reference, float alpha);
    // Alpha to the slider, rounded to the nearest step, and back.
    static int alphaToPosition(float alpha);
    static float positionToAlpha(int position);

    // Reads the five property editor colours from the renderer's materials
    // and hands them to the driver, which repaints its grid if it has one.
    static void sendPropertyEditorColours(Renderer& renderer, Properties::JOZPropertiesControlDriver& driver);
};
