/*
 * These tests drive the grid's check box, hot key, date-time and spin editors with simulated input
 * and check what reaches the row's variable, what the grid is told and where the focus ends. A
 * test binds a local variable to a row with addRow, opens its editor with openEditor, then runs
 * clicks, keys or focus changes inside act. Afterwards it compares the variable with the expected
 * value and grid->log with the whole list of expected messages. The fixture's grid, window and
 * category are shared by these steps, and the log grows from one act to the next, so a test clears
 * it where earlier messages would get in the way.
 */
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/editors/JOZPropInPlaceCheckBox.h"
#include "app/propgrid/editors/JOZPropInPlaceDateTime.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/JOZPropInPlaceHotKey.h"
#include "app/propgrid/editors/JOZPropInPlaceSpinEdit.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/buttons/UpDown.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/support/SimulateVirtualKey.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using platform::ui::OleDateTime;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

using SimpleEditorsCommitTest = EditorGridTest;

TEST_F(SimpleEditorsCommitTest, TheCheckBoxFlipsOnEveryClickAndEnterAndTellsEachTime)
{
    // The variable is a string, neither "True" nor "False", so the first click has to settle it:
    // "maybe" becomes "True", and the second click makes that "False".
    std::string flag = "maybe";
    JOZPropertyItem* row = addRow(70, "Visible", StandardFeels::kCheckBox, JOZPropertyValue::kCStringType, &flag);
    auto* box = dynamic_cast<JOZPropInPlaceCheckBox*>(openEditor(row));
    ASSERT_NE(nullptr, box);
    // Anything but "True" becomes "True" first.
    act([&] { platform::ui::clickMouse(*box, 3, 3); });
    EXPECT_EQ("True", flag);
    act([&] { platform::ui::clickMouse(*box, 3, 3); });
    EXPECT_EQ("False", flag);
    const std::vector<std::string> twice{"changed 70 0 sent", "changed 70 0 sent"};
    EXPECT_EQ(twice, grid->log);

    struct KeyCase {
        const char* keys;
        const char* after;
        std::vector<std::string> messages;
    };
    // The cases run in order on the same flag. The clicks above left "False", so Return flips it
    // to "True"; the three keys after it must leave that alone and log nothing.
    const KeyCase keys[] = {
        {"Return", "True", {"changed 70 0 sent"}},
        {"Escape", "True", {}},
        {"Space", "True", {}},
        {"A", "True", {}},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.keys);
        // The key before gave the focus back to the grid, so the box has to take it again, and the
        // events have to run, before the next key can reach it.
        box->setFocus();
        app().processEvents();
        ASSERT_TRUE(box->hasFocus());
        grid->log.clear();
        act([&] { platform::ui::pressKeys(*box, k.keys); });
        EXPECT_EQ(k.after, flag);
        EXPECT_EQ(k.messages, grid->log);
        // Every key gives the focus back to the grid.
        EXPECT_TRUE(window->hasFocus());
    }
}

// A check box that stands for objects that disagree becomes checked at the
// first click, whichever state its variable held, and tells it, so that
// every object takes it.
TEST_F(SimpleEditorsCommitTest, AMixedCheckBoxBecomesCheckedAtTheFirstClickAndTellsIt)
{
    // Holding true is the telling pass: a plain flip would give false, while a mixed box must
    // still end up checked.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "holding true" : "holding false");
        bool flag = held;
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        JOZPropertyItem* row = addRow(71, "Visible", StandardFeels::kCheckBox, JOZPropertyValue::kBoolType, &flag);
        row->getValue()->setMixed(true);
        auto* box = dynamic_cast<JOZPropInPlaceCheckBox*>(openEditor(row));
        ASSERT_NE(nullptr, box);
        // Only the messages of the clicks count, so whatever opening the editor may have logged is
        // dropped first.
        grid->log.clear();
        act([&] { platform::ui::clickMouse(*box, 3, 3); });
        EXPECT_TRUE(flag);
        EXPECT_FALSE(row->getValue()->isMixed());
        EXPECT_EQ(std::vector<std::string>{"changed 71 0 sent"}, grid->log);
        // The first click ended the mixed state, so this one is an ordinary flip from true to
        // false.
        act([&] { platform::ui::clickMouse(*box, 3, 3); });
        EXPECT_FALSE(flag);
        // Closes the editor while the flag bound to its row is still in scope; the next pass
        // declares a new one.
        grid->hideEditor();
    }
}

TEST_F(SimpleEditorsCommitTest, AHotKeyIsPostedOnlyWhenItChanged)
{
    // The stored word has the key in its low 16 bits and the modifier flags in the high 16.
    const std::uint32_t ctrlF = (JOZHotKeyPropertyValue::kControlFlag << 16) | 'F';
    std::uint32_t word = ctrlF;
    JOZPropertyItem* row = addRow(80, "Key", StandardFeels::kHotKey, JOZHotKeyPropertyValue::kType, &word);
    auto* field = dynamic_cast<JOZPropInPlaceHotKey*>(openEditor(row));
    ASSERT_NE(nullptr, field);
    // The first flag after the key is control. The other two are shift and alt, as the ALT and
    // SHIFT word expected further down shows.
    EXPECT_EQ((platform::ui::HotKey{'F', true, false, false}), field->hotKey());

    // Left unchanged: nothing.
    act([&] { window->setFocus(); });
    EXPECT_TRUE(grid->log.empty());
    EXPECT_EQ(ctrlF, word);

    // The field lost the focus to the grid in the step above and needs it again before it can take
    // keys.
    field->setFocus();
    app().processEvents();
    // The first key press only fills the field; Return then hands the new key in and gives the
    // focus back. The change is logged as posted, where the check box logs it as sent.
    act([&] {
        platform::ui::pressVirtualKey(*field, {'G', false, true, true});
        platform::ui::pressKeys(*field, "Return");
    });
    EXPECT_TRUE(window->hasFocus());
    const std::uint32_t altShiftG =
        ((JOZHotKeyPropertyValue::kAltFlag | JOZHotKeyPropertyValue::kShiftFlag) << 16) | 'G';
    EXPECT_EQ(altShiftG, word);
    EXPECT_EQ(std::vector<std::string>{"changed 80 0 posted"}, grid->log);
}

TEST_F(SimpleEditorsCommitTest, TheHotKeyWordSplitsAndJoins)
{
    // With all three modifiers set, a flag that was lost or put in the wrong bit would show in one
    // of the two halves checked below.
    const platform::ui::HotKey all{VirtualKeys::kF12, true, true, true};
    const std::uint32_t word = JOZPropInPlaceHotKey::wordOf(all);
    EXPECT_EQ(static_cast<std::uint32_t>(VirtualKeys::kF12), word & 0xFFFF);
    EXPECT_EQ(JOZHotKeyPropertyValue::kShiftFlag | JOZHotKeyPropertyValue::kControlFlag |
                  JOZHotKeyPropertyValue::kAltFlag,
              word >> 16);
    EXPECT_EQ(all, JOZPropInPlaceHotKey::hotKeyOf(word));
    // A word of zero, no key and no modifiers, is the same as a default HotKey.
    EXPECT_EQ(platform::ui::HotKey{}, JOZPropInPlaceHotKey::hotKeyOf(0));

    // Home, not the pad's 7 of the same scan code, is stored with the
    // extended flag, so the row names the key that was pressed.
    for (const auto& [pressed, shown] : {std::pair{VirtualKeys::kHome, "CTRL + HOME"},
                                         std::pair{VirtualKeys::kNumpad0 + 7, "CTRL + NUM 7"},
                                         std::pair{VirtualKeys::kDelete, "CTRL + DELETE"}}) {
        const platform::ui::HotKey hotKey{pressed, true, false, false};
        std::uint32_t stored = JOZPropInPlaceHotKey::wordOf(hotKey);
        JOZHotKeyPropertyValue value(1, JOZHotKeyPropertyValue::kType);
        // Bound to the local word, the value reads what wordOf made, so text and round trip are
        // checked on the same stored bits.
        value.setStorage(&stored, false);
        EXPECT_EQ(shown, value.getText());
        EXPECT_EQ(hotKey, JOZPropInPlaceHotKey::hotKeyOf(stored)) << shown;
    }
}

// One pair for JOZPropInPlaceDateTime::unchanged: the moment read, the moment stored, and whether
// the two count as the same, in which case nothing need be posted.
struct DateTimeStatusCase {
    const char* name;
    OleDateTime read;
    OleDateTime stored;
    bool unchanged;
};

TEST_F(SimpleEditorsCommitTest, TheDateTimeStatusDecidesWhetherToPost)
{
    // Both the status and the days matter. Two nulls are equal although their days are 1.0 and
    // 2.0, while 38000.5 valid over 38000.5 null is a change because the status differs. Invalid
    // over invalid counts as a change even with equal days.
    const DateTimeStatusCase cases[] = {
        {"valid, equal", OleDateTime(38000.5, OleDateTime::kValid), OleDateTime(38000.5, OleDateTime::kValid), true},
        {"valid, other", OleDateTime(38000.5, OleDateTime::kValid), OleDateTime(38001.5, OleDateTime::kValid), false},
        {"null over null", OleDateTime(1.0, OleDateTime::kNull), OleDateTime(2.0, OleDateTime::kNull), true},
        {"invalid over invalid", OleDateTime(0.0, OleDateTime::kInvalid), OleDateTime(0.0, OleDateTime::kInvalid),
         false},
        {"valid over null", OleDateTime(38000.5, OleDateTime::kValid), OleDateTime(38000.5, OleDateTime::kNull), false},
        {"null over valid", OleDateTime(0.0, OleDateTime::kNull), OleDateTime(0.0, OleDateTime::kValid), false},
    };
    for (const DateTimeStatusCase& c : cases)
        EXPECT_EQ(c.unchanged, JOZPropInPlaceDateTime::unchanged(c.read, c.stored)) << c.name;

    // The same rule seen through a real editor: the moment the row starts with and the messages
    // that leaving the picker untouched must give.
    struct Through {
        const char* name;
        OleDateTime stored;
        std::vector<std::string> messages;
    };
    const Through through[] = {
        {"null over null posts nothing", OleDateTime(0.0, OleDateTime::kNull), {}},
        {"invalid over invalid is a change", OleDateTime(0.0, OleDateTime::kInvalid), {"changed 90 0 posted"}},
        {"an unchanged date posts nothing", OleDateTime::fromCalendar({2004, 3, 17, 14, 25, 9}), {}},
    };
    for (const Through& t : through) {
        SCOPED_TRACE(t.name);
        OleDateTime moment = t.stored;
        // Each case gets a new row bound to its own moment. The log is not cleared in this loop,
        // so setting up the next row has to leave it empty for the comparison to hold.
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        JOZPropertyItem* row =
            addRow(90, "When", StandardFeels::kDateTime, JOZDateTimePropertyValue::kDateType, &moment);
        auto* picker = dynamic_cast<JOZPropInPlaceDateTime*>(openEditor(row));
        ASSERT_NE(nullptr, picker);
        // Escape does not cancel here: it leaves the editor by the same commit, which is why the
        // invalid case still posts a change.
        act([&] { platform::ui::pressKeys(*picker, "Escape"); });
        EXPECT_TRUE(window->hasFocus());
        EXPECT_EQ(t.messages, grid->log);
        // Leaving the picker must not turn a null or invalid moment into a valid one, even when a
        // change is posted.
        EXPECT_EQ(t.stored.status(), moment.status());
    }
}

TEST_F(SimpleEditorsCommitTest, ADateTimeEditorIsMadeAnewAndTimeRowsGetATimeField)
{
    OleDateTime date = OleDateTime::fromCalendar({2004, 3, 17, 14, 25, 9});
    // Both rows start from the same moment, so the differing modes come from the value types,
    // kDateType and kTimeType, and not from the data.
    OleDateTime time = date;
    JOZPropertyItem* dateRow = addRow(91, "Date", StandardFeels::kDateTime, JOZDateTimePropertyValue::kDateType, &date);
    JOZPropertyItem* timeRow = addRow(92, "Time", StandardFeels::kDateTime, JOZDateTimePropertyValue::kTimeType, &time);
    auto* first = dynamic_cast<JOZPropInPlaceDateTime*>(openEditor(dateRow));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(platform::ui::DateTimePicker::Mode::Date, first->mode());
    EXPECT_FALSE(first->frameShown());
    // Up and Down belong to the grid, which moves between rows with them;
    // Page Up steps the field.
    act([&] {
        platform::ui::pressKeys(*first, "PgUp");
        platform::ui::pressKeys(*first, "Return");
    });
    // Only a difference is asked for, so the test does not depend on which part of the date Page
    // Up steps.
    EXPECT_NE(OleDateTime::fromCalendar({2004, 3, 17, 14, 25, 9}).days(), date.days());
    EXPECT_EQ(std::vector<std::string>{"changed 91 0 posted"}, grid->log);

    auto* second = dynamic_cast<JOZPropInPlaceDateTime*>(openEditor(timeRow));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(platform::ui::DateTimePicker::Mode::TimeOfDay, second->mode());
    // The time field keeps the whole moment, its date included, though it edits the time of day.
    EXPECT_EQ(time.days(), second->time().days());
    // The show message came before the new field was shown.
    ASSERT_FALSE(grid->shownWhileHidden.empty());
    EXPECT_TRUE(grid->shownWhileHidden.back());
}

TEST_F(SimpleEditorsCommitTest, TheSpinEditorForwardsItsEditsWithMinusOneAndTakesARange)
{
    std::int32_t frames = 7;
    JOZPropertyItem* row = addRow(100, "Frames", StandardFeels::kEditSpin, JOZPropertyValue::kIntType, &frames);
    auto* spin = dynamic_cast<JOZPropInPlaceSpinEdit*>(openEditor(row));
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ("7", spin->edit().text());
    EXPECT_TRUE(spin->edit().hasFocus());

    // The range goes in as a message with the lower and upper bound as its two words; the answer
    // is 0. The widest range also keeps the step below from being held at a bound.
    EXPECT_EQ(0, spin->send(JOZPropInPlaceSpinEdit::kSetRange32, platform::ui::MessageWord::number(INT_MIN),
                            platform::ui::MessageWord::number(INT_MAX))
                     .toNumber());
    EXPECT_EQ(INT_MIN, spin->spin().minimum());
    EXPECT_EQ(INT_MAX, spin->spin().maximum());

    act([&] {
        // The arrow steps the edit from 7 to 8, and Return commits it.
        spin->spin().clickArrow(true);
        platform::ui::pressKeys(spin->edit(), "Return");
    });
    EXPECT_EQ(8, frames);
    // The edit's own message goes to the spin editor, which tells the grid
    // with -1; the focus left for the grid, so no loss of focus is told.
    EXPECT_EQ(std::vector<std::string>{"changed 100 -1 sent"}, grid->log);
    EXPECT_TRUE(window->hasFocus());

    // The edit sits beside the arrows, a line high and centred.
    EXPECT_EQ(spin->width() - JOZPropInPlaceSpinEdit::kSpinWidth, spin->spin().left());
    // The edit is one pixel narrower than the distance from the editor's left side to the arrows.
    EXPECT_EQ(spin->width() - (JOZPropInPlaceSpinEdit::kSpinWidth + 1), spin->edit().width());
}

} // namespace
