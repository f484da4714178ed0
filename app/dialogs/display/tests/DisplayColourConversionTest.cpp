/*
 * Checks how display colours move between float channels, packed 0xBBGGRR numbers, slider
 * positions and the colours a button paints. The first tests call the static conversions of
 * DisplayColourItems directly, the third feeds a property grid driver from a renderer whose
 * colours come from a table, and the last two drive a real QXColourButton, reading its colours and
 * then its rendered pixels. Two rounding rules matter throughout: colour channels are cut down to
 * a byte, while alpha goes to the nearest step.
 */
#include "app/dialogs/display/DisplayColourItems.h"
#include "app/dialogs/display/QXColourButton.h"

#include "base/core/persist/Color.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers material colours from a table and notes which it was asked for.
class ColourTableRenderer : public nodetest::RecordingRenderer {
public:
    // An unknown name is still noted, but leaves the caller's colour as it was, so a misspelt name
    // shows up in the asked list and not as a made-up colour.
    void getMaterialColour(const std::string& name, QX::Color& out) override
    {
        asked.push_back(name);
        const auto found = colours.find(name);
        if (found != colours.end())
            out = found->second;
    }
    std::map<std::string, QX::Color> colours;
    std::vector<std::string> asked;
};

// Gives the float channel for a position on the 0 to 255 scale. It takes fractions, so a test can
// aim between two bytes: 16.5 gives a channel that truncates to 16 however the float rounds.
float displayColourChannel(double byte)
{
    return static_cast<float>(byte / 255.0);
}

} // namespace

TEST(DisplayColourConversionTest, ChannelsTruncateTowardZeroAndStayInAByte)
{
    // Red sits in the lowest byte and blue in the highest, so pure red is 0x0000FF. Alpha varies
    // between the cases without a trace in the expected number.
    struct Case {
        QX::Color colour;
        std::uint32_t reference;
    };
    const std::vector<Case> cases{
        {QX::Color(1.0f, 0.0f, 0.0f, 1.0f), 0x0000FFu},
        {QX::Color(0.0f, 1.0f, 0.0f, 0.0f), 0x00FF00u},
        {QX::Color(0.0f, 0.0f, 1.0f, 0.5f), 0xFF0000u},
        // 0.999 x 255 = 254.7: truncated, not rounded.
        {QX::Color(0.999f, 0.5f, 0.002f, 1.0f), 0x007FFEu},
        // Out of range channels are held instead of wrapping.
        {QX::Color(1.5f, -0.25f, 2.0f, 1.0f), 0xFF00FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reference, DisplayColourItems::toColourReference(c.colour)) << c.colour.red;

    // The way back takes alpha separately, as the packed number has no room for it. 0x3366CC
    // splits into blue 0x33, green 0x66 and red 0xCC.
    const QX::Color back = DisplayColourItems::fromColourReference(0x3366CCu, 0.25f);
    EXPECT_FLOAT_EQ(displayColourChannel(0xCC), back.red);
    EXPECT_FLOAT_EQ(displayColourChannel(0x66), back.green);
    EXPECT_FLOAT_EQ(displayColourChannel(0x33), back.blue);
    EXPECT_FLOAT_EQ(0.25f, back.alpha);
}

TEST(DisplayColourConversionTest, AlphaRoundsToTheNearestSliderStep)
{
    struct Case {
        float alpha;
        int position;
    };
    // 0.498 x 255 is about 126.99 and must give 127, where truncating would give 126; 0.5 x 255 =
    // 127.5 goes up to 128.
    const std::vector<Case> cases{{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {0.498f, 127}, {0.2f, 51}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.position, DisplayColourItems::alphaToPosition(c.alpha)) << c.alpha;
    }
    EXPECT_FLOAT_EQ(0.2f, DisplayColourItems::positionToAlpha(51));
    EXPECT_FLOAT_EQ(1.0f, DisplayColourItems::positionToAlpha(255));
    EXPECT_FLOAT_EQ(0.0f, DisplayColourItems::positionToAlpha(0));
}

TEST(DisplayColourConversionTest, PropertyEditorColoursReachTheDriverInOrder)
{
    ColourTableRenderer renderer;
    renderer.colours["PE: Frame"] = QX::Color(1.0f, 0.0f, 0.0f, 1.0f);
    renderer.colours["PE: Text"] = QX::Color(0.0f, 1.0f, 0.0f, 1.0f);
    renderer.colours["PE: Background"] = QX::Color(0.0f, 0.0f, 1.0f, 1.0f);
    // The half step makes truncation visible: 16.5 must arrive as 0x10 in the red byte, and 32.5
    // below as 0x20 in the blue byte, giving 0x200000.
    renderer.colours["PE: Selected Background"] = QX::Color(displayColourChannel(16.5), 0.0f, 0.0f, 1.0f);
    renderer.colours["PE: Selected Text"] = QX::Color(0.0f, 0.0f, displayColourChannel(32.5), 1.0f);
    Properties::JOZPropertiesControlDriver driver(nullptr, nullptr);

    DisplayColourItems::sendPropertyEditorColours(renderer, driver);

    // The comparison covers order and count, so a colour asked for twice fails too. The
    // parentheses around the vector keep the macro from splitting it at its commas.
    EXPECT_EQ((std::vector<std::string>{"PE: Frame", "PE: Text", "PE: Background", "PE: Selected Background",
                                        "PE: Selected Text"}),
              renderer.asked);
    EXPECT_EQ(0x0000FF, driver.getFrameColour());
    EXPECT_EQ(0x00FF00, driver.getTextColour());
    EXPECT_EQ(0xFF0000, driver.getBackgroundColour());
    EXPECT_EQ(0x000010, driver.getSelectedBackgroundColour());
    EXPECT_EQ(0x200000, driver.getSelectedTextColour());
}

class QXColourButtonTest : public UiTest {};

TEST_F(QXColourButtonTest, TextColourContrastsAroundTheThreshold)
{
    platform::ui::Form form("colour");
    QXColourButton button(form, "");
    // Before a colour is set the button is black with white text, which already follows the
    // contrast rule checked below.
    EXPECT_EQ(platform::ui::Color::black(), button.getFillColour());
    EXPECT_EQ(platform::ui::Color::white(), button.getTextColour());

    // Each channel of the text is chosen on its own: a fill below 127 gives 255, and one of 127 or
    // more gives 0. A fill of {126, 0, 255} therefore gets the text {255, 255, 0}, and raising red
    // to 127 turns only the red of the text to 0.
    struct Case {
        double byte;
        std::uint8_t fill;
        std::uint8_t text;
    };
    // The half steps keep the float product just above the whole byte.
    const std::vector<Case> cases{{126.5, 126, 255}, {127.5, 127, 0}, {0.0, 0, 255}, {255.0, 255, 0}};
    for (const Case& c : cases) {
        button.setColour(QX::Color(displayColourChannel(c.byte), 0.0f, 1.0f, 0.3f));
        EXPECT_EQ((platform::ui::Color{c.fill, 0, 255}), button.getFillColour()) << c.byte;
        EXPECT_EQ((platform::ui::Color{c.text, 255, 0}), button.getTextColour()) << c.byte;
    }
}

TEST_F(QXColourButtonTest, DrawsItsWholeFaceInTheColour)
{
    platform::ui::Form form("colour");
    QXColourButton button(form, "");
    button.button().setBounds(0, 0, 40, 20);
    // Truncation takes the three half steps to 32, 128 and 240, which are the bytes 0x20, 0x80 and
    // 0xF0 expected below.
    button.setColour(
        QX::Color(displayColourChannel(32.5), displayColourChannel(128.5), displayColourChannel(240.5), 1.0f));
    const platform::ui::Image image = button.render();
    const platform::ui::Color expected{0x20, 0x80, 0xF0};
    // Two opposite corners and the middle of the 40 by 20 face: a border or an inset fill would
    // change the corner pixels.
    EXPECT_EQ(expected, image.pixel(0, 0));
    EXPECT_EQ(expected, image.pixel(20, 10));
    EXPECT_EQ(expected, image.pixel(39, 19));

    // A caption is drawn in the contrasting colour over the fill.
    button.button().setText("Edit");
    const platform::ui::Image captioned = button.render();
    // One pixel of exactly the text colour is enough, so the check does not depend on the font or
    // on where the caption is placed.
    bool sawText = false;
    for (int y = 0; y < captioned.height(); ++y)
        for (int x = 0; x < captioned.width(); ++x)
            sawText = sawText || captioned.pixel(x, y) == button.getTextColour();
    EXPECT_TRUE(sawText);
}
