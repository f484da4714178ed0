/*
 * Draws property values and their looks into small white images and checks single pixels, ink
 * positions and measured text rectangles. The usual path is a local variable, a value pointed at
 * it with setStorage, a canvas over a blank image, then draw or getTextRect. Where the exact text
 * matters, a second image is drawn directly with Canvas::drawText and the two are compared pixel
 * by pixel. Values made with new are held by addRef and given up by release, while those on the
 * stack are not counted.
 */
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/JOZPropertyCheckboxLook.h"
#include "app/propgrid/JOZPropertyLook.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/JOZRGBPropertyValue.h"
#include "app/propgrid/QXCSingleLineLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

// Differs from the white paper and from black, so a pixel of exactly this colour can only come
// from drawing that used the value's or the canvas's text colour.
const Color kValueInk{0, 0, 200};
const Color kCellPaper = Color::white();

class ValueDrawingTest : public UiTest {
protected:
    Image blank(int width, int height)
    {
        Image image(width, height);
        image.fill(kCellPaper);
        return image;
    }
};

// Looks for an exact colour match, so blended edge pixels do not count. A fromX above zero asks
// whether drawing ran past that column.
bool hasInk(const Image& image, Color ink, int fromX = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                return true;
    return false;
}

// Scans column by column, so the first hit is the leftmost inked pixel. Without ink the result is
// -1, which also fails the "at least the inset" checks of the callers.
int firstInkColumn(const Image& image, Color ink)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == ink)
                return x;
    return -1;
}

const Rect kCheckboxCell{0, 0, 100, 20};

// The checkbox look's box and the tick's corner, from the cell's geometry.
struct CheckboxGeometry {
    // The box is centred vertically and keeps the same distance from the left edge as from the
    // top. For example, a size of 13 in the cell 0 to 20 gives top = 10 - 6 = 4, left = 4, arm = 6
    // - 3 = 3 and middle = (4 + 13 + 4) / 2 = 10, so the tick's corner is looked for at (4 + 3 +
    // 3, 10 + 3) = (10, 13).
    explicit CheckboxGeometry(const Rect& cell)
        : size(platform::ui::SystemMetrics::kMenuCheckWidth), top((cell.top + cell.bottom) / 2 - size / 2),
          left(cell.left + (top - cell.top)), arm(size / 2 - 3), middle((top + size + top) / 2)
    {
    }
    // The order of these fields matters: members are initialised in the order of declaration, and
    // top needs size, left needs top, and middle needs both size and top.
    int size;
    int top;
    int left;
    int arm;
    int middle;
};

// The text is compared exactly: "true" in lower case and "True " with a trailing space leave the
// box empty, just as "False" does.
TEST_F(ValueDrawingTest, TheCheckboxLookTicksOnlyForTheExactTrueText)
{
    const Rect cell = kCheckboxCell;
    const CheckboxGeometry box(cell);
    const int s = box.size, y0 = box.top, x0 = box.left, arm = box.arm, m = box.middle;
    for (const std::string text : {"True", "False", "true", "True "}) {
        std::string variable = text;
        auto* value = new JOZPropertyValue(1, JOZPropertyValue::kStringType);
        value->addRef();
        // The value works on the local variable without owning it, so release has to come before
        // the variable goes out of scope.
        value->setStorage(&variable, false);
        value->setLook(std::make_unique<JOZPropertyCheckboxLook>());
        value->setTextColor(kValueInk.toBgr());
        Image image = blank(100, 20);
        Canvas canvas(image);
        value->draw(canvas, cell, false, true);
        // The frame lies one pixel inside the box's square. With a size of 13 the inked samples
        // are (5, 5) and (15, 14), and (16, 16) is already paper.
        EXPECT_EQ(kValueInk, image.pixel(x0 + 1, y0 + 1)) << text;
        EXPECT_EQ(kValueInk, image.pixel(x0 + s - 2, y0 + s - 3)) << text;
        EXPECT_EQ(kCellPaper, image.pixel(x0 + s - 1, y0 + s - 1)) << text;
        EXPECT_EQ(text == "True" ? kValueInk : kCellPaper, image.pixel(x0 + 3 + arm, m + arm)) << text;
        // Drawing must leave the canvas's pen at width 1 for whatever is drawn next.
        EXPECT_EQ(1, canvas.penWidth());
        // A look takes no width of text.
        const Rect textRect = value->getTextRect(canvas, nullptr, cell);
        EXPECT_EQ(textRect.left, textRect.right);
        value->release();
    }
}

// Several objects that disagree: the box is partly checked, a filled
// square inside it, whatever the variable holds, and shows no tick.
TEST_F(ValueDrawingTest, AMixedCheckboxIsPartlyCheckedWhateverItsVariableHolds)
{
    const Rect cell = kCheckboxCell;
    const CheckboxGeometry box(cell);
    const int s = box.size, y0 = box.top, x0 = box.left, arm = box.arm, m = box.middle;
    // Offsets from the box's corner to the near and far edges of the filled square. The frame sits
    // at offsets 1 and s - 2, so the square starts one inset further in; with a size of 13 and an
    // inset of 2 they would be 3 and 9.
    const int near = 1 + JOZPropertyCheckboxLook::kMixedMarkInset;
    const int far = s - 2 - JOZPropertyCheckboxLook::kMixedMarkInset;
    const struct {
        bool flag;
        bool mixed;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // The pairs cover every combination of flag and mixed, so a true variable under a mixed state
    // is tested too.
    for (const auto& c : cases) {
        bool variable = c.flag;
        auto* value = new JOZPropertyValue(1, JOZPropertyValue::kBoolType);
        value->addRef();
        value->setStorage(&variable, false);
        value->setLook(std::make_unique<JOZPropertyCheckboxLook>());
        value->setTextColor(kValueInk.toBgr());
        value->setMixed(c.mixed);
        Image image = blank(100, 20);
        Canvas canvas(image);
        value->draw(canvas, cell, false, true);
        const std::string what = std::string(c.flag ? "true" : "false") + (c.mixed ? " mixed" : "");
        // The box whatever the state.
        EXPECT_EQ(kValueInk, image.pixel(x0 + 1, y0 + 1)) << what;
        // The square's corners (the tick crosses some of them), and the gap
        // to the frame.
        EXPECT_EQ(c.mixed ? kValueInk : kCellPaper, image.pixel(x0 + near, y0 + near)) << what;
        // The other three corners are checked only for the mixed state, since a tick may put ink
        // on them otherwise.
        if (c.mixed) {
            EXPECT_EQ(kValueInk, image.pixel(x0 + far, y0 + near)) << what;
            EXPECT_EQ(kValueInk, image.pixel(x0 + near, y0 + far)) << what;
            EXPECT_EQ(kValueInk, image.pixel(x0 + far, y0 + far)) << what;
        }
        // One pixel outside the square there must be paper, or the mark would run into the frame.
        EXPECT_EQ(kCellPaper, image.pixel(x0 + near - 1, y0 + near - 1)) << what;
        EXPECT_EQ(kCellPaper, image.pixel(x0 + far + 1, y0 + far + 1)) << what;
        // The tick only for a true value of its own.
        EXPECT_EQ(c.flag && !c.mixed ? kValueInk : kCellPaper, image.pixel(x0 + 3 + arm, m + arm)) << what;
        // A mixed value reports an empty text and not the one its variable would give.
        EXPECT_EQ(c.mixed ? "" : (c.flag ? "True" : "False"), value->getText()) << what;
        value->release();
    }
}

TEST_F(ValueDrawingTest, TheSingleLineLookShowsTheFirstLineWithItsMarkAndNeverFitsAMultiLineText)
{
    std::string text = "first line\r\nsecond line";
    auto* value = new JOZPropertyValue(1, JOZPropertyValue::kStringType);
    value->addRef();
    value->setStorage(&text, false);
    value->setLook(std::make_unique<QXCSingleLineLook>());
    const Rect cell{10, 0, 190, 20};

    Image image = blank(200, 20);
    Canvas canvas(image);
    canvas.setTextColor(kValueInk);
    // A text of several lines measures to 191, one pixel past the cell's right edge at 190. That
    // makes it count as not fitting however short its first line is.
    EXPECT_EQ((Rect{10, 0, 191, 20}), value->getTextRect(canvas, nullptr, cell));
    value->draw(canvas, cell, false, true);

    // The same as the first line and its mark written at the inset.
    Image expected = blank(200, 20);
    // The reference text starts at 12, the cell's left edge plus the inset of 2. Comparing whole
    // images also catches stray ink from the second line.
    Canvas reference(expected);
    reference.setTextColor(kValueInk);
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    reference.drawText({12, 0, 190, 20}, "first line...", format);
    EXPECT_TRUE(image.samePixels(expected));

    // Changing the variable is enough, because the value reads it through the pointer. A single
    // line is measured as it is: the left edge stays at the cell's 10 and the right edge is 10 +
    // width + 2.
    text = "one line";
    const int width = canvas.textExtent(text).width;
    EXPECT_EQ((Rect{10, 0, 10 + width + 2, 20}), value->getTextRect(canvas, nullptr, cell));
    EXPECT_EQ("one", QXCSingleLineLook::firstLine("one"));
    // A lone newline ends the first line as well as the carriage return pair above does.
    EXPECT_EQ("one...", QXCSingleLineLook::firstLine("one\ntwo"));
    value->release();
}

TEST_F(ValueDrawingTest, TheColourSwatchFillsItsCellInsideABlackFrame)
{
    std::uint32_t colour = Color{255, 128, 0}.toBgr();
    JOZRGBPropertyValue value(1, JOZRGBPropertyValue::kType);
    value.setStorage(&colour, false);
    Image image = blank(40, 20);
    Canvas canvas(image);
    // Drawn as selected on purpose: the swatch and the paper around it must not take on a
    // selection colour.
    value.draw(canvas, {0, 0, 40, 20}, true, true);
    EXPECT_EQ(kCellPaper, image.pixel(0, 0));
    EXPECT_EQ(Color::black(), image.pixel(1, 1));
    // The frame runs from (1, 1) to (38, 17) and the colour fills (2, 2) to (37, 16), which leaves
    // a margin of paper inside the 40 by 20 cell.
    EXPECT_EQ(Color::black(), image.pixel(38, 17));
    EXPECT_EQ((Color{255, 128, 0}), image.pixel(2, 2));
    EXPECT_EQ((Color{255, 128, 0}), image.pixel(37, 16));
    EXPECT_EQ(kCellPaper, image.pixel(39, 18));
    EXPECT_EQ(kCellPaper, image.pixel(20, 19));
    // The swatch fills with its own colour, so this checks that the canvas gets its brush back.
    EXPECT_EQ(Color::white(), canvas.brushColor());
}

TEST_F(ValueDrawingTest, TheTextRectDecidesWhetherAValueFitsItsCell)
{
    std::string text = "short";
    auto* value = new JOZPropertyValue(1, JOZPropertyValue::kStringType);
    value->addRef();
    value->setStorage(&text, false);
    Image image = blank(300, 20);
    Canvas canvas(image);
    const Rect cell{20, 0, 120, 20};
    const platform::ui::Font bigger = platform::ui::Font::fromHeight("Tahoma", -24);
    const Rect inCanvasFont = value->getTextRect(canvas, nullptr, cell);
    // The rectangle starts at the inset, 20 + 2 = 22, and ends after the text's full width without
    // being cut at the cell. That is how a caller can tell that a value does not fit.
    EXPECT_EQ(22, inCanvasFont.left);
    EXPECT_EQ(22 + canvas.textExtent(text).width, inCanvasFont.right);
    EXPECT_LE(inCanvasFont.right, cell.right);
    // A font passed in replaces the canvas's font for measuring.
    EXPECT_EQ(22 + bigger.textExtent(text).width, value->getTextRect(canvas, &bigger, cell).right);

    text = "a text far too long to fit a cell of a hundred pixels";
    EXPECT_GT(value->getTextRect(canvas, nullptr, cell).right, cell.right);

    // The base drawing starts at the inset and runs past a short cell.
    canvas.setTextColor(kValueInk);
    // The cell ends at 60, and the ink expected from column 60 onwards shows that the text is not
    // clipped to it.
    value->draw(canvas, {20, 0, 60, 20}, false, true);
    EXPECT_GE(firstInkColumn(image, kValueInk), 22);
    EXPECT_TRUE(hasInk(image, kValueInk, 60));
    value->release();

    // The plain look draws nothing and measures nothing.
    std::string other = "text";
    auto* looked = new JOZPropertyValue(2, JOZPropertyValue::kStringType);
    looked->addRef();
    looked->setStorage(&other, false);
    looked->setLook(std::make_unique<JOZPropertyLook>());
    // setLook also ties the look back to the value it draws for.
    EXPECT_EQ(looked, looked->getLook()->getValue());
    Image untouched = blank(100, 20);
    Canvas plain(untouched);
    looked->draw(plain, {0, 0, 100, 20}, false, true);
    EXPECT_TRUE(untouched.samePixels(blank(100, 20)));
    // The rectangle is empty and sits at the cell's left edge, 5, without the inset.
    EXPECT_EQ((Rect{5, 0, 5, 20}), looked->getTextRect(plain, nullptr, {5, 0, 100, 20}));
    looked->release();
}

// The only option stands for 0 while the variable holds 12, so no option text applies. The value
// must fall back to its number and not throw.
TEST_F(ValueDrawingTest, AnOptionValueOutsideItsOptionsDrawsItsNumber)
{
    std::int32_t number = 12;
    auto* value = new JOZPropertyValue(1, JOZPropertyValue::kIntType);
    value->addRef();
    value->setStorage(&number, false);
    value->addOption("A", 0);
    Image image = blank(100, 20);
    Canvas canvas(image);
    canvas.setTextColor(kValueInk);
    EXPECT_NO_THROW(value->draw(canvas, {0, 0, 100, 20}, false, true));
    Image expected = blank(100, 20);
    Canvas reference(expected);
    reference.setTextColor(kValueInk);
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    reference.drawText({2, 0, 100, 20}, "12", format);
    EXPECT_TRUE(image.samePixels(expected));
    value->release();
}

TEST_F(ValueDrawingTest, FontValuesDrawInTheCanvasFontAndTheirOwnColourWhenTheyCarryOne)
{
    std::optional<platform::ui::Font> font = platform::ui::Font::fromHeight("Tahoma", -16);
    const Color own{200, 0, 0};
    // Both types get the same font and the same own colour, but only kFontWithColorType may draw
    // with that colour; the other keeps the canvas's ink.
    for (const int type : {JOZFontPropertyValue::kFontType, JOZFontPropertyValue::kFontWithColorType}) {
        JOZFontPropertyValue value(1, type);
        value.setStorage(&font, false);
        value.setColor(own.toBgr());
        Image image = blank(200, 20);
        Canvas canvas(image);
        canvas.setTextColor(kValueInk);
        value.draw(canvas, {0, 0, 200, 20}, false, true);
        const bool coloured = type == JOZFontPropertyValue::kFontWithColorType;
        EXPECT_EQ(coloured, hasInk(image, own)) << type;
        EXPECT_EQ(!coloured, hasInk(image, kValueInk)) << type;
        EXPECT_GE(firstInkColumn(image, coloured ? own : kValueInk), 2);
        // The own colour must not stay behind on the canvas, where the next cell would be drawn
        // with it.
        EXPECT_EQ(kValueInk, canvas.textColor());
    }
    // An empty optional is a valid state and draws nothing at all.
    std::optional<platform::ui::Font> none;
    JOZFontPropertyValue empty(1, JOZFontPropertyValue::kFontType);
    empty.setStorage(&none, false);
    Image image = blank(100, 20);
    Canvas canvas(image);
    empty.draw(canvas, {0, 0, 100, 20}, false, true);
    EXPECT_TRUE(image.samePixels(blank(100, 20)));
}

TEST_F(ValueDrawingTest, HotKeysDrawTheirTextFromTheInset)
{
    // The key code sits in the low 16 bits and the modifier flags in the 16 above, hence the
    // shift.
    std::uint32_t hotKey = platform::ui::VirtualKeys::kA | (JOZHotKeyPropertyValue::kControlFlag << 16);
    JOZHotKeyPropertyValue value(1, JOZHotKeyPropertyValue::kType);
    value.setStorage(&hotKey, false);
    Image image = blank(150, 20);
    Canvas canvas(image);
    canvas.setTextColor(kValueInk);
    value.draw(canvas, {10, 0, 150, 20}, false, true);
    EXPECT_GE(firstInkColumn(image, kValueInk), 12);
    const Rect textRect = value.getTextRect(canvas, nullptr, {10, 0, 150, 20});
    // The text is inset by 2 from the cell's left edge at 10 and is measured as "CTRL + A".
    EXPECT_EQ((Rect{12, 0, 12 + canvas.textExtent("CTRL + A").width, 20}), textRect);
}

} // namespace
