/*
 * Sends simulated pointer, wheel, key and focus input to three child windows on one form and
 * checks which of them hears it, and with which coordinates. The fixture's handlers write what
 * they hear as text into one shared log, and most checks compare that log whole, so both the order
 * and the absence of entries count. Input sent straight to a window is in the log when the call
 * returns, while posted input needs a turn of processEvents first.
 */
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <memory>
#include <string>
#include <vector>

using platform::ui::ChildWindow;
using platform::ui::Widget;

namespace {

// Two windows side by side on an active form, and one inside the first.
class ChildWindowInputTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("input");
        form->setBounds(0, 0, 400, 200);
        form->show();
        form->activate();
        app().processEvents();
        left = std::make_unique<ChildWindow>(*form);
        left->setBounds(0, 0, 200, 200);
        right = std::make_unique<ChildWindow>(*form);
        right->setBounds(200, 0, 200, 200);
        // The cast picks the constructor that takes a parent. A plain *left would match the copy
        // constructor better than a conversion to the base class.
        inner = std::make_unique<ChildWindow>(static_cast<Widget&>(*left));
        // The offset of 10,10 is what the coordinate checks rest on: the point 15,16 of the left
        // window is 5,6 here.
        inner->setBounds(10, 10, 100, 100);
        for (ChildWindow* w : {left.get(), right.get(), inner.get()}) {
            // The window pointer is captured by value, so each handler keeps naming its own window
            // after the loop variable has moved on.
            w->onButtonDown([this, w](const ChildWindow::PointerEvent& e) { record(w, "press", e.x, e.y); });
            w->onPointerMove([this, w](const ChildWindow::PointerEvent& e) { record(w, "move", e.x, e.y); });
            // A wheel entry carries the delta where other entries carry x, and a zero for y, so a
            // turn of 120 reads "wheel 120,0".
            w->onWheel([this, w](const ChildWindow::PointerEvent&, int delta) { record(w, "wheel", delta, 0); });
            w->onKeyDown([this, w](unsigned key) {
                record(w, "key", static_cast<int>(key), 0);
                return true;
            });
        }
    }
    void TearDown() override
    {
        // Children go before what they stand on: the inner window before the left one, and all
        // three before the form. The base class comes last because SetUp called it first.
        inner.reset();
        right.reset();
        left.reset();
        form.reset();
        UiTest::TearDown();
    }
    // Compares addresses and never follows the pointer, so null is a valid argument and gives
    // "none". A widget that is not one of the fixture's three windows gives "other".
    std::string nameOf(const Widget* w) const
    {
        if (w == left.get())
            return "left";
        if (w == right.get())
            return "right";
        if (w == inner.get())
            return "inner";
        return w ? "other" : "none";
    }
    void record(const Widget* w, const std::string& what, int a, int b)
    {
        log.push_back(nameOf(w) + " " + what + " " + std::to_string(a) + "," + std::to_string(b));
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ChildWindow> left, right, inner;
    std::vector<std::string> log;
};

TEST_F(ChildWindowInputTest, ACaptureTakenAwayOrHiddenIsReportedLost)
{
    int leftLost = 0;
    int rightLost = 0;
    left->onCaptureLost([&] { ++leftLost; });
    right->onCaptureLost([&] { ++rightLost; });
    left->captureMouse();
    // Taking the capture for one window takes it from the other, and that counts as the left
    // window's one loss.
    right->captureMouse();
    EXPECT_EQ(1, leftLost);
    EXPECT_TRUE(right->hasCapture());
    right->releaseMouse();
    EXPECT_EQ(0, rightLost) << "a release is no loss";
    right->captureMouse();
    // Hiding the window ends a capture that was never released, so this time the loss is reported.
    right->setVisible(false);
    EXPECT_EQ(1, rightLost);
    EXPECT_FALSE(right->hasCapture());
}

TEST_F(ChildWindowInputTest, FocusEventsNameTheOtherWindow)
{
    left->onFocusIn([this](Widget* from) { log.push_back("left in from " + nameOf(from)); });
    left->onFocusOut([this](Widget* to) { log.push_back("left out to " + nameOf(to)); });
    right->onFocusIn([this](Widget* from) { log.push_back("right in from " + nameOf(from)); });
    // Nothing in the fixture held the focus before this, so the handler gets null and the first
    // entry says "none".
    right->takeFocus();
    left->takeFocus();
    // The left window hears that it loses the focus before the right one hears that it gains it.
    // The step before logged one entry only, since the right window has no handler for losing the
    // focus.
    right->takeFocus();
    EXPECT_EQ((std::vector<std::string>{"right in from none", "left in from right", "left out to right",
                                        "right in from left"}),
              log);
}

// isChildOf looks up through all the parents, so the inner window is a child of the form by way of
// the left one, but no window is its own child. isOwnedBy does accept the window itself.
TEST_F(ChildWindowInputTest, ChildAndOwnerQueries)
{
    platform::ui::Form other("other");
    ChildWindow elsewhere(other);
    EXPECT_TRUE(inner->isChildOf(*left));
    EXPECT_TRUE(inner->isChildOf(*form));
    EXPECT_FALSE(inner->isChildOf(*right));
    EXPECT_FALSE(left->isChildOf(*inner));
    EXPECT_FALSE(left->isChildOf(*left));
    EXPECT_TRUE(inner->isOwnedBy(*form));
    EXPECT_TRUE(left->isOwnedBy(*left));
    EXPECT_FALSE(elsewhere.isOwnedBy(*form));
}

TEST_F(ChildWindowInputTest, ALeftPressAtThePointerReachesTheWindowUnderIt)
{
    platform::ui::warpPointer(*right, 30, 40);
    // The call names no window: it finds one from where the pointer stands. The coordinates logged
    // are those of the window that was hit, and the left window hears nothing of a press inside
    // the inner one.
    ChildWindow::pressLeftUnderPointer();
    platform::ui::warpPointer(*inner, 5, 6);
    ChildWindow::pressLeftUnderPointer();
    EXPECT_EQ((std::vector<std::string>{"right press 30,40", "inner press 5,6"}), log);
}

TEST_F(ChildWindowInputTest, ALeftPressAtThePointerGivesTheKeysToTheFieldUnderIt)
{
    // An editor laid over the right window, as a grid lays one over a cell
    // it was clicked on; the keys are still with the left window.
    platform::ui::LineEdit field(*right);
    field.setBounds(20, 20, 120, 24);
    field.setVisible(true);
    left->takeFocus();
    app().processEvents();
    // Without the focus on the left window to begin with, the checks below could pass without the
    // press having moved it.
    ASSERT_TRUE(left->hasFocus());
    platform::ui::warpPointer(field, 10, 10);
    ChildWindow::pressLeftUnderPointer();
    EXPECT_TRUE(field.hasFocus()) << "the field the press lands in takes the keys";
    EXPECT_FALSE(left->hasFocus());

    // A disabled field takes nothing: the window it lies in takes the keys.
    left->takeFocus();
    field.setEnabled(false);
    // The pointer has not moved since the first press, so this one lands on the same spot, and
    // being disabled is the one thing that differs.
    ChildWindow::pressLeftUnderPointer();
    EXPECT_FALSE(field.hasFocus());
    EXPECT_TRUE(right->hasFocus());
}

TEST_F(ChildWindowInputTest, APressHandedOnTakesItsMovesAndItsReleaseWithIt)
{
    for (ChildWindow* w : {left.get(), inner.get()})
        w->onButtonUp([this, w](const ChildWindow::PointerEvent& e) { record(w, "release", e.x, e.y); });
    // The outer window hands its press to the window under the pointer, as
    // a window that opens an editor there does.
    left->onButtonDown([this](const ChildWindow::PointerEvent& e) {
        // A new handler takes the place of the fixture's, so this one has to log the press itself.
        // Were both called, the log would hold "left press" twice.
        record(left.get(), "press", e.x, e.y);
        ChildWindow::pressLeftUnderPointer();
    });
    // The press is handed on to wherever the pointer stands, so the pointer has to be at the press
    // point first. From there the inner window hears 15 - 10 = 5 and 16 - 10 = 6.
    platform::ui::warpPointer(*left, 15, 16);
    // The toolkit sends the rest of the press where the press went.
    platform::ui::pressMouse(*left, 15, 16);
    // Still addressed to the left window, but the inner one now holds the press and hears the move
    // in its own coordinates, as 7,6.
    platform::ui::moveMouse(*left, 17, 16);
    platform::ui::releaseMouse(*left, 17, 16);
    // The release ended the redirection, so a move without a button stays with the left window it
    // is sent to and keeps its coordinates.
    platform::ui::hoverMouse(*left, 18, 16);
    EXPECT_EQ((std::vector<std::string>{"left press 15,16", "inner press 5,6", "inner move 7,6", "inner release 7,6",
                                        "left move 18,16"}),
              log);
}

TEST_F(ChildWindowInputTest, TheVerticalSizingCursor)
{
    left->setCursorShape(platform::ui::CursorShape::VerticalResize);
    EXPECT_EQ(platform::ui::CursorShape::VerticalResize, platform::ui::cursorOf(*left));
    left->setCursorShape(platform::ui::CursorShape::HorizontalResize);
    EXPECT_EQ(platform::ui::CursorShape::HorizontalResize, platform::ui::cursorOf(*left));
}

TEST_F(ChildWindowInputTest, APostedMoveArrivesLater)
{
    left->postPointerMove(7, 8);
    // Posting only queues the move. The handler must not run inside the call, or the log would
    // already hold it here.
    EXPECT_TRUE(log.empty());
    app().processEvents();
    EXPECT_EQ(std::vector<std::string>{"left move 7,8"}, log);
}

TEST_F(ChildWindowInputTest, APreTranslationSeesChildInputAndConsumesOrRetargetsIt)
{
    std::vector<std::string> seen;
    // The left window's hook is asked before the target's own handlers and decides whether they
    // are called. It also sees input meant for the inner window, but none of the right one's.
    left->onPreTranslate([&](const ChildWindow::InputMessage& message) {
        seen.push_back(nameOf(message.target));
        using Verdict = ChildWindow::PreTranslation::Verdict;
        // A consumed key stops here: the hook notes it in seen, while the inner window's key
        // handler never logs the Tab.
        if (message.kind == ChildWindow::InputKind::KeyDown && message.virtualKey == platform::ui::VirtualKeys::kTab)
            return ChildWindow::PreTranslation{Verdict::Consume, nullptr};
        // The second member names the window that gets the message instead, so the turn of 120 is
        // logged by the right window and not by the inner one.
        if (message.kind == ChildWindow::InputKind::Wheel)
            return ChildWindow::PreTranslation{Verdict::Retarget, right.get()};
        // The default verdict lets the message go on to its target, which is how the Down key
        // still reaches the inner window.
        return ChildWindow::PreTranslation{};
    });
    platform::ui::pressKeys(*inner, "Tab");
    platform::ui::pressKeys(*inner, "Down");
    platform::ui::turnWheel(*inner, 120);
    platform::ui::pressKeys(*right, "Down");
    EXPECT_EQ((std::vector<std::string>{"inner", "inner", "inner"}), seen) << "only its own and its children's";
    EXPECT_EQ((std::vector<std::string>{"inner key " + std::to_string(platform::ui::VirtualKeys::kDown) + ",0",
                                        "right wheel 120,0",
                                        "right key " + std::to_string(platform::ui::VirtualKeys::kDown) + ",0"}),
              log);
}

} // namespace
