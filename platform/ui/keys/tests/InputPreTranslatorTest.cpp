/*
 * Shows that a translator offers its handler the key presses and left double clicks of controls
 * inside its area, and that input the handler declines still reaches the control. The handler logs
 * each message; input to an edit on a second form must leave the log as it was.
 */
#include "platform/ui/keys/InputPreTranslator.h"

#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ui::Form;
using platform::ui::InputPreTranslator;
using platform::ui::LineEdit;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

class InputPreTranslatorTest : public UiTest {};

TEST_F(InputPreTranslatorTest, TakesWhatItsHandlerTakesInsideItsAreaOnly)
{
    Form form("area");
    Form other("elsewhere");
    LineEdit edit(form);
    LineEdit outside(other);
    std::vector<InputPreTranslator::Message> seen;
    // Each message is logged before the decision, so declined ones are seen too. Returning true
    // takes the message: F2 (kF1 + 1), Caps Lock and the double click.
    InputPreTranslator translator(form, [&seen](const InputPreTranslator::Message& message) {
        seen.push_back(message);
        return message.kind == InputPreTranslator::Message::Kind::LeftDoubleClick ||
               message.virtualKey == VirtualKeys::kF1 + 1 || message.virtualKey == VirtualKeys::kCapsLock;
    });

    platform::ui::pressKeys(edit, "Shift+F2");
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(VirtualKeys::kF1 + 1, seen[0].virtualKey);
    EXPECT_TRUE(seen[0].shift);
    EXPECT_FALSE(seen[0].ctrl);

    platform::ui::pressKeys(edit, "CapsLock");
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(VirtualKeys::kCapsLock, seen[1].virtualKey);

    // Not taken: the edit still gets it.
    platform::ui::typeCharacters(edit, "k");
    EXPECT_EQ("k", edit.text());
    ASSERT_GE(seen.size(), 3u);
    // The message carries the code of the key, not the character: a typed "k" gives 65 + 10 = 75.
    EXPECT_EQ(VirtualKeys::kA + ('K' - 'A'), seen[2].virtualKey);

    // The typed "k" is only required to add at least one message, so the double click is counted
    // from here.
    const std::size_t before = seen.size();
    platform::ui::doubleClickMouse(edit, 2, 2);
    ASSERT_EQ(before + 1, seen.size());
    EXPECT_EQ(InputPreTranslator::Message::Kind::LeftDoubleClick, seen.back().kind);

    platform::ui::typeCharacters(outside, "z");
    platform::ui::pressKeys(outside, "F2");
    EXPECT_EQ(before + 1, seen.size());
    EXPECT_EQ("z", outside.text());
}

} // namespace
