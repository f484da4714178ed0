/*
 * Tests how the range dialog steps, checks and returns its start and end frames. The step tests
 * call the spin methods on a dialog that is never opened. The OK and Cancel tests run DoModal()
 * with a hook that types and clicks for the person, and collect refusals through a message hook.
 * The window tests use real controls: one clicks the spin buttons with the mouse, the other saves
 * a picture. Both hooks are shared state and must be cleared after use.
 */
#include "app/dialogs/RangeDialog.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using R = RangeDialog;

// Clears the hook on every way out of a test, since the hooks below refer to locals that are gone
// by then.
struct ClearRangeHook {
    ~ClearRangeHook() { platform::ui::setDialogHook({}); }
};

// One press of a spin button: the values typed beforehand, whether the limits apply, the control
// and direction, and the values expected in the two edits.
struct RangeStepCase {
    const char* name;
    int start;
    int end;
    bool limits;
    int spin;
    bool up;
    int startAfter;
    int endAfter;
};

// A step changes the value by one but keeps the start at most end - 1 and the end at least start +
// 1. From 30 and 20, a step on the start gives 19 and a step on the end gives 31, whichever
// direction was pressed. From 10 and 11, moving either towards the other changes nothing.
TEST(RangeDialogTest, StepsKeepTheStartBelowTheEndAndWithinTheLimits)
{
    // Limits, when switched on: start 0 .. 100, end 0 .. 100.
    const RangeStepCase cases[] = {
        {"start up", 3, 20, false, R::kStartSpinId, true, 4, 20},
        {"start down", 3, 20, false, R::kStartSpinId, false, 2, 20},
        {"end up", 3, 20, false, R::kEndSpinId, true, 3, 21},
        {"end down", 3, 20, false, R::kEndSpinId, false, 3, 19},
        {"adjacent: start up stays", 10, 11, false, R::kStartSpinId, true, 10, 11},
        {"adjacent: end down stays", 10, 11, false, R::kEndSpinId, false, 10, 11},
        {"adjacent: start down", 10, 11, false, R::kStartSpinId, false, 9, 11},
        {"adjacent: end up", 10, 11, false, R::kEndSpinId, true, 10, 12},
        {"at the upper limit", 50, 100, true, R::kEndSpinId, true, 50, 100},
        {"at the lower limit", 0, 100, true, R::kStartSpinId, false, 0, 100},
        {"past the upper limit without them", 50, 100, false, R::kEndSpinId, true, 50, 101},
        {"past the lower limit without them", 0, 100, false, R::kStartSpinId, false, -1, 100},
        {"a start typed above the end comes down", 30, 20, false, R::kStartSpinId, true, 19, 20},
        {"an end typed below the start goes up", 30, 20, false, R::kEndSpinId, false, 30, 31},
        {"a start typed out of its limits comes in", -5, 50, true, R::kStartSpinId, true, 0, 50},
        {"no step past the largest int", 0, INT_MAX, false, R::kEndSpinId, true, 0, INT_MAX},
        {"another control steps nothing", 3, 20, false, R::kStartEditId, true, 3, 20},
    };
    for (const RangeStepCase& c : cases) {
        RangeDialog range(c.start, c.end);
        // The limits are set in every case but count only once setUseLimits() turns them on: from
        // 50 and 100, a step up on the end gives 101 without them and stays at 100 with them.
        range.setStartLimits(0, 100);
        range.setEndLimits(0, 100);
        range.setUseLimits(c.limits);
        // The dialog is not opened here, so the edits are filled by hand; they hold the numbers
        // before the step and receive the result after it.
        range.dialog().setNumber(R::kStartEditId, c.start);
        range.dialog().setNumber(R::kEndEditId, c.end);
        if (c.up)
            range.spinUp(c.spin);
        else
            range.spinDown(c.spin);
        EXPECT_EQ(std::to_string(c.startAfter), range.dialog().text(R::kStartEditId)) << c.name;
        EXPECT_EQ(std::to_string(c.endAfter), range.dialog().text(R::kEndEditId)) << c.name;
    }
}

TEST(RangeDialogTest, OkReturnsTheTypedRangeInOrderAndCancelNothing)
{
    ClearRangeHook clear;
    const struct {
        const char* start;
        const char* end;
        int button;
        int result;
        // Cancel leaves both results at 0, not at the 0 and 36 the dialog was opened with, so a
        // caller must look at the returned button before using them.
        int startAfter;
        int endAfter;
    } cases[] = {
        {"20", "50", platform::ui::kDialogIdOk, platform::ui::kDialogIdOk, 20, 50},
        // A reversed range comes back in order.
        {"50", "20", platform::ui::kDialogIdOk, platform::ui::kDialogIdOk, 20, 50},
        {" 7", "+8", platform::ui::kDialogIdOk, platform::ui::kDialogIdOk, 7, 8},
        {"12", "12", platform::ui::kDialogIdOk, platform::ui::kDialogIdOk, 12, 12},
        {"50", "20", platform::ui::kDialogIdCancel, platform::ui::kDialogIdCancel, 0, 0},
    };
    for (const auto& c : cases) {
        RangeDialog range(0, 36);
        std::string shownStart;
        std::string shownEnd;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            // Read before typing, to catch the opening values 0 and 36.
            shownStart = shown.text(R::kStartEditId);
            shownEnd = shown.text(R::kEndEditId);
            shown.typeText(R::kStartEditId, c.start);
            shown.typeText(R::kEndEditId, c.end);
            shown.click(c.button);
        });
        // The hook runs inside DoModal(), which then returns the id of the button that was
        // clicked.
        EXPECT_EQ(c.result, range.DoModal());
        EXPECT_EQ("0", shownStart);
        EXPECT_EQ("36", shownEnd);
        EXPECT_EQ(c.startAfter, range.getResultStart()) << c.start;
        EXPECT_EQ(c.endAfter, range.getResultEnd()) << c.end;
        EXPECT_EQ(32, range.dialog().bigIcon().width());
    }
}

// "frame" once came back as frame 0: OK refuses a box that holds no whole
// number, or one beyond an int or outside the box's limits when they are
// on, naming the box and the text; the box shows the frame it was opened
// with again and the dialog stays open.
TEST(RangeDialogTest, OkRefusesABoxThatHoldsNoFrameOfItsRange)
{
    ClearRangeHook clear;
    std::vector<platform::ui::MessageRequest> shown;
    // Collects each refusal and answers it at once, so no message box waits for a person.
    platform::ui::setMessageHook([&shown](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    // Text that is no whole number, such as "2.5", is refused with a different message from a
    // number out of range. 2147483648 is one more than an int holds, so the message names the int
    // range. With limits on, 2147483647 does fit an int but is refused against 0 to 100.
    const struct {
        const char* start;
        const char* end;
        bool limits; // start and end 0 .. 100
        const char* message;
        int refusedEdit;
    } cases[] = {
        {"7", "frame", false, "End cannot be \"frame\": it must be one whole number.", R::kEndEditId},
        {"abc", "7", false, "Start cannot be \"abc\": it must be one whole number.", R::kStartEditId},
        {"12abc", "20", false, "Start cannot be \"12abc\": it must be one whole number.", R::kStartEditId},
        {"nan", "20", false, "Start cannot be \"nan\": it must be a whole number.", R::kStartEditId},
        {"1", "1e40", false, "End cannot be \"1e40\": it must be one whole number.", R::kEndEditId},
        {"1", "2.5", false, "End cannot be \"2.5\": it must be one whole number.", R::kEndEditId},
        {"1", "2147483648", false,
         "End cannot be \"2147483648\": it must be a whole number from -2147483648 to 2147483647.", R::kEndEditId},
        {"-1", "20", true, "Start cannot be \"-1\": it must be a whole number from 0 to 100.", R::kStartEditId},
        {"3", "2147483647", true, "End cannot be \"2147483647\": it must be a whole number from 0 to 100.",
         R::kEndEditId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        shown.clear();
        // Both opening values lie inside the limits, and they differ, so the value put back shows
        // which box was reset.
        RangeDialog range(4, 36);
        range.setStartLimits(0, 100);
        range.setEndLimits(0, 100);
        range.setUseLimits(c.limits);
        std::string kept;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            dialog.typeText(R::kStartEditId, c.start);
            dialog.typeText(R::kEndEditId, c.end);
            dialog.click(platform::ui::kDialogIdOk);
            // Has to be read here, straight after the refused OK, while the dialog is still open.
            kept = dialog.text(c.refusedEdit);
        });
        // The refused OK did not end the dialog, so DoModal() returns Cancel once the hook is
        // done.
        EXPECT_EQ(platform::ui::kDialogIdCancel, range.DoModal()) << "the dialog stayed open";
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown.front().text);
        EXPECT_EQ("Range", shown.front().caption);
        EXPECT_EQ(c.refusedEdit == R::kStartEditId ? "4" : "36", kept);
        // Neither result is stored, not even from the box whose text was fine.
        EXPECT_EQ(0, range.getResultStart());
        EXPECT_EQ(0, range.getResultEnd());
    }
    // The message hook refers to the local list above, and ClearRangeHook clears only the dialog
    // hook.
    platform::ui::setMessageHook(nullptr);
}

using RangeDialogWindowTest = UiTest;

TEST_F(RangeDialogWindowTest, ItsSpinButtonsStepTheEditsUnderTheMouse)
{
    RangeDialog range(0, 9);
    std::string startShown;
    std::string endShown;
    // Posted beforehand because DoModal() does not return until the dialog ends; the work runs
    // while the dialog is up and finishes by clicking OK.
    platform::ui::GuiThread::post([&] {
        platform::ui::Widget* startSpin = range.dialog().shownControl(R::kStartSpinId);
        platform::ui::Widget* endSpin = range.dialog().shownControl(R::kEndSpinId);
        ASSERT_NE(nullptr, startSpin);
        ASSERT_NE(nullptr, endSpin);
        // Typed by the person, then stepped from what was typed.
        auto* startEdit = dynamic_cast<platform::ui::LineEdit*>(range.dialog().shownControl(R::kStartEditId));
        ASSERT_NE(nullptr, startEdit);
        startEdit->typeText("4");
        // A click in the upper half steps up, in the lower half down.
        platform::ui::clickMouse(*startSpin, startSpin->width() / 2, 1);
        // Two pixels above the bottom edge is in the lower half, so the end steps down from 9 to
        // 8. The click above, one pixel from the top, takes the start from the typed 4 to 5.
        platform::ui::clickMouse(*endSpin, endSpin->width() / 2, endSpin->height() - 2);
        // Both texts are taken before OK closes the dialog; the results are compared afterwards.
        startShown = range.dialog().text(R::kStartEditId);
        endShown = range.dialog().text(R::kEndEditId);
        range.dialog().click(platform::ui::kDialogIdOk);
    });
    EXPECT_EQ(platform::ui::kDialogIdOk, range.DoModal());
    EXPECT_EQ("5", startShown);
    EXPECT_EQ("8", endShown);
    EXPECT_EQ(5, range.getResultStart());
    EXPECT_EQ(8, range.getResultEnd());
}

TEST_F(RangeDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    RangeDialog range(0, 120);
    const platform::ui::Image picture = range.render();
    // The least size the picture may have, converted from dialog units to pixels.
    const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, 124, 82});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "range-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "range-dialog.png"));
}

} // namespace
