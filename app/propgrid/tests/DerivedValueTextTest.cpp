/*
 * These tests check the text that colour, hot key, date-time and font values show for their
 * variables, without any grid or editor. A value is given storage first and is then asked for its
 * text; the other storage form, an empty PropertyStorage with true, makes the value supply a
 * variable of its own. Of the four, only the colour takes text back in through setText; the others
 * must leave their variable as it was.
 */
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/JOZRGBPropertyValue.h"
#include "platform/ui/Color.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/datetime/LocaleFormats.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <cstdint>
#include <string>

namespace {

namespace keys = platform::ui::VirtualKeys;

TEST(ColourValue, ReadsHexadecimalPairsAndShowsThemUpperCase)
{
    struct Case {
        const char* input;
        std::uint32_t stored;
        const char* shown;
    };
    // Pairs are read from the left into red, green and blue, with red in the low byte, and missing
    // pairs are zero. "123" splits into 12 and a lone 3, which counts as 03, so 0x0312 is stored
    // and "120300" shown. Text that is not hexadecimal gives black.
    const Case cases[] = {
        {"FF8000", 0x0080FF, "FF8000"}, {"FF", 0x0000FF, "FF0000"},     {"ff80c0", 0xC080FF, "FF80C0"},
        {"", 0, "000000"},             {"0A0B0C", 0x0C0B0A, "0A0B0C"}, {"zz", 0, "000000"},
        {"123", 0x0312, "120300"},
    };
    for (const Case& c : cases) {
        // Starting from a colour that is not black shows that "" and "zz" really write zero rather
        // than leave the variable alone.
        std::uint32_t colour = 0x123456;
        JOZRGBPropertyValue value(1, JOZRGBPropertyValue::kType);
        value.setStorage(&colour, false);
        value.setText(c.input);
        EXPECT_EQ(c.stored, colour) << c.input;
        EXPECT_EQ(c.shown, value.getText()) << c.input;
    }
    std::uint32_t colour = 0;
    JOZRGBPropertyValue value(1, JOZRGBPropertyValue::kType);
    value.setStorage(&colour, false);
    value.setText("FF8000");
    const platform::ui::Color asColor = platform::ui::Color::fromBgr(colour);
    EXPECT_EQ((platform::ui::Color{255, 128, 0}), asColor);
    EXPECT_EQ(colour, asColor.toBgr());
}

TEST(ColourValue, AFreshVariableIsBlack)
{
    JOZRGBPropertyValue value(1, JOZRGBPropertyValue::kType);
    value.setStorage(PropertyStorage(), true);
    EXPECT_EQ("000000", value.getText());
}

TEST(HotKeyValue, JoinsTheModifierNamesAndTheKeyName)
{
    using Hot = JOZHotKeyPropertyValue;
    struct Case {
        std::uint32_t key;
        std::uint32_t modifiers;
        const char* shown;
    };
    // The names come in the fixed order CTRL, SHIFT, ALT. Without a key the modifiers are not
    // shown at all. Home is named HOME only with the extended flag; without it, the same key reads
    // NUM 7.
    const Case cases[] = {
        {0, 0, "None"},
        {0, Hot::kControlFlag | Hot::kAltFlag, "None"},
        {keys::kA, 0, "A"},
        {keys::kA, Hot::kControlFlag, "CTRL + A"},
        {keys::kF1 + 4, Hot::kShiftFlag | Hot::kAltFlag, "SHIFT + ALT + F5"},
        {keys::kHome, Hot::kControlFlag | Hot::kShiftFlag | Hot::kAltFlag | Hot::kExtendedFlag,
         "CTRL + SHIFT + ALT + HOME"},
        {keys::kHome, 0, "NUM 7"},
        {keys::kNumpad0 + 3, Hot::kControlFlag, "CTRL + NUM 3"},
    };
    for (const Case& c : cases) {
        std::uint32_t hotKey = c.key | (c.modifiers << 16);
        JOZHotKeyPropertyValue value(1, Hot::kType);
        value.setStorage(&hotKey, false);
        EXPECT_EQ(c.shown, value.getText()) << c.key << " " << c.modifiers;
        // The text is for display only: setting it must change neither the key nor the modifiers.
        value.setText("CTRL + B");
        EXPECT_EQ(c.key | (c.modifiers << 16), hotKey);
    }
    JOZHotKeyPropertyValue fresh(1, Hot::kType);
    fresh.setStorage(PropertyStorage(), true);
    EXPECT_EQ("None", fresh.getText());
}

// The expected texts follow American forms, such as month before day, so the locale is pinned for
// each test and released before the base class tears down.
class DateTimeValueTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::LocaleFormats::pinLocale("en_US");
    }
    void TearDown() override
    {
        platform::ui::LocaleFormats::unpinLocale();
        UiTest::TearDown();
    }
};

TEST_F(DateTimeValueTest, ShowsADateOrATimeInTheLocaleAndNothingWhenNotValid)
{
    // 4 July 2026, 18:00.
    platform::ui::OleDateTime moment(46207.75, platform::ui::OleDateTime::kValid);
    JOZDateTimePropertyValue date(1, JOZDateTimePropertyValue::kDateType);
    date.setStorage(&moment, false);
    JOZDateTimePropertyValue time(2, JOZDateTimePropertyValue::kTimeType);
    time.setStorage(&moment, false);
    // Only the start of each text is compared, which leaves the form of the year and whatever
    // follows the seconds open.
    EXPECT_EQ(0u, date.getText().find("7/4/")) << date.getText();
    EXPECT_EQ(0u, time.getText().find("6:00:00")) << time.getText();
    date.setText("1/1/2000");
    EXPECT_EQ(46207.75, moment.days());

    for (const auto status : {platform::ui::OleDateTime::kInvalid, platform::ui::OleDateTime::kNull}) {
        // The variable is changed behind the values, so both have to read it anew each time they
        // are asked.
        moment.setStatus(status);
        EXPECT_EQ("", date.getText());
        EXPECT_EQ("", time.getText());
    }
    // A valid status is not enough: a day count past kMaxDays shows no text either.
    moment = platform::ui::OleDateTime(platform::ui::OleDateTime::kMaxDays + 10, platform::ui::OleDateTime::kValid);
    EXPECT_EQ("", date.getText());
}

TEST_F(DateTimeValueTest, AFreshVariableHoldsTheCurrentMoment)
{
    JOZDateTimePropertyValue value(1, JOZDateTimePropertyValue::kDateType);
    value.setStorage(PropertyStorage(), true);
    const auto* moment = value.variable();
    ASSERT_NE(nullptr, moment);
    EXPECT_EQ(platform::ui::OleDateTime::kValid, moment->status());
    const auto now = platform::ui::OleDateTime::now();
    // The clock moves between making the value and reading it here, so the two moments need only
    // lie within a day of each other.
    EXPECT_NEAR(now.days(), moment->days(), 1.0);
    EXPECT_FALSE(value.getText().empty());
}

TEST(FontValue, ShowsTheFaceAndThePointsAtTheScreensDensity)
{
    struct Case {
        int height;
        const char* shown;
    };
    // Points are the height without its sign, times 72 over the density, rounded to the nearest.
    // At 96 per inch, 16 gives 12, 11 gives 8.25 and so 8, 14 gives 10.5 and so 11, and 2 gives
    // 1.5 and so 2.
    const Case cases[] = {
        {-16, "Tahoma (12 pts)"}, {16, "Tahoma (12 pts)"}, {-11, "Tahoma (8 pts)"}, {-14, "Tahoma (11 pts)"},
        {-2, "Tahoma (2 pts)"},
    };
    for (const Case& c : cases) {
        std::optional<platform::ui::Font> font = platform::ui::Font::fromHeight("Tahoma", c.height);
        JOZFontPropertyValue value(1, JOZFontPropertyValue::kFontType);
        value.setStorage(&font, false);
        EXPECT_EQ(c.shown, value.getText()) << c.height;
        value.setText("Other (9 pts)");
        EXPECT_EQ(c.shown, value.getText());
    }
    // 12 pixels at 72 per inch are 12 points; at 144, 6.
    std::optional<platform::ui::Font> font = platform::ui::Font::fromHeight("Tahoma", -12);
    JOZFontPropertyValue value(1, JOZFontPropertyValue::kFontWithColorType);
    value.setStorage(&font, false);
    EXPECT_TRUE(value.withColor());
    EXPECT_EQ("Tahoma (12 pts)", value.textAt(72));
    EXPECT_EQ("Tahoma (6 pts)", value.textAt(144));
}

TEST(FontValue, AVariableWithoutAFontShowsNoText)
{
    JOZFontPropertyValue value(1, JOZFontPropertyValue::kFontType);
    value.setStorage(PropertyStorage(), true);
    // The value does make a variable, but the optional inside it is empty, and the text has to
    // allow for that.
    ASSERT_NE(nullptr, value.variable());
    EXPECT_FALSE(value.variable()->has_value());
    EXPECT_EQ("", value.getText());
    EXPECT_FALSE(value.withColor());
}

} // namespace
