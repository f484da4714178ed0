/*
 * Tests the controls of a dialog built from a template, first without a window and then shown. In
 * the first part the TemplateDialog itself holds the rows, texts, ranges and selection, and calls
 * such as typeText and selectRows play the person's part. The second part creates or renders the
 * window and checks where the controls land and how large the picture is. Between them stand two
 * tests of the folder browser, with a hook and with neither hook nor application.
 */
#include "platform/ui/dialogs/FolderBrowser.h"
#include "platform/ui/Form.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

constexpr int kRowsListId = 2000;
constexpr int kNameEditId = 2001;
constexpr int kRunBarId = 2002;
constexpr int kRunButtonId = 2003;

// Positions and sizes are in dialog units, which toPixels converts. The tests look controls up by
// their ids, and the group box has the shared static id because nothing addresses it.
DialogTemplate controlsTemplate()
{
    return {78,
            "Controls",
            200,
            120,
            {{DialogControlKind::GroupBox, kDialogIdStatic, "Files", {4, 4, 192, 80}},
             {DialogControlKind::Edit, kNameEditId, "start", {10, 14, 100, 12}},
             {DialogControlKind::ListView, kRowsListId, "", {10, 30, 120, 48}},
             {DialogControlKind::Button, kRunButtonId, "Run", {140, 30, 50, 14}},
             {DialogControlKind::ProgressBar, kRunBarId, "", {4, 90, 192, 10}}}};
}

using Rows = std::vector<std::vector<std::string>>;

TEST(TemplateDialogControlsTest, ListRowsAreInsertedDeletedAndSelectedByIndex)
{
    TemplateDialog dialog(controlsTemplate());
    dialog.setColumns(kRowsListId, {{"Name", 40}, {"Folder", 50}});
    EXPECT_EQ(dialog.columns(kRowsListId).at(1).title, "Folder");
    dialog.insertRow(kRowsListId, 0, {"b", "x"});
    // Inserted at 0 as well, so it pushes "b" down and the rows read a, b.
    dialog.insertRow(kRowsListId, 0, {"a", "x"});
    dialog.insertRow(kRowsListId, 99, {"c", "y"}); // past the end: last
    EXPECT_EQ(dialog.rows(kRowsListId), (Rows{{"a", "x"}, {"b", "x"}, {"c", "y"}}));
    dialog.selectRows(kRowsListId, {0, 2});
    EXPECT_EQ(dialog.selectedRows(kRowsListId), (std::vector<int>{0, 2}));
    // A row inserted above keeps the selection on the same rows.
    dialog.insertRow(kRowsListId, 0, {"z", "w"});
    EXPECT_EQ(dialog.selectedRows(kRowsListId), (std::vector<int>{1, 3}));
    // Row 1 is "a", one of the two selected rows. Its selection goes with it, and the other
    // selected row, "c", moves up from index 3 to 2.
    dialog.deleteRow(kRowsListId, 1);
    dialog.deleteRow(kRowsListId, 7); // no such row: nothing
    EXPECT_EQ(dialog.rows(kRowsListId), (Rows{{"z", "w"}, {"b", "x"}, {"c", "y"}}));
    EXPECT_EQ(dialog.selectedRows(kRowsListId), (std::vector<int>{2}));
    // This is a single-row change made by the program. Row 2 was the last one selected, so the
    // selection is now empty.
    dialog.setRowSelected(kRowsListId, 2, false);
    EXPECT_TRUE(dialog.selectedRows(kRowsListId).empty());
    // Disabled, the list ignores the person.
    dialog.setEnabled(kRowsListId, false);
    dialog.selectRows(kRowsListId, {0});
    EXPECT_TRUE(dialog.selectedRows(kRowsListId).empty());
    // The list is still disabled here: that holds off the person's selecting, but not the
    // program's own changes.
    dialog.deleteAllRows(kRowsListId);
    EXPECT_TRUE(dialog.rows(kRowsListId).empty());
    // Inside its frame, the list is narrower than its bounds.
    const int outer = toPixels({0, 0, 120, 0}).width;
    EXPECT_GT(dialog.clientWidth(kRowsListId), 0);
    EXPECT_LT(dialog.clientWidth(kRowsListId), outer);
}

TEST(TemplateDialogControlsTest, EditsHoldTextAndBarsTheirRangeAndPosition)
{
    TemplateDialog dialog(controlsTemplate());
    EXPECT_EQ(dialog.text(kNameEditId), "start");
    // Typing replaces the whole text and doesn't add to "start". It counts as the person's doing,
    // so a disabled edit ignores it, while setText below still gets through.
    dialog.typeText(kNameEditId, "typed");
    EXPECT_EQ(dialog.text(kNameEditId), "typed");
    dialog.setEnabled(kNameEditId, false);
    dialog.typeText(kNameEditId, "ignored");
    EXPECT_EQ(dialog.text(kNameEditId), "typed");
    dialog.setText(kNameEditId, "set");
    EXPECT_EQ(dialog.text(kNameEditId), "set");
    // A button's caption is not an edit's text.
    dialog.setText(kRunButtonId, "changed");
    EXPECT_EQ(dialog.text(kRunButtonId), "Run");

    // A bar whose range was never set runs from 0 to 100 and starts at 0.
    EXPECT_EQ(dialog.range(kRunBarId), std::make_pair(0, 100));
    EXPECT_EQ(dialog.position(kRunBarId), 0);
    dialog.setRange(kRunBarId, 0, 7);
    dialog.setPosition(kRunBarId, 3);
    EXPECT_EQ(dialog.range(kRunBarId), std::make_pair(0, 7));
    EXPECT_EQ(dialog.position(kRunBarId), 3);
}

TEST(FolderBrowserTest, TheHookAnswersWithTheRequestItWasGiven)
{
    FolderRequest seen;
    setFolderHook([&](const FolderRequest& request) -> std::optional<std::filesystem::path> {
        seen = request;
        // Answers only when there is a start folder, so the second call, with an empty one, shows
        // that the hook can also cancel.
        return request.startFolder.empty() ? std::nullopt : std::optional<std::filesystem::path>("/picked");
    });
    EXPECT_EQ(browseForFolder({"Pick", "/from"}), std::filesystem::path("/picked"));
    EXPECT_EQ(seen.title, "Pick");
    EXPECT_EQ(seen.startFolder, "/from");
    EXPECT_EQ(browseForFolder({"Pick", ""}), std::nullopt);
    setFolderHook({});
}

TEST(FolderBrowserTest, WithoutHookOrApplicationItIsCancelled)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(browseForFolder({"Where to", "/tmp"}), std::nullopt);
    // With nobody to ask, the call returns at once without a folder and leaves the title on the
    // error stream.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Where to"), std::string::npos);
}

class TemplateDialogControlsWindowTest : public UiTest {};

// An editable combo box its owner makes in a template's Window entry.
struct OwnedComboBox : DialogWindowControl {
    explicit OwnedComboBox(Widget& parent) : box(parent, true) {}
    Widget& widget() override { return box; }
    ComboBox box;
};

TEST_F(TemplateDialogControlsWindowTest, AComboBoxKeepsToItsRowHoweverFarItsListDrops)
{
    constexpr int kComboId = 2100;
    constexpr int kNoteId = 2101;
    // The height is 0 because this value serves only for left, top and width; each case puts in
    // its own drop height. The field starts at 18 and the note at 34, so a field as tall as its
    // drop height of 60 would reach 78 and cover both the note and the button.
    const DialogUnits combo{7, 18, 80, 0};
    const DialogUnits note{7, 34, 80, 8};
    const DialogUnits button{7, 46, 50, 14};
    const struct {
        DialogControlKind kind;
        int dropHeight; // the template's height: how far the list drops
    } cases[] = {{DialogControlKind::DropDownList, 60},
                 {DialogControlKind::DropDownList, 12},
                 {DialogControlKind::Window, 60},
                 {DialogControlKind::Window, 12}};
    // Filled by the first pass and compared in all later ones, so the closed height must match
    // across both kinds and both drop heights.
    int fieldHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.kind == DialogControlKind::Window ? "owned, " : "drop-down list, ") +
                     std::to_string(c.dropHeight));
        DialogUnits dropping = combo;
        dropping.height = c.dropHeight;
        TemplateDialog dialog({79,
                               "Combo",
                               100,
                               70,
                               {{DialogControlKind::Label, kDialogIdStatic, "Pick one:", {7, 7, 80, 8}},
                                {c.kind, kComboId, "", dropping},
                                {DialogControlKind::Label, kNoteId, "Below it", note},
                                {DialogControlKind::Button, kDialogIdOk, "OK", button, true}}});
        // Must be registered before createModeless, which builds the controls. It is set in each
        // case, but only the Window cases have an entry for it to fill.
        dialog.onCreateWindow(kComboId, [](Widget& parent) { return std::make_unique<OwnedComboBox>(parent); });
        dialog.onInit([&] {
            // Only the template's own drop-down list takes its items through the dialog.
            if (c.kind == DialogControlKind::DropDownList)
                dialog.setItems(kComboId, {"one", "two"});
        });
        ASSERT_TRUE(dialog.createModeless());
        dialog.show();
        // The cast has to succeed for both kinds, so shownControl must return the owner's combo
        // box itself and not a wrapper around it.
        const auto* field = dynamic_cast<ComboBox*>(dialog.shownControl(kComboId));
        ASSERT_NE(nullptr, field);
        const PixelBounds placed = toPixels(combo);
        EXPECT_EQ(placed.left, field->left());
        EXPECT_EQ(placed.top, field->top());
        EXPECT_EQ(placed.width, field->width());
        EXPECT_GT(field->height(), 0);
        // Equality is allowed: the field may touch the control below but not reach into it.
        EXPECT_LE(field->top() + field->height(), dialog.shownControl(kNoteId)->top());
        EXPECT_LE(field->top() + field->height(), dialog.shownControl(kDialogIdOk)->top());
        // The closed field is the same whatever the template's height.
        if (fieldHeight == 0)
            fieldHeight = field->height();
        EXPECT_EQ(fieldHeight, field->height());
        dialog.hide();
    }
}

TEST_F(TemplateDialogControlsWindowTest, TheWindowShowsTheControlsAndIsDrawnAtTheTemplatesSize)
{
    TemplateDialog dialog(controlsTemplate());
    dialog.setColumns(kRowsListId, {{"Name", 40}, {"Folder", 50}});
    dialog.insertRow(kRowsListId, 0, {"a.bmp", "/x"});
    dialog.setRange(kRunBarId, 0, 4);
    dialog.setPosition(kRunBarId, 2);
    // Renders without run or createModeless having been called, from the rows, range and position
    // set above.
    const Image picture = dialog.render();
    // Uses the template's own size of 200 by 120 units. The picture may be larger than this client
    // area, but not smaller.
    const PixelBounds client = toPixels({0, 0, 200, 120});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    EXPECT_EQ(dialog.window(), nullptr); // only while it runs
}

// Uses the list view directly, without a dialog. Here bounds and column widths are given in
// pixels, and what was set must read back unchanged.
TEST_F(TemplateDialogControlsWindowTest, AListViewShowsItsColumnsRowsAndSelection)
{
    Form form("List", Form::Border::Dialog);
    ListView list(form);
    list.setBounds(0, 0, 200, 100);
    list.setColumns({{"File", 80}, {"Path", 90}});
    list.setRows({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    list.setSelectedRows({0, 2});
    ASSERT_EQ(list.columns().size(), 2u);
    EXPECT_EQ(list.columns()[1].title, "Path");
    EXPECT_EQ(list.columns()[1].width, 90);
    EXPECT_EQ(list.rows(), (Rows{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 2}));
    EXPECT_GT(list.clientWidth(), 0);
    // The client width must stay below the 200 pixels set as bounds, since the frame takes part of
    // them.
    EXPECT_LT(list.clientWidth(), 200);
}

} // namespace
