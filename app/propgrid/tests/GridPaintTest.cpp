/*
 * Renders the grid's window into an image and checks single pixels and how far the text reaches.
 * Expected positions are worked out from the grid's margin, row height and fonts. The tests go
 * through an empty grid, the shaded editor style set up by configureAsEditor, and the plain style
 * with its bevelled pane. The last one lays an open value tip over a filled grid and saves the
 * picture to a file.
 */
#include "app/propgrid/HslColor.h"
#include "app/propgrid/JOZToolTipCtrl.h"
#include "app/propgrid/tests/GridWindowSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/Canvas.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::SystemColors;

namespace {

constexpr int kPaintWidth = 300;
constexpr int kPaintHeight = 200;
constexpr int kEditorPaneHeight = 50;
// A frame colour that is not grey, so that its hue must survive.
constexpr std::uint32_t kEditorFrameColour = 0x00B4A08C;

// The rightmost column in the band that holds a pixel of the colour, or -1.
int rightmostInk(const Image& image, int top, int bottom, Color ink)
{
    // -1 stands for a band without the colour. A pixel counts when it matches exactly, so a
    // blended edge pixel is passed over and text can seem a little narrower than measured. The
    // line at bottom is outside the band.
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                right = std::max(right, x);
    return right;
}

class GridPaintTest : public GridWindowTest {
protected:
    // The property editor's way of showing the grid.
    void configureAsEditor()
    {
        // Callers size the grid first, because the pane height that is kept depends on the room in
        // the window.
        grid->setShadedStyle(true);
        grid->setShadeSubCategories(true);
        grid->setFrameColour(kEditorFrameColour);
        grid->showDescription(true);
        grid->setPaneHeight(kEditorPaneHeight);
    }
    Color text() const { return Color::fromBgr(grid->getTextColour()); }
    Color background() const { return Color::fromBgr(grid->getBackgroundColour()); }
    Color frame() const { return Color::fromBgr(grid->getFrameColour()); }
};

TEST_F(GridPaintTest, AnEmptyGridShowsPaperAndTheMarginLine)
{
    sizeGrid(kPaintWidth, kPaintHeight);
    const Image shown = window->render();
    ASSERT_EQ(kPaintWidth, shown.width());
    const int m = grid->getMarginWidth();
    // The line is one pixel wide and runs down the whole window: it is looked at near the top,
    // middle and bottom, with paper on both sides.
    for (int y : {0, kPaintHeight / 2, kPaintHeight - 1}) {
        EXPECT_EQ(frame(), shown.pixel(m, y)) << y;
        EXPECT_EQ(background(), shown.pixel(m - 1, y)) << y;
        EXPECT_EQ(background(), shown.pixel(m + 1, y)) << y;
        EXPECT_EQ(background(), shown.pixel(kPaintWidth - 1, y)) << y;
    }
}

TEST_F(GridPaintTest, AnEmptyGridInTheEditorsStyleFillsTheMarginFramesTheRowsAndDescribesTheProgram)
{
    sizeGrid(kPaintWidth, kPaintHeight);
    configureAsEditor();
    ASSERT_EQ(kEditorPaneHeight, grid->getDescriptionHeight());
    const Image shown = window->render();
    const int m = grid->getMarginWidth();
    const int paneTop = kPaintHeight - kEditorPaneHeight;

    const HslColor hsl = rgbToHsl(grid->getFrameColour());
    // The mid tone keeps the hue and saturation of the frame colour and takes 128 / 255, about one
    // half, as its lightness. The check after it makes sure the two colours differ, or the pixels
    // below could not tell them apart.
    const Color midTone = Color::fromBgr(hslToRgb(hsl.hue, hsl.saturation, 128 / 255.0));
    ASSERT_NE(frame(), midTone);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kPaintWidth - 1, 50}, std::pair{100, paneTop - 1},
                               std::pair{0, paneTop - 1}})
        EXPECT_EQ(midTone, shown.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(frame(), shown.pixel(1, 1));
    // The fill reaches one pixel past the margin's line.
    EXPECT_EQ(frame(), shown.pixel(m + 1, 100));
    // With a margin of 16, column 17 is still filled and column 18 is paper.
    EXPECT_EQ(background(), shown.pixel(m + 2, 100));

    // No bevel over the pane in this style.
    for (int y = paneTop; y < paneTop + JOZPropertiesCtrl::kDescriptionHandleHeight; ++y)
        EXPECT_EQ(background(), shown.pixel(kPaintWidth / 2, y)) << y;

    // The bold title, then the default text wrapped at words below it.
    platform::ui::Font bold = grid->getFont();
    // bold is a copy, so the grid's own font keeps its weight while the title is measured.
    bold.setWeight(platform::ui::Font::kBoldWeight);
    const int inset = JOZPropertiesCtrl::kDescriptionTextInset;
    const platform::ui::Font::Extent title = bold.textExtent(JOZPropertiesCtrl::kDefaultDescriptionTitle);
    const int titleTop = paneTop + inset;
    const int titleInk = rightmostInk(shown, titleTop, titleTop + title.height, text());
    EXPECT_LE(titleInk, inset + title.width);
    // The last letter may leave a little blank space on its right, so the ink may end up to three
    // pixels short of the measured width, but not beyond it.
    EXPECT_GE(titleInk, inset + title.width - 3);
    const int lineHeight = grid->getFont().textExtent("x").height;
    const int textTop = titleTop + title.height + 1;
    EXPECT_GT(rightmostInk(shown, textTop, textTop + lineHeight, text()), kPaintWidth / 2);
    EXPECT_GT(rightmostInk(shown, textTop + lineHeight, textTop + 2 * lineHeight, text()), inset)
        << "the address goes on a second line";
}

TEST_F(GridPaintTest, OutsideShadedStyleThePaneHasItsBevelAndShowsTheSelectedRow)
{
    sizeGrid(kPaintWidth, kPaintHeight);
    grid->showDescription(true);
    JOZCategoryItem* category = addTextRows(3);
    JOZPropertyItem* row = category->getChild(1);
    row->setDescription("What the second row holds.");
    // The pane describes the selected row, so its name becomes the title and its description the
    // text below.
    grid->setSelectedItem(row);
    const Image shown = window->render();
    const int paneTop = kPaintHeight - grid->getDescriptionHeight();
    const Color bevel[] = {Color::white(),
                           SystemColors::get(SystemColors::k3DLight),
                           Color::white(),
                           SystemColors::get(SystemColors::k3DLight),
                           SystemColors::get(SystemColors::kButtonShadow),
                           SystemColors::get(SystemColors::k3DDarkShadow)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bevel[i], shown.pixel(kPaintWidth / 3, paneTop + i)) << i;

    platform::ui::Font bold = grid->getFont();
    bold.setWeight(platform::ui::Font::kBoldWeight);
    const int inset = JOZPropertiesCtrl::kDescriptionTextInset;
    const platform::ui::Font::Extent title = bold.textExtent(row->getName());
    // The title's cell begins over the bevel's black bottom line.
    const int titleInk = rightmostInk(shown, paneTop + JOZPropertiesCtrl::kDescriptionHandleHeight,
                                      paneTop + inset + title.height, text());
    EXPECT_LE(titleInk, inset + title.width);
    EXPECT_GE(titleInk, inset + title.width - 3);
    const int textTop = paneTop + inset + title.height + 1;
    const int textWidth = grid->getFont().textExtent(row->getDescription()).width;
    const int textInk = rightmostInk(shown, textTop, textTop + title.height, text());
    EXPECT_LE(textInk, inset + textWidth);
    EXPECT_GE(textInk, inset + textWidth - 3);

    // Each row ends with its line in the frame colour.
    const int h = grid->getRowHeight();
    // The category and its three children are rows 0 to 3, so this is the bottom pixel line of the
    // last row, at 4 * h - 1.
    EXPECT_EQ(frame(), shown.pixel(kPaintWidth - 2, 3 * h + h - 1));
}

TEST_F(GridPaintTest, AFilledGridInTheEditorsStyleWithAnOpenTipGoesToAPicture)
{
    sizeGrid(kPaintWidth, kPaintHeight);
    configureAsEditor();
    JOZCategoryItem* category = addTextRows(4);
    // addTextRows put four strings into texts, so this one has index 4, which the last check
    // reads.
    texts.push_back("A value far too long to be read in the value column of this grid");
    JOZPropertyItem* longRow = category->addPropertyItem(50, "Long", JOZPropertyValue::kCStringType,
                                                         PropertyStorage(&texts.back()), "A long text.");
    JOZCategoryItem* inner = category->addSubCategory(60, "Inner");
    texts.push_back("inside");
    inner->addPropertyItem(61, "Nested", JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
    grid->setSelectedItem(category->getChild(1));
    grid->enableValueTips(true);

    const platform::ui::Rect row = grid->getItemRect(longRow);
    const platform::ui::Rect cell = grid->getValueCellRect(row);
    // Six pixels into the value cell and halfway down the row, where the pointer has to open the
    // tip for the long text.
    grid->onValueTipPointerMove(cell.left + 6, row.top + row.height() / 2);
    JOZToolTipCtrl* tip = grid->getValueTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->tip().active());

    const Image gridShot = window->render();
    const Image tipShot = tip->tip().render();
    const platform::ui::ChildWindow::Point origin = window->clientToScreen({0, 0});
    // The tip's place is in screen coordinates, so the window's origin is taken off to get its
    // place in the picture.
    const int tipX = tip->tip().left() - origin.x;
    const int tipY = tip->tip().top() - origin.y;
    Image picture(kPaintWidth, kPaintHeight);
    platform::ui::Canvas canvas(picture);
    // The grid is drawn first, so that the tip lies over it.
    canvas.draw(0, 0, gridShot);
    canvas.draw(tipX, tipY, tipShot);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Makes missing parent folders too, and does nothing when the folder is already there.
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "property-grid-window.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_EQ(tip->tip().text(), texts[4]);
}

} // namespace
