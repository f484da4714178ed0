/*
 * Tests the button editors through a grid row: which button part each keyword shows, what a press
 * does and where the focus ends. Each case calls open, which rebuilds the grid with two rows and
 * opens the editor on the first, then drives or inspects that editor. The fixture's message
 * handler plays the owner, answering as the owner field says. The grid's log and the strings
 * behind the rows show the outcome.
 */
#include "app/propgrid/editors/JOZPropInPlaceButton.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using platform::ui::MessageWord;

namespace {

// A grid row per button keyword whose owner answers the button's press as
// the case says and writes down that it was asked.
class ButtonEditorTest : public EditorGridTest {
protected:
    static constexpr std::uint32_t kRowId = 70;
    static constexpr std::uint32_t kOtherRowId = 71;

    // Changes writes a new text and returns 1, NoChange returns 0, and ClearsGrid removes the rows
    // during the call and returns 1.
    enum class Owner { Changes, NoChange, ClearsGrid };

    void SetUp() override
    {
        EditorGridTest::SetUp();
        grid->onMessage(GridMessages::get().propertyButtonClicked, [this](MessageWord w, MessageWord) {
            grid->log.push_back("button " + std::to_string(w.toNumber()));
            // Read before the rows can be removed, as the pointer is of no use afterwards.
            busyDuringAction = lastRow && lastRow->isBusy();
            if (owner == Owner::ClearsGrid) {
                grid->removeAllItems();
                lastRow = nullptr;
                return MessageWord::number(1);
            }
            if (owner == Owner::Changes && lastRow)
                lastRow->getValue()->setText("answered");
            return MessageWord::number(owner == Owner::NoChange ? 0 : 1);
        });
    }
    void TearDown() override
    {
        // The editor closes first and the queued events run next, both before the base fixture's
        // own teardown.
        if (grid)
            grid->hideEditor();
        app().processEvents();
        EditorGridTest::TearDown();
    }
    // Rebuilds the grid from nothing, so one test can open several keywords in turn. The edited
    // row's text is pushed first and the other row's second, so it is the last but one in storage.
    // Returns null when the opened editor is no button editor.
    JOZPropInPlaceButton* open(const char* keyword, const std::string& text)
    {
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        storage.push_back(text);
        lastRow = addRow(kRowId, "Row", keyword, JOZPropertyValue::kCStringType, &storage.back());
        storage.push_back("other");
        addRow(kOtherRowId, "Other", StandardFeels::kEdit, JOZPropertyValue::kCStringType, &storage.back());
        return dynamic_cast<JOZPropInPlaceButton*>(openEditor(lastRow));
    }

    Owner owner = Owner::Changes;
    JOZPropertyItem* lastRow = nullptr;
    bool busyDuringAction = false;
    // The rows are given pointers to these strings. A deque keeps earlier elements in place as
    // more are pushed at the end, where a vector could move them.
    std::deque<std::string> storage;
};

TEST_F(ButtonEditorTest, EachKeywordHasItsButtonPartAndActsOnAPress)
{
    enum class Part { Popup, Caption, Strip };
    struct KeywordCase {
        const char* keyword;
        bool editable;
        Part part;
        Owner owner;
        std::vector<std::string> log;
        const char* after;
    };
    // For row 70 the entries read "changed 70 0 sent" and "button 70".
    const std::string changed = "changed " + std::to_string(kRowId) + " 0 sent";
    const std::string pressed = "button " + std::to_string(kRowId);
    // The embedded edit tells the grid that the focus went to it.
    const std::string left = "loose grid sent";
    // The press entry comes first, as the owner is asked before the change is reported. A case
    // without a change expects no changed entry and the old text.
    const KeywordCase cases[] = {
        {StandardFeels::kButton, false, Part::Caption, Owner::Changes, {pressed, changed}, "answered"},
        {StandardFeels::kButton, false, Part::Caption, Owner::NoChange, {pressed}, "before"},
        {StandardFeels::kEditButton, true, Part::Caption, Owner::Changes, {pressed, changed, left}, "answered"},
        {StandardFeels::kPopup, false, Part::Popup, Owner::Changes, {pressed, changed}, "answered"},
        {StandardFeels::kEditPopup, true, Part::Popup, Owner::NoChange, {pressed, left}, "before"},
        {StandardFeels::kReadOnlyString, false, Part::Strip, Owner::Changes, {pressed, changed}, "answered"},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + (c.owner == Owner::NoChange ? " without a change" : ""));
        owner = c.owner;
        JOZPropInPlaceButton* editor = open(c.keyword, "before");
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(c.editable, editor->edit() != nullptr);
        const platform::ui::Rect button = editor->getButtonRect();
        const platform::ui::Font font = editor->getFont() ? *editor->getFont() : grid->getFont();
        // Three parts, three widths: a constant for the popup, the font's measure for the caption,
        // a padding constant for the strip. If "..." measured 9, the caption part would be 13
        // wide.
        const int expectedWidth = c.part == Part::Popup     ? JOZPropInPlaceButton::kPopupButtonWidth
                                  : c.part == Part::Caption ? font.textExtent("...").width + 4
                                                            : JOZPropInPlaceButton::kCaptionPadding;
        EXPECT_EQ(expectedWidth, button.width());
        EXPECT_EQ(editor->width(), button.right);
        EXPECT_EQ(button.left, editor->getValueRect().right);

        // A press left of the button part does nothing.
        act([&] { platform::ui::clickMouse(*editor, 1, editor->height() / 2); });
        EXPECT_TRUE(grid->log.empty());

        act([&] {
            // One pixel inside the part's left edge; the pressed state must hold between press and
            // release.
            platform::ui::pressMouse(*editor, button.left + 1, button.height() / 2);
            EXPECT_TRUE(editor->isPressed());
            platform::ui::releaseMouse(*editor, button.left + 1, button.height() / 2);
        });
        EXPECT_FALSE(editor->isPressed());
        EXPECT_EQ(c.log, grid->log);
        EXPECT_EQ(c.after, storage[storage.size() - 2]);
        // Busy is sampled inside the owner's handler, so the row must be marked during the action
        // and unmarked once it is over.
        EXPECT_TRUE(busyDuringAction);
        EXPECT_FALSE(lastRow->isBusy());
        EXPECT_TRUE(window->hasFocus());
        if (c.editable) {
            EXPECT_EQ(c.after, editor->edit()->text());
        }
    }
}

TEST_F(ButtonEditorTest, ReleasingOutsideTheButtonPartDoesNotAct)
{
    JOZPropInPlaceButton* editor = open(StandardFeels::kButton, "before");
    ASSERT_NE(nullptr, editor);
    const platform::ui::Rect button = editor->getButtonRect();
    act([&] {
        // The press lands inside the button part and the release at x = 1, in the value part,
        // which must end the press without asking the owner.
        platform::ui::pressMouse(*editor, button.left + 1, 2);
        platform::ui::releaseMouse(*editor, 1, 2);
    });
    EXPECT_TRUE(grid->log.empty());
    EXPECT_FALSE(editor->isPressed());
}

TEST_F(ButtonEditorTest, AnOwnerThatClearsTheGridLeavesTheFocusWhereItWas)
{
    owner = Owner::ClearsGrid;
    JOZPropInPlaceButton* editor = open(StandardFeels::kEditButton, "before");
    ASSERT_NE(nullptr, editor);
    act([&] {
        editor->onButtonClicked();
        // The owner's action took the focus elsewhere meanwhile.
    });
    EXPECT_TRUE(busyDuringAction);
    ASSERT_FALSE(grid->log.empty());
    EXPECT_EQ("button " + std::to_string(kRowId), grid->log.front());
    // The row and its value are gone: the edit is not refilled from them.
    EXPECT_EQ("before", editor->edit()->text());

    // With the focus outside, a cleared grid leaves it there.
    owner = Owner::ClearsGrid;
    editor = open(StandardFeels::kButton, "before");
    ASSERT_NE(nullptr, editor);
    // This handler also moves the focus itself and answers 0, so the last check sees whether the
    // editor pulls it back.
    grid->onMessage(GridMessages::get().propertyButtonClicked, [this](MessageWord, MessageWord) {
        busyDuringAction = lastRow && lastRow->isBusy();
        grid->removeAllItems();
        outside->setFocus();
        return MessageWord::number(0);
    });
    act([&] { editor->onButtonClicked(); });
    EXPECT_TRUE(busyDuringAction);
    EXPECT_TRUE(outside->hasFocus());
}

TEST_F(ButtonEditorTest, FocusGoesBackToTheGridOrIntoTheEditByKind)
{
    struct FocusCase {
        const char* keyword;
        bool editInFocus;
    };
    // An editable editor puts the focus in its embedded edit; for the others it stays with the
    // grid's window.
    const FocusCase cases[] = {
        {StandardFeels::kReadOnlyString, false},
        {StandardFeels::kButton, false},
        {StandardFeels::kEditButton, true},
        {StandardFeels::kEditMultiLine, true},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        JOZPropInPlaceButton* editor = open(c.keyword, "first");
        ASSERT_NE(nullptr, editor);
        if (c.editInFocus) {
            EXPECT_TRUE(editor->edit()->hasFocus());
        } else {
            EXPECT_TRUE(window->hasFocus());
        }
    }
}

TEST_F(ButtonEditorTest, AnEditableButtonTakesTypedKeysIntoItsEdit)
{
    JOZPropInPlaceButton* editor = open(StandardFeels::kEditButton, "abc");
    ASSERT_NE(nullptr, editor);
    ASSERT_TRUE(editor->edit()->hasFocus());
    act([&] { platform::ui::typeCharacters(*editor->edit(), "xy"); });
    // The result is "xy" and not "abcxy": typing replaces the text the edit opened with.
    EXPECT_EQ("xy", editor->edit()->text());
    // Leaving for the grid writes the text to the row.
    act([&] { window->setFocus(); });
    EXPECT_EQ("xy", storage[storage.size() - 2]);
}

} // namespace
