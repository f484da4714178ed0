/*
 * Draws the button-like in-place editors of a property grid and saves the pictures as PNG files,
 * checking along the way that the screen really changed. One test selects seven rows in turn and
 * stacks a render of the grid for each; the other opens the multi-line dialog, types into it until
 * completions appear, and pastes the separate windows into one picture. Both build on the shared
 * grid fixture, whose rows point straight at the test's local variables, so the rows have to be
 * removed before those variables end.
 */
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"
#include "app/propgrid/editors/JOZPropInPlaceButton.h"
#include "app/propgrid/editors/QXCMultilineEditDlg.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/popups/PopupPane.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using platform::ui::Image;
using platform::ui::Rect;

namespace {

using ButtonEditorsScreenshotTest = EditorGridTest;

// Vertical step between pictures in the stacked image. The grid window itself is 300 high, so what
// a render holds below this step is drawn over by the next one.
constexpr int kButtonShotHeight = 180;

// Compares only the pixels of one cell and stops at the first difference. The right and bottom
// edges are exclusive, and an empty cell counts as unchanged.
bool buttonShotDiffers(const Image& a, const Image& b, const Rect& cell)
{
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

std::filesystem::path buttonShotFile(const char* name)
{
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Creates missing parent folders as well and accepts a folder that is already there, so the
    // tests can run in either order.
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Offers names of a scene's joints.
class ShotSupplier : public QXCAutoCompleteSupplier {
public:
    std::string getSeparatorChars() const override { return "."; }
    void getCompletions(const std::string& prefix, std::vector<Completion>& completions, JOZPropertyItem*,
                        const std::string&) override
    {
        // Keeps the names that begin with the prefix, case-sensitively: "ab" gives abdomen and
        // abdomenTwist but not ankleLeft, while an empty prefix gives all three.
        for (const Completion& c : std::vector<Completion>{{"abdomen", 0}, {"abdomenTwist", 1}, {"ankleLeft", 0}})
            if (c.text.rfind(prefix, 0) == 0)
                completions.push_back(c);
    }
};

TEST_F(ButtonEditorsScreenshotTest, EachButtonEditorOpensInTurnOverItsRow)
{
    std::string action = "Reset pose";
    std::string edited = "Spine";
    std::string choice = "Walk";
    std::string editChoice = "Run";
    std::string lines = "a + b\nc";
    std::string fixed = "read only";
    std::optional<platform::ui::Font> font = platform::ui::Font::fromHeight("DejaVu Sans", -13);
    struct ShotRow {
        JOZPropertyItem* row;
        const char* keyword;
    };
    // Each row gets the address of a local variable as its storage. The keyword is kept beside the
    // row because the loop needs it for the trace and to recognise the read-only case.
    const std::vector<ShotRow> rows{
        {addRow(301, "Button", StandardFeels::kButton, JOZPropertyValue::kCStringType, &action),
         StandardFeels::kButton},
        {addRow(302, "Edit button", StandardFeels::kEditButton, JOZPropertyValue::kCStringType, &edited),
         StandardFeels::kEditButton},
        {addRow(303, "Popup", StandardFeels::kPopup, JOZPropertyValue::kCStringType, &choice), StandardFeels::kPopup},
        {addRow(304, "Edit popup", StandardFeels::kEditPopup, JOZPropertyValue::kCStringType, &editChoice),
         StandardFeels::kEditPopup},
        {addRow(305, "Expression", StandardFeels::kEditMultiLine, JOZPropertyValue::kCStringType, &lines),
         StandardFeels::kEditMultiLine},
        {addRow(306, "Fixed", StandardFeels::kReadOnlyString, JOZPropertyValue::kCStringType, &fixed),
         StandardFeels::kReadOnlyString},
        {addRow(307, "Font", StandardFeels::kFontButton, JOZFontPropertyValue::kFontType, &font),
         StandardFeels::kFontButton},
    };
    // The grid takes the focus before the reference picture, so that a later difference in a value
    // cell comes from the editor and not from the grid gaining focus.
    window->setFocus();
    app().processEvents();
    const Image closed = window->render();

    // Seven rows at 180 pixels each make an image 1260 high.
    Image shot(kEditorGridWidth, kButtonShotHeight * static_cast<int>(rows.size()));
    shot.fill(platform::ui::Color::white());
    platform::ui::Canvas canvas(shot);
    int top = 0;
    for (const ShotRow& r : rows) {
        SCOPED_TRACE(r.keyword);
        grid->setSelectedItem(r.row);
        app().processEvents();
        // The cast has to succeed for all seven feels, the font button and the read-only string
        // included, since both are shown by this class or one derived from it.
        auto* editor = dynamic_cast<JOZPropInPlaceButton*>(grid->getEditor());
        ASSERT_NE(nullptr, editor);
        const Image open = window->render();
        // A read-only row shows its value as the grid does, with nothing
        // to press.
        const bool plain = std::string(r.keyword) == StandardFeels::kReadOnlyString;
        // Only the value cell is compared, so a highlight elsewhere in the selected row does not
        // count. Six rows must differ from the closed picture, and the read-only one must match it
        // exactly.
        EXPECT_EQ(!plain, buttonShotDiffers(closed, open, grid->getValueCellRect(grid->getItemRect(r.row))));
        canvas.draw(0, top, open);
        top += kButtonShotHeight;
    }
    // The rows hold pointers to the strings and the font above, which end with this function,
    // whereas the grid lives on until TearDown.
    grid->removeAllItems();
    const std::filesystem::path file = buttonShotFile("propgrid_button_editors.png");
    platform::ui::savePngFile(shot, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

TEST_F(ButtonEditorsScreenshotTest, TheMultilineDialogWithItsCompletionsOverTheGrid)
{
    // Lets the test step over the completion delay with advance instead of really waiting for it.
    platform::ui::WindowTimerClock clock;
    ShotSupplier supplier;
    std::string name = "Left forearm";
    std::string expression = "torque = 2 * \nlimit";
    addRow(401, "Name", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &name);
    JOZPropertyItem* row =
        addRow(402, "Expression", StandardFeels::kEditMultiLine, JOZPropertyValue::kCStringType, &expression);
    row->setAutoCompleteSupplier(&supplier);
    auto* editor = dynamic_cast<JOZPropInPlaceButton*>(openEditor(row));
    ASSERT_NE(nullptr, editor);
    // The call returns with the dialog still open, which is why the test can go on to type into it
    // and read it through the editor.
    editor->onButtonClicked();
    app().processEvents();
    QXCMultilineEditDlg* dialog = editor->dialog();
    ASSERT_NE(nullptr, dialog);
    QXCAutoCompleteEdit& edit = *dialog->edit();
    // Offset 13 is the end of the first line, just after "torque = 2 * " and before the line
    // break, so the typed letters start a new word there.
    edit.setSelection(13, 13);
    platform::ui::typeCharacters(edit, "ab");
    clock.advance(QXCAutoCompleteSupplier::kDefaultDelayMs);
    app().processEvents();
    ASSERT_TRUE(edit.isListVisible());
    // Of the supplier's three names only abdomen and abdomenTwist begin with "ab".
    EXPECT_EQ(2, edit.list().count());

    Image shot = window->render();
    platform::ui::Canvas canvas(shot);
    const Rect gridOnScreen = window->screenRect();
    const Rect pane = dialog->window()->screenBounds();
    // The dialog is a window of its own and missing from the grid's render, so it is pasted in at
    // its screen position less that of the grid.
    canvas.draw(pane.left - gridOnScreen.left, pane.top - gridOnScreen.top, dialog->window()->render());
    const Image rows = edit.list().render();
    const Rect list = edit.list().screenRect();
    // Moved in by one pixel to leave room for the black frame drawn around the list next.
    canvas.draw(list.left - gridOnScreen.left + 1, list.top - gridOnScreen.top + 1, rows);
    canvas.frameRect(list.left - gridOnScreen.left, list.top - gridOnScreen.top,
                     list.left - gridOnScreen.left + list.width(), list.top - gridOnScreen.top + list.height(),
                     platform::ui::Color::black());
    const std::filesystem::path file = buttonShotFile("propgrid_multiline_dialog.png");
    platform::ui::savePngFile(shot, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // Enter takes the first completion, then finishes the dialog.
    platform::ui::pressKeys(edit, "Return");
    app().processEvents();
    // The first Return was used up by the completion list, so the dialog must still be there. The
    // second one closes it, after which the edit reference must not be used.
    ASSERT_NE(nullptr, editor->dialog());
    platform::ui::pressKeys(edit, "Return");
    app().processEvents();
    EXPECT_EQ(nullptr, editor->dialog());
    // The bound string changes from a bare \n to \r\n at the line break, and the typed "ab" has
    // been replaced by the whole name, not extended by it.
    EXPECT_EQ("torque = 2 * abdomen\r\nlimit", expression);
    // The rows' variables go with this test.
    grid->removeAllItems();
}

} // namespace
