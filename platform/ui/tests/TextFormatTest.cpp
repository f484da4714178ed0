/*
 * Checks text layout, frames, font attributes, saved canvas state and key names. The drawing tests
 * share one method: fill an image with paper colour, draw in ink colour through a canvas, then
 * read pixels back or measure where the ink fell. Expected sizes come from the font's own
 * measurements where possible, so those checks do not depend on exact glyph shapes.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <string>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;

namespace {

class TextFormatTest : public UiTest {};

// Pixels are compared with this colour exactly, so text has to be drawn without blended edges for
// the ink to be found.
const Color kInk{0, 0, 255};
const Color kPaper = Color::white();

// The columns that hold ink, left to right bounds; -1 when none.
struct InkSpan {
    int first = -1;
    int last = -1;
    int rows = 0;
};
// Scans the whole image for pixels of exactly the ink colour. With no ink the bounds stay -1 and
// rows stays 0.
InkSpan inkSpanOf(const Image& image, Color ink)
{
    InkSpan span;
    int firstRow = -1;
    int lastRow = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink) {
                if (span.first < 0 || x < span.first)
                    span.first = x;
                span.last = std::max(span.last, x);
                if (firstRow < 0)
                    firstRow = y;
                // Rows are scanned from the top, so the last assignment leaves the lowest inked
                // row.
                lastRow = y;
            }
    // Both end rows count: ink from row 4 to row 9 makes 6 rows. Blank rows between them are
    // included.
    span.rows = firstRow < 0 ? 0 : lastRow - firstRow + 1;
    return span;
}

TEST_F(TextFormatTest, EndEllipsisCutsALongLineToItsBoxAndLeavesAShortOneWhole)
{
    const Font font = Font::stockGuiFont();
    const std::string longText = "a text far too long for its narrow box";
    // The box is as wide as the first ten characters, so the full line cannot fit, and the dots
    // must fit inside that width as well.
    const int width = font.textExtent("a text far").width;
    const std::string shown = font.ellipsized(longText, width);
    EXPECT_LT(shown.size(), longText.size());
    EXPECT_EQ("...", shown.substr(shown.size() - 3));
    EXPECT_LE(font.textExtent(shown).width, width);
    EXPECT_EQ("short", font.ellipsized("short", width));

    Image image(200, 20);
    image.fill(kPaper);
    Canvas canvas(image);
    canvas.setTextColor(kInk);
    Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    canvas.drawText({10, 0, 10 + width, 20}, longText, format);
    const InkSpan span = inkSpanOf(image, kInk);
    // An assertion, not an expectation: without ink first would be -1 and the checks on last would
    // mean nothing.
    ASSERT_GE(span.first, 10);
    EXPECT_LT(span.last, 10 + width);
    // The cut text ends in its dots: ink reaches near the box's end.
    EXPECT_GT(span.last, 10 + width - font.textExtent("...").width);
}

TEST_F(TextFormatTest, WordBreakWrapsOntoMoreLinesAndSingleLineDoesNot)
{
    const Font font = Font::stockGuiFont();
    const std::string text = "one two three four five six";
    const int lineHeight = font.textExtent(text).height;
    // Draws the text in a 60 pixel wide box and returns the height of the inked band, which grows
    // with the number of lines.
    const auto drawnRows = [&](bool wordBreak) {
        // Six line heights leave room for one word on a line, so wrapped text is not cut off at
        // the bottom.
        Image image(60, 6 * lineHeight);
        image.fill(kPaper);
        Canvas canvas(image);
        canvas.setTextColor(kInk);
        Font::TextFormat format;
        format.singleLine = !wordBreak;
        format.wordBreak = wordBreak;
        canvas.drawText({0, 0, 60, 6 * lineHeight}, text, format);
        return inkSpanOf(image, kInk).rows;
    };
    EXPECT_LE(drawnRows(false), lineHeight);
    // A band taller than two line heights needs at least three lines.
    EXPECT_GT(drawnRows(true), 2 * lineHeight);
}

TEST_F(TextFormatTest, AnOpaqueBackgroundFillsTheTextCellAndATransparentOneLeavesItAlone)
{
    const Color back{255, 255, 0};
    for (const bool opaque : {false, true}) {
        Image image(100, 30);
        image.fill(kPaper);
        Canvas canvas(image);
        canvas.setTextColor(kInk);
        if (opaque)
            canvas.setOpaqueTextBackground(back);
        canvas.drawText({5, 5, 100, 30}, "Wide", Font::TextFormat{});
        // A point inside the text's cell that no glyph of "W" covers: the top
        // left corner of the cell sits above the glyph's ink.
        EXPECT_EQ(opaque ? back : kPaper, image.pixel(5, 5)) << opaque;
        // This point is inside the box given to drawText but beyond the text, so the background
        // must fill the text's cell and not the whole box.
        EXPECT_EQ(kPaper, image.pixel(99, 29)) << opaque;
    }
}

TEST_F(TextFormatTest, FrameRectDrawsOnePixelInsideTheBoxAndLeavesTheInside)
{
    Image image(20, 20);
    image.fill(kPaper);
    Canvas canvas(image);
    // The arguments are left, top, right and bottom, with the last two outside the frame. Ink
    // therefore covers columns 2 to 11 and rows 3 to 9, and the point 12,10 stays paper.
    canvas.frameRect(2, 3, 12, 10, kInk);
    EXPECT_EQ(kInk, image.pixel(2, 3));
    EXPECT_EQ(kInk, image.pixel(11, 9));
    EXPECT_EQ(kInk, image.pixel(11, 3));
    EXPECT_EQ(kInk, image.pixel(2, 9));
    EXPECT_EQ(kPaper, image.pixel(3, 4));
    EXPECT_EQ(kPaper, image.pixel(12, 10));
    EXPECT_EQ(kPaper, image.pixel(1, 3));
}

TEST_F(TextFormatTest, FontsCarryWeightItalicAndUnderlineThroughCopiesAndTheseChangeTheInk)
{
    // A negative height gives the character size in pixels, so -16 reads back as a pixel size of
    // 16.
    Font plain = Font::fromHeight("Tahoma", -16);
    EXPECT_EQ(16, plain.pixelSize());
    EXPECT_EQ(-16, plain.height());
    EXPECT_FALSE(plain.bold());
    Font styled = plain;
    styled.setWeight(Font::kBoldWeight);
    styled.setItalic(true);
    styled.setUnderline(true);
    const Font copy = styled;
    EXPECT_TRUE(copy.bold());
    EXPECT_TRUE(copy.italic());
    EXPECT_TRUE(copy.underline());
    EXPECT_EQ(copy.height(), plain.height());
    // Styling the copy must not reach back to the font it was copied from.
    EXPECT_FALSE(plain.italic());

    // Counts ink pixels, so an underline or a heavier weight shows up as a larger number for the
    // same text.
    const auto inked = [](const Font& font) {
        Image image(80, 30);
        image.fill(kPaper);
        Canvas canvas(image);
        canvas.setFont(font);
        canvas.setTextColor(kInk);
        canvas.drawText({0, 0, 80, 30}, "ll", Font::TextFormat{});
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == kInk ? 1 : 0;
        return count;
    };
    Font underlined = plain;
    underlined.setUnderline(true);
    Font bold = plain;
    bold.setWeight(Font::kBoldWeight);
    EXPECT_GT(inked(underlined), inked(plain));
    EXPECT_GT(inked(bold), inked(plain));
}

TEST_F(TextFormatTest, TheStockGuiFontAndTheScreenDensityAreFixed)
{
    const Font stock = Font::stockGuiFont();
    EXPECT_EQ("MS Shell Dlg", stock.typeface());
    EXPECT_EQ(8.0, stock.points());
    // 8 * 96 / 72 is 10.67, rounded to 11 and kept negative as a character height.
    EXPECT_EQ(-11, stock.height()); // 8 points at 96 pixels per inch
    Image image(4, 4);
    Canvas canvas(image);
    EXPECT_EQ(platform::ui::SystemMetrics::kPixelsPerInch, canvas.pixelsPerInch());
    EXPECT_EQ("MS Shell Dlg", canvas.font().typeface());
}

TEST_F(TextFormatTest, ASavedStatePutsThePenBrushAndTextSettingsBack)
{
    Image image(4, 4);
    Canvas canvas(image);
    canvas.setTextColor(kInk);
    {
        // The destructor restores the settings at the closing brace, so the changes below last
        // just for this block.
        const Canvas::SavedState saved(canvas);
        canvas.setPenColor(kInk);
        canvas.setPenWidth(3);
        canvas.setPenStyle(Canvas::PenStyle::Dotted);
        canvas.setBrushColor(kInk);
        canvas.setFont(Font::fromHeight("Tahoma", -20));
        canvas.setTextColor(kPaper);
        canvas.setOpaqueTextBackground(kInk);
    }
    // Apart from the text colour, nothing was set before the save, so these are a new canvas's
    // defaults.
    EXPECT_EQ(Color::black(), canvas.penColor());
    EXPECT_EQ(1, canvas.penWidth());
    EXPECT_EQ(Canvas::PenStyle::Solid, canvas.penStyle());
    EXPECT_EQ(Color::white(), canvas.brushColor());
    EXPECT_EQ(Font::stockGuiFont().pixelSize(), canvas.font().pixelSize());
    // The ink colour was set before the save, so it comes back rather than the default.
    EXPECT_EQ(kInk, canvas.textColor());
    // The background is transparent again: text leaves the paper alone.
    Image wide(60, 20);
    wide.fill(kPaper);
    Canvas onWide(wide);
    {
        const Canvas::SavedState saved(onWide);
        onWide.setOpaqueTextBackground(kInk);
    }
    onWide.drawText({0, 0, 60, 20}, "W", Font::TextFormat{});
    // The corner of the text's cell would be ink-coloured if the opaque background had outlived
    // the block.
    EXPECT_EQ(kPaper, wide.pixel(0, 0));
}

// Uses plain TEST because the name lookup needs no user interface set up.
TEST(KeyTableExtendedNames, NavigationKeysNameTheNumericPadUnlessExtended)
{
    using platform::ui::KeyTable;
    namespace keys = platform::ui::VirtualKeys;
    struct Case {
        int code;
        bool extended;
        const char* name;
    };
    // Home without the extended flag is the pad's 7 and shares its name with the pad key's own
    // code. Divide goes the other way: extended means the pad, plain means the slash key. Letters
    // ignore the flag.
    const Case cases[] = {
        {keys::kHome, true, "HOME"},          {keys::kHome, false, "NUM 7"},
        {keys::kInsert, false, "NUM 0"},      {keys::kDelete, false, "NUM DECIMAL"},
        {keys::kLeft, false, "NUM 4"},        {keys::kPageUp, true, "PGUP"},
        {keys::kDivide, true, "NUM DIVIDE"},  {keys::kDivide, false, "/"},
        {keys::kA, true, "A"},                {keys::kA, false, "A"},
        {keys::kF1, false, "F1"},             {keys::kNumpad0 + 7, false, "NUM 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.name, KeyTable::nameOf(c.code, c.extended)) << c.code << " " << c.extended;
}

} // namespace
