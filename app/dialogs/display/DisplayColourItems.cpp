/*
 * Ties the colour names a person sees to renderer materials and converts colours between the forms
 * the dialogs need. The renderer holds float channels, the colour references pack three bytes, and
 * the slider counts 255 steps of alpha. The functions keep no state; the last one reads five
 * materials, packs them and passes them to the property editor's driver.
 */
#include "app/dialogs/display/DisplayColourItems.h"

#include "base/core/persist/Color.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "scene/nodes/renderer/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// The row count must match kCount: an extra row does not compile, but a missing one does and
// leaves null pointers at the end. The second text is the key into the renderer's materials and
// may differ widely from the first, as "Incarnation" does for "Event: Simulation". The "PE:" names
// also stand in kPropertyEditorMaterials, so a rename has to reach both.
constexpr std::array<DisplayColourItem, DisplayColourItems::kCount> kDisplayColourTable{{
    {"Character: Collision Objects", "collision"},
    {"Character: Fluid Objects", "fluidObject"},
    {"Character: Graphical Objects", "meshImport"},
    {"Character: Joint Limits: Hard", "hardLimits"},
    {"Character: Joint Limits: Soft", "softLimits"},
    {"Character: Joints", "joint"},
    {"Character: Joints: Frozen", "frozenJoint"},
    {"Character: Joints: Selected", "primarySelJoints"},
    {"Character: Joints: Selected: Dependent", "secondarySelJoints"},
    {"Character: Joints: Value Indicators", "jointOffset"},
    {"Character: Mass Objects", "inertial"},
    {"Character: Markers", "markers"},
    {"Character: Objects: Frozen", "frozenSel"},
    {"Character: Objects: Selected", "selection"},
    {"Character: Objects: Selected: Dependent", "secondarySel"},
    {"Character: Objects: Selected: Dynamic", "drivenSel"},
    {"Character: Rig Node: Source", "rigNodeSource"},
    {"Character: Rig Node: Target", "rigNodeTarget"},
    {"Character: Simulation Level", "animated"},
    {"Character: Strobed", "strobe"},
    {"Event: Active Pose", "Desired Pose"},
    {"Event: Animation", "animationEvent"},
    {"Event: Behaviour", "Behaviour"},
    {"Event: Constraint", "frozen"},
    {"Event: Motion Transfer", "rig"},
    {"Event: Force", "force"},
    {"Event: Selected", "Marker Selected"},
    {"Event: Sever", "severSel"},
    {"Event: Simulation", "Incarnation"},
    {"Event: Transition", "Transition"},
    {"Node View: Background", "NV: Background"},
    {"Node View: Text", "NV: Text"},
    {"Property Editor: Background", "PE: Background"},
    {"Property Editor: Background: Selected", "PE: Selected Background"},
    {"Property Editor: Frame", "PE: Frame"},
    {"Property Editor: Text", "PE: Text"},
    {"Property Editor: Text: Selected", "PE: Selected Text"},
    {"Timeline Editor: Background", "TL: Background"},
    {"Timeline Editor: Background: Selected", "TL: Selected Background"},
    {"Timeline Editor: Background: Editing", "TL: Dynamic Background"},
    {"Timeline Editor: Dividers: Major", "TL: Lines"},
    {"Timeline Editor: Dividers: Minor", "TL: Divider"},
    {"Timeline Editor: Keyframes", "Channel"},
    {"Timeline Editor: Loop Range", "Loop Range"},
    {"Timeline Editor: Saved Frames", "Saved Frames"},
    {"Timeline Editor: Simulated Frames", "Buffered Frames"},
    {"Timeline Editor: Simulation Level", "TL: Mocap Active"},
    {"Timeline Editor: Strobe", "TL: strobe"},
    {"Timeline Editor: Text", "TL: Text"},
    {"Timeline Editor: Text: Selected", "TL: Selected Text"},
    {"Timeline Editor: Time Slider", "Reticule"},
    {"Viewport: Background", "background"},
    {"Viewport: Grid Lines: Major", "gridMajor"},
    {"Viewport: Grid Lines: Minor", "gridMinor"},
    {"Viewport: Labels", "labels"},
    {"Viewport: Selected", "editActiveView"},
    {"Viewport: Simulating", "activeView"},
}};

std::uint32_t displayColourByte(float channel)
{
    // 0.5 gives 127.5 and so 127, while 1.2 gives 306 and is held to 255. The clamp comes before
    // the cast because converting a negative float to an unsigned type is undefined.
    const float scaled = std::trunc(channel * static_cast<float>(DisplayColourItems::kAlphaSteps));
    return static_cast<std::uint32_t>(std::clamp(scaled, 0.0f, 255.0f));
}

} // namespace

const std::array<DisplayColourItem, DisplayColourItems::kCount>& DisplayColourItems::all()
{
    return kDisplayColourTable;
}

std::uint32_t DisplayColourItems::toColourReference(const QX::Color& colour)
{
    // Red 1, green 0.5 and blue 0 give 0x00007FFF. Alpha is dropped, which is why
    // fromColourReference has to be given one.
    return displayColourByte(colour.red) | (displayColourByte(colour.green) << 8) |
           (displayColourByte(colour.blue) << 16);
}

QX::Color DisplayColourItems::fromColourReference(std::uint32_t reference, float alpha)
{
    // 0x00007FFF gives red 1, green 127 / 255 = 0.498 and blue 0; the top byte is ignored.
    const auto channel = [reference](int shift) {
        return static_cast<float>(static_cast<double>((reference >> shift) & 0xFF) / 255.0);
    };
    return QX::Color(channel(0), channel(8), channel(16), alpha);
}

int DisplayColourItems::alphaToPosition(float alpha)
{
    // Adding a half before floor rounds to the nearest step, so 0.5 becomes 128 where a colour
    // channel would truncate to 127. Nothing is clamped here: an alpha above 1 gives a position
    // above 255.
    return static_cast<int>(std::floor(alpha * static_cast<float>(kAlphaSteps) + 0.5f));
}

float DisplayColourItems::positionToAlpha(int position)
{
    // The cast keeps this from being an integer division, which would give 0 for every position
    // from 0 to 254. Position 128 gives 0.502, so an alpha of 0.5 does not survive the trip
    // through the slider exactly.
    return static_cast<float>(position / static_cast<double>(kAlphaSteps));
}

void DisplayColourItems::sendPropertyEditorColours(Renderer& renderer, Properties::JOZPropertiesControlDriver& driver)
{
    std::array<std::int32_t, kPropertyEditorMaterials.size()> packed{};
    for (std::size_t i = 0; i < kPropertyEditorMaterials.size(); ++i) {
        QX::Color colour;
        renderer.getMaterialColour(kPropertyEditorMaterials[i], colour);
        // The top byte is zero, so the signed value is never negative.
        packed[i] = static_cast<std::int32_t>(toColourReference(colour));
    }
    // These indexes follow the order of kPropertyEditorMaterials; reordering that array without
    // changing them would swap the editor's colours.
    driver.setFrameColour(packed[0]);
    driver.setTextColour(packed[1]);
    driver.setBackgroundColour(packed[2]);
    driver.setSelectedBackgroundColour(packed[3]);
    driver.setSelectedTextColour(packed[4]);
    // Comes last, once all five colours are set.
    driver.applyColours();
}
