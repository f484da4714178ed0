/*
 * Tests when an EditBox notifies its owner. Keys and focus losses are fed in, and the
 * notifications arrive in a callback that counts or stores them. A key other than Enter or Tab
 * marks the box as changed, and the next Enter or focus loss sends one notification and clears the
 * mark. The table calls the handlers directly, while the last test sends simulated keys to the
 * window.
 */
#include "app/controls/EditBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Key = platform::ui::EditField::Key;

// A sequence of keys ("R" Enter, "T" Tab, "x" any other key) and focus
// losses ("F"), with the notifications it must send.
struct EditSequenceCase {
    const char* name;
    std::string steps;
    int notifications;
};

class EditBoxSequenceTable : public UiTest, public ::testing::WithParamInterface<EditSequenceCase> {};

// Also checks each key's answer: Enter returns true, so the box consumes it even with nothing to
// send, while Tab and other keys return false and go on to the field.
TEST_P(EditBoxSequenceTable, NotifiesTheOwner)
{
    platform::ui::Form form("edit");
    EditBox box;
    constexpr int kFieldId = 1017;
    std::vector<platform::ui::ControlNotification> received;
    box.create(form, kFieldId, [&](const platform::ui::ControlNotification& n) { received.push_back(n); });
    for (char step : std::string(GetParam().steps)) {
        switch (step) {
        case 'R':
            EXPECT_TRUE(box.PreTranslateKeyDown(Key::Return));
            break;
        case 'T':
            EXPECT_FALSE(box.PreTranslateKeyDown(Key::Tab));
            break;
        case 'x':
            EXPECT_FALSE(box.PreTranslateKeyDown(Key::Other));
            break;
        case 'F':
            box.OnKillFocus();
            break;
        }
    }
    ASSERT_EQ(GetParam().notifications, static_cast<int>(received.size()));
    for (const platform::ui::ControlNotification& n : received) {
        EXPECT_EQ(kFieldId, n.controlId);
        // Leaving the field reports the same code as Enter, so a receiver cannot tell the two
        // apart by it.
        EXPECT_EQ(EditBox::kReturnNotification, n.code);
        EXPECT_EQ(box.window(), n.sender);
    }
}

// In "xRxF" the first x and R send one notification, and the second x marks the box again so that
// F sends another. "xRR" stays at one because the first Enter cleared the mark.
INSTANTIATE_TEST_SUITE_P(Cases, EditBoxSequenceTable,
                         ::testing::Values(EditSequenceCase{"TypeThenEnter", "xxR", 1},
                                           EditSequenceCase{"SecondEnterSendsNothing", "xRR", 1},
                                           EditSequenceCase{"EnterUnchanged", "R", 0},
                                           EditSequenceCase{"ArrowThenEnter", "xR", 1},
                                           EditSequenceCase{"TabChangesNothing", "TR", 0},
                                           EditSequenceCase{"LeaveAfterTyping", "xF", 1},
                                           EditSequenceCase{"LeaveUnchanged", "F", 0},
                                           EditSequenceCase{"EnterThenLeave", "xRF", 1},
                                           EditSequenceCase{"TypeEnterTypeLeave", "xRxF", 2}),
                         [](const ::testing::TestParamInfo<EditSequenceCase>& info) {
                             return std::string(info.param.name);
                         });

class EditBoxTest : public UiTest {};

TEST_F(EditBoxTest, OwnerTakesPrecedenceAndNoTargetSendsNothing)
{
    platform::ui::Form form("edit");
    int toParent = 0;
    int toOwner = 0;
    EditBox box;
    box.create(form, 5, [&](const platform::ui::ControlNotification&) { ++toParent; });
    box.PreTranslateKeyDown(Key::Other);
    box.PreTranslateKeyDown(Key::Return);
    // Set after the first notification went to the parent callback. From here on the owner
    // replaces the parent instead of being added to it, so both counts end at 1.
    box.setOwner([&](const platform::ui::ControlNotification&) { ++toOwner; });
    box.PreTranslateKeyDown(Key::Other);
    box.PreTranslateKeyDown(Key::Return);
    EXPECT_EQ(1, toParent);
    EXPECT_EQ(1, toOwner);

    EditBox lonely;
    // With no callback and no owner, Enter is still consumed and still clears the modified mark.
    lonely.create(form, 6, nullptr);
    lonely.PreTranslateKeyDown(Key::Other);
    EXPECT_TRUE(lonely.PreTranslateKeyDown(Key::Return));
    EXPECT_FALSE(lonely.window()->modified());
}

TEST_F(EditBoxTest, RealKeysReachTheRules)
{
    platform::ui::Form form("edit");
    form.show();
    int notifications = 0;
    EditBox box;
    box.create(form, 7, [&](const platform::ui::ControlNotification&) { ++notifications; });
    box.window()->setText("12");
    box.window()->setFocus();
    // Setting the text from code does not count as a change, so this Enter sends nothing.
    platform::ui::pressKeys(*box.window(), "Return");
    EXPECT_EQ(0, notifications);
    // An arrow key alters no text but still counts as a change, so the following Enter notifies
    // and leaves the whole text selected.
    platform::ui::pressKeys(*box.window(), "Left");
    platform::ui::pressKeys(*box.window(), "Return");
    EXPECT_EQ(1, notifications);
    EXPECT_TRUE(box.window()->allSelected());
}

} // namespace
