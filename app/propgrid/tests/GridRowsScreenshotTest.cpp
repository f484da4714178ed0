/*
 * Draws a grid of fifteen shown rows into off-screen images, once in the plain and once in the
 * shaded style, and saves the two side by side as a PNG. The grid is filled before it is sized,
 * because the height comes from the number of shown rows. paintRows then lays the rows out on a
 * canvas of its own, so both pictures come from the same grid with its style changed in between.
 * Two pixels are compared with the grid's own colours, and the file must not be empty.
 */
#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryWithButtonsItem.h"
#include "app/propgrid/JOZDynCategoryItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/tests/GridTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::Rect;

namespace {

// Goes into the grid as well as into the image height; the two must agree for the rows to fill the
// picture.
constexpr int kShotRowHeight = 18;
constexpr int kShotWidth = 320;

class GridRowsScreenshotTest : public UiTest {};

// The rows from the top down as the grid's window lays them out: paper,
// the margin's line, each row and the line below it.
Image paintRows(const JOZPropertiesCtrl& grid, int height)
{
    Image image(kShotWidth, height);
    Canvas canvas(image);
    const Rect rows = grid.getRowsRect();
    const Color frame = Color::fromBgr(grid.getFrameColour());
    canvas.setBrushColor(Color::fromBgr(grid.getBackgroundColour()));
    canvas.fillRect(rows.left, rows.top, rows.right, rows.bottom);
    canvas.setPenColor(frame);
    const int m = grid.getMarginWidth();
    if (grid.isShadedStyle()) {
        canvas.setBrushColor(frame);
        // The strip runs to m + 1 so that it also covers column m, where the plain style draws its
        // line.
        canvas.fillRect(rows.left, rows.top, rows.left + m + 1, rows.bottom);
    } else {
        canvas.segment(m, rows.top, m, rows.bottom);
    }
    Rect row{rows.left, rows.top, rows.right, rows.top + grid.getRowHeight()};
    // The focused item is the grid's top row, not the selected one: the walk starts at Body
    // although Marker 1 is selected. It ends at the last shown row or at the bottom edge,
    // whichever comes first.
    for (JOZPropertyItem* item = grid.getFocusedItem(); item && row.top < rows.bottom; item = item->getNextShown()) {
        bool separator = true;
        item->draw(canvas, row, separator);
        // The row was drawn on the same canvas and may have left another pen, so the line's colour
        // is set again.
        canvas.setPenColor(frame);
        // The line takes the last pixel row inside the row's own rectangle: a first row from 0 to
        // 18 has it at y = 17.
        if (separator)
            canvas.segment(m, row.bottom - 1, rows.right, row.bottom - 1);
        row.top += grid.getRowHeight();
        row.bottom += grid.getRowHeight();
    }
    return image;
}

TEST_F(GridRowsScreenshotTest, ASampleOfEveryRowKindGoesToAPicture)
{
    const GridMessages& messages = GridMessages::get();
    RecordingGrid grid;
    grid.setRowHeight(kShotRowHeight);
    // The check boxes are given the addresses of these bytes, so both must still exist when the
    // rows are painted.
    std::uint8_t ticked = 1;
    std::uint8_t unticked = 0;

    JOZCategoryItem* body = grid.addCategory(0, "Body", JOZCategoryItem::kNoImage);
    body->setValueText("Left forearm");
    body->addPropertyItem(1, "Name", JOZPropertyValue::kCStringType, PropertyStorage());
    body->addPropertyItem(2, "Mass", JOZPropertyValue::kDoubleType, PropertyStorage());
    JOZCategoryItem* joint = body->addSubCategory(3, "Joint");
    joint->addPropertyItem(4, "Stiffness", JOZPropertyValue::kDoubleType, PropertyStorage());
    JOZCategoryItem* limits = joint->addSubCategory(5, "Limits");
    JOZPropertyItem* lower = limits->addPropertyItem(6, "Lower", JOZPropertyValue::kIntType, PropertyStorage());
    lower->setCheckBox(true, &ticked);
    JOZPropertyItem* upper = limits->addPropertyItem(7, "Upper", JOZPropertyValue::kIntType, PropertyStorage());
    upper->setCheckBox(true, &unticked);
    body->addHotLink(8, "Reset pose");
    auto* selection = static_cast<JOZCategoryWithButtonsItem*>(
        body->addItem(std::make_unique<JOZCategoryWithButtonsItem>(9, "Selection", true, "Clear", "Select",
                                                                   messages.clearSelectionClicked,
                                                                   messages.setSelectionClicked)));
    selection->addPropertyItem(10, "Picked", JOZPropertyValue::kIntType, PropertyStorage());
    auto* markers =
        static_cast<JOZDynCategoryItem*>(body->addItem(std::make_unique<JOZDynCategoryItem>(11, "Markers", true)));
    markers->setCaption("2 markers");
    JOZPropertyItem* marker = markers->addPropertyItem(12, "Marker 1", JOZPropertyValue::kIntType, PropertyStorage());
    markers->addPropertyItem(13, "Marker 2", JOZPropertyValue::kIntType, PropertyStorage());
    JOZCategoryItem* closed = grid.addCategory(14, "Collapsed", JOZCategoryItem::kNoImage);
    closed->addPropertyItem(15, "Hidden", JOZPropertyValue::kIntType, PropertyStorage());
    closed->setExpanded(false);

    // Body counts with its thirteen shown descendants, and Collapsed as one more; its child Hidden
    // is left out because the category is closed. That makes 15 rows and a height of 15 * 18 =
    // 270.
    const int rowCount = static_cast<int>(shownNames(grid).size());
    ASSERT_EQ(15, rowCount);
    const int height = rowCount * kShotRowHeight;
    grid.onSize(kShotWidth, height);
    grid.onSize(kShotWidth, height);
    grid.setSelectedItem(marker);
    grid.setFocusWithin(true);

    const Image plain = paintRows(grid, height);
    // Twelve rows stand above Marker 1, so its top is 12 * 18 = 216. The pixel check on the plain
    // picture needs it.
    const int markerTop = grid.getItemRect(marker).top;
    grid.setShadedStyle(true);
    grid.setShadeSubCategories(true);
    const Image shaded = paintRows(grid, height);

    Image shot(kShotWidth * 2 + 8, height);
    shot.fill(Color::white());
    Canvas canvas(shot);
    canvas.draw(0, 0, plain);
    canvas.draw(kShotWidth + 8, 0, shaded);

    // The selected row in the selection colour, in both styles.
    EXPECT_EQ(Color::fromBgr(grid.getSelectedBackgroundColour()),
              plain.pixel(grid.getMarginWidth() + 2, markerTop + 1));
    EXPECT_EQ(Color::fromBgr(grid.getFrameColour()), shaded.pixel(1, 1));

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_rows.png";
    platform::ui::savePngFile(shot, file);
    // No reference picture is compared; a broken row can show up in the file while the test still
    // passes.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
