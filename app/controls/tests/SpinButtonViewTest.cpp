/*
 * Runs the spin button as a real child window: simulated mouse events go to the window, and an
 * owner counts the steps and ended gestures that come back. The first test takes one control
 * through clicks, a hold and a drag, so its counts carry over from one part to the next. The
 * second renders the control beside an edit in a dark dialog and looks for its arrows in the
 * pixels.
 */
#include "app/controls/CColorButton.h"
#include "app/controls/DarkScheme.h"
#include "app/controls/SpinButtonModel.h"
#include "app/controls/SpinButtonStates.h"
#include "app/controls/SpinButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/Widget.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kViewTestControlId = 1084;
constexpr int kSpinViewWidth = 16;
constexpr int kSpinViewHeight = 22;
constexpr int kSpinDialogOkId = 1;

// The owner's side of the control: a whole number it steps, and the
// gestures it saw end.
class CountingSpinOwner : public SpinButtonModel {
public:
    void spinUp(int controlId) override { record(controlId, 1); }
    void spinDown(int controlId) override { record(controlId, -1); }
    void spinEnded(int controlId) override
    {
        lastId = controlId;
        ++ended;
    }
    int value = 0;
    int steps = 0;
    int ended = 0;
    int lastId = 0;

private:
    // The value is the net result and steps the number of calls: an up and a down leave value at 0
    // but add 2 to steps.
    void record(int controlId, int delta)
    {
        lastId = controlId;
        value += delta;
        ++steps;
    }
};

class SpinButtonViewTest : public UiTest {};

TEST_F(SpinButtonViewTest, RealMouseEventsReachTheOwner)
{
    // The clock is not handed to the view, yet advancing it fires the view's timers, so the hold
    // needs no real waiting.
    platform::ui::WindowTimerClock clock;
    platform::ui::Form form("Spin");
    form.setBounds(0, 0, 120, 60);
    CountingSpinOwner owner;
    // The owner is declared before the view and so outlives it.
    SpinButtonView view(form, kViewTestControlId, owner);
    view.window().setBounds(40, 10, kSpinViewWidth, kSpinViewHeight);
    form.show();

    // A click on each half.
    platform::ui::clickMouse(view.window(), 8, 4);
    EXPECT_EQ(owner.value, 1);
    // The control is 22 high, so y 19 is in the lower half and takes back the step made at y 4.
    platform::ui::clickMouse(view.window(), 8, kSpinViewHeight - 3);
    EXPECT_EQ(owner.value, 0);
    EXPECT_EQ(owner.ended, 2);
    EXPECT_EQ(owner.lastId, kViewTestControlId);

    // A hold on the upper half: the repeat runs on the window's timers.
    platform::ui::pressMouse(view.window(), 8, 4);
    EXPECT_TRUE(view.timerRunning(SpinButtonStates::kHoldTimerId));
    // Two repeats come due, one after each interval; the release below adds a third step, taking
    // value from 2 to 3.
    clock.advance(SpinButtonStates::kHoldDelayMs + 2 * SpinButtonStates::kRepeatIntervalMs);
    EXPECT_EQ(owner.value, 2);
    platform::ui::releaseMouse(view.window(), 8, 4);
    EXPECT_EQ(owner.value, 3);
    EXPECT_EQ(owner.ended, 3);
    EXPECT_FALSE(view.timerRunning(SpinButtonStates::kHoldTimerId));
    EXPECT_FALSE(view.timerRunning(SpinButtonStates::kRepeatTimerId));

    // A drag: the first move starts it and holds the mouse.
    const int before = owner.steps;
    platform::ui::pressMouse(view.window(), 8, 10);
    platform::ui::moveMouse(view.window(), 8, 11);
    EXPECT_EQ(view.stateIndex(), SpinButtonStates::kDragSpinState);
    EXPECT_TRUE(view.hasCapture());
    EXPECT_FALSE(view.timerRunning(SpinButtonStates::kHoldTimerId));
    platform::ui::moveMouse(view.window(), 8, 30);
    EXPECT_EQ(owner.steps, before + 1);
    EXPECT_EQ(owner.value, 2);
    platform::ui::releaseMouse(view.window(), 8, 30);
    EXPECT_EQ(view.stateIndex(), SpinButtonStates::kWaitState);
    EXPECT_FALSE(view.hasCapture());
    EXPECT_EQ(owner.ended, 4);
}

TEST_F(SpinButtonViewTest, ItIsDrawnBesideAnEditAndInADarkDialog)
{
    platform::ui::Form form("Range");
    form.setBounds(0, 0, 220, 110);
    DarkScheme::applyControlColours(form, DarkScheme::ChildKind::Dialog);
    platform::ui::Label label(form, "Start Frame:");
    label.setBounds(8, 12, 70, 16);
    DarkScheme::applyControlColours(label, DarkScheme::ChildKind::Label);
    platform::ui::LineEdit edit(form);
    edit.setBounds(84, 10, 60, kSpinViewHeight);
    edit.setText("120");
    DarkScheme::applyControlColours(edit, DarkScheme::ChildKind::Edit);
    CountingSpinOwner owner;
    SpinButtonView view(form, kViewTestControlId, owner);
    view.window().setBounds(144, 10, kSpinViewWidth, kSpinViewHeight);
    CColorButton ok;
    ASSERT_TRUE(ok.OnCreate(form, "OK", 0, kSpinDialogOkId));
    DarkScheme::applyButtonColours(ok);
    ok.window()->setBounds(84, 60, 76, 24);
    form.show();

    const platform::ui::Image spin = view.window().render();
    ASSERT_EQ(spin.width(), kSpinViewWidth);
    ASSERT_EQ(spin.height(), kSpinViewHeight);
    // Each half shows an arrow: ink near its middle column, away from the
    // edges and the dividing lines.
    const platform::ui::Color face = spin.pixel(2, 2);
    // Counts pixels that differ from the face colour, in columns 3 to 12. The calls below look at
    // rows 2 to 8 and 13 to 19, which leaves out the edges and the rows around the middle at 11.
    const auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 3; x < kSpinViewWidth - 3; ++x)
                ink += spin.pixel(x, y) != face ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(2, kSpinViewHeight / 2 - 2), 0);
    EXPECT_GT(inkIn(kSpinViewHeight / 2 + 2, kSpinViewHeight - 2), 0);

    const platform::ui::Image picture = form.render();
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Does nothing when the folder is already there, so repeated runs work.
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "spin-button-dark-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "spin-button-dark-dialog.png"));
}

} // namespace
