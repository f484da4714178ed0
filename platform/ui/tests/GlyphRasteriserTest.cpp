/*
 * Turns ranges of character codes into GlyphBitmap values and checks their shape, their position
 * on the baseline and the replacement of absent typefaces. The tests use the UiTest fixture and
 * index the returned list by character code minus the first code asked for. Typefaces differ
 * between machines, so exact bitmaps are compared just where a name resolves to the substitute.
 */
#include "platform/ui/GlyphRasteriser.h"

#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using platform::ui::GlyphBitmap;
using platform::ui::GlyphRasteriser;

namespace {

constexpr int kSpace = 32;
constexpr int kLast = 127;
constexpr int kHeight = 20;

using GlyphRasteriserTest = UiTest;

// Counts through isSet, so unused bits at the end of a row's last byte stay out of the sum.
int inkCount(const GlyphBitmap& glyph)
{
    int n = 0;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            n += glyph.isSet(x, y);
    return n;
}

} // namespace

TEST_F(GlyphRasteriserTest, CharactersBecomeBitmapsStandingOnTheBaseline)
{
    const auto glyphs = GlyphRasteriser::rasterise(GlyphRasteriser::kSubstituteTypeface, kHeight, kSpace, kLast);
    // Both ends of the range are included: 127 - 32 + 1 = 96 glyphs, with 'H' (72) at index 40.
    ASSERT_EQ(static_cast<std::size_t>(kLast - kSpace + 1), glyphs.size());

    const GlyphBitmap& space = glyphs[0];
    EXPECT_EQ(0, space.width);
    EXPECT_TRUE(space.bits.empty());
    // A space has nothing to draw but must still move the pen, or words would run together.
    EXPECT_GT(space.advance, 0.0f);

    // A capital stands on the baseline, is at most the character height and
    // is inked in every row (a vertical stroke runs through it).
    const GlyphBitmap& capital = glyphs['H' - kSpace];
    EXPECT_EQ(0.0f, capital.originY);
    EXPECT_GT(capital.height, kHeight / 2);
    EXPECT_LE(capital.height, kHeight);
    // Rows take whole bytes, so the size is bytes per row times height, not a bare count of
    // pixels.
    EXPECT_EQ(static_cast<std::size_t>(capital.bytesPerRow() * capital.height), capital.bits.size());
    for (int y = 0; y < capital.height; ++y)
        EXPECT_TRUE(capital.isSet(0, y)) << "row " << y;
    EXPECT_GE(capital.advance, static_cast<float>(capital.width));

    // A descender reaches below the baseline.
    EXPECT_GT(glyphs['p' - kSpace].originY, 0.0f);
    // Bigger text has more ink.
    const auto big = GlyphRasteriser::rasterise(GlyphRasteriser::kSubstituteTypeface, 2 * kHeight, 'H', 'H');
    EXPECT_GT(inkCount(big[0]), inkCount(capital));
}

TEST_F(GlyphRasteriserTest, MissingTypefacesDrawAsTheSubstitute)
{
    const std::string substitute = GlyphRasteriser::kSubstituteTypeface;
    EXPECT_EQ(substitute, GlyphRasteriser::resolveTypeface(substitute));
    EXPECT_EQ(substitute, GlyphRasteriser::resolveTypeface("No Such Typeface 42"));
    // The reference drawing; a typeface that resolves to the substitute must match it bit for bit.
    const auto expected = GlyphRasteriser::rasterise(substitute, kHeight, 'A', 'z');
    for (const char* typeface : {"Arial", "Tahoma", "No Such Typeface 42"}) {
        SCOPED_TRACE(typeface);
        const std::string resolved = GlyphRasteriser::resolveTypeface(typeface);
        if (resolved != substitute)
            continue; // installed here: drawn as itself
        const auto glyphs = GlyphRasteriser::rasterise(typeface, kHeight, 'A', 'z');
        ASSERT_EQ(expected.size(), glyphs.size());
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_EQ(expected[i].bits, glyphs[i].bits) << "character " << static_cast<char>('A' + i);
    }
}

TEST_F(GlyphRasteriserTest, RefusesHeightsAndCodesItCannotDraw)
{
    EXPECT_THROW(GlyphRasteriser::rasterise("Arial", 0, kSpace, kLast), std::invalid_argument);
    EXPECT_THROW(GlyphRasteriser::rasterise("Arial", kHeight, kSpace, 256), std::invalid_argument);
    // A range whose last code comes before its first is refused instead of giving an empty list.
    EXPECT_THROW(GlyphRasteriser::rasterise("Arial", kHeight, 'b', 'a'), std::invalid_argument);
}
