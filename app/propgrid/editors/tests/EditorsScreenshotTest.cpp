/*
 * Opens each of the simple in-place editors over its own row and stacks the renders into one PNG
 * file. The rows cover text, password, spin, check box, hot key, date and time, each bound to a
 * local variable. A picture taken before any row is selected serves as the reference, and each
 * editor has to change its value cell against it.
 */
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::ui::Image;

namespace {

using EditorsScreenshotTest = EditorGridTest;

// Step between stacked renders; seven rows give an image 980 pixels high.
constexpr int kEditorShotHeight = 140;

// True at the first differing pixel inside the cell; its right and bottom edges are not looked at.
bool editorShotCellsDiffer(const Image& a, const Image& b, const platform::ui::Rect& cell)
{
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

TEST_F(EditorsScreenshotTest, EachSimpleEditorOpensInTurnOverItsRow)
{
    std::string name = "Left forearm";
    std::string secret = "hunter2";
    std::int32_t frames = 24;
    std::string visible = "True";
    // The modifier flags sit in the upper 16 bits and the key code in the lower 16.
    std::uint32_t key = (JOZHotKeyPropertyValue::kControlFlag << 16) | 'K';
    platform::ui::OleDateTime day = platform::ui::OleDateTime::fromCalendar({2004, 3, 17, 14, 25, 9});
    // A copy, so that the date row and the time row each have their own variable although they
    // start from the same moment.
    platform::ui::OleDateTime clock = day;
    struct ShotRow {
        JOZPropertyItem* row;
        const char* keyword;
    };
    const std::vector<ShotRow> rows{
        {addRow(201, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &name), StandardFeels::kEdit},
        {addRow(202, "Password", StandardFeels::kEditPassword, JOZPropertyValue::kCStringType, &secret),
         StandardFeels::kEditPassword},
        {addRow(203, "Frames", StandardFeels::kEditSpin, JOZPropertyValue::kIntType, &frames),
         StandardFeels::kEditSpin},
        {addRow(204, "Visible", StandardFeels::kCheckBox, JOZPropertyValue::kCStringType, &visible),
         StandardFeels::kCheckBox},
        {addRow(205, "Shortcut", StandardFeels::kHotKey, JOZHotKeyPropertyValue::kType, &key), StandardFeels::kHotKey},
        {addRow(206, "Date", StandardFeels::kDateTime, JOZDateTimePropertyValue::kDateType, &day),
         StandardFeels::kDateTime},
        {addRow(207, "Time", StandardFeels::kDateTime, JOZDateTimePropertyValue::kTimeType, &clock),
         StandardFeels::kDateTime},
    };
    window->setFocus();
    app().processEvents();
    // Has to be taken before the first selection, since it is what the value cells look like with
    // no editor open.
    const Image closed = window->render();

    Image shot(kEditorGridWidth, kEditorShotHeight * static_cast<int>(rows.size()));
    shot.fill(platform::ui::Color::white());
    platform::ui::Canvas canvas(shot);
    int top = 0;
    for (const ShotRow& r : rows) {
        SCOPED_TRACE(r.keyword);
        grid->setSelectedItem(r.row);
        app().processEvents();
        ASSERT_NE(nullptr, grid->getEditor());
        // The feel found under the keyword must be the very object the row holds, not just one of
        // the same type.
        EXPECT_EQ(grid->findFeel(r.keyword), r.row->getFeel());
        const Image open = window->render();
        const platform::ui::Rect cell = grid->getValueCellRect(grid->getItemRect(r.row));
        // Unlike a mere check for a non-null editor, this fails if the editor exists but was never
        // painted over the cell.
        EXPECT_TRUE(editorShotCellsDiffer(closed, open, cell));
        canvas.draw(0, top, open);
        top += kEditorShotHeight;
    }

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_editors.png";
    platform::ui::savePngFile(shot, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
