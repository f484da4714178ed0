/*
 * Covers unit conversion, the control callbacks and the ways run() can end. With a hook set, run()
 * first calls the onInit callback and then lets the hook play the user; in the modal window test a
 * callback posted before run() does that. With neither hook nor application, run() still
 * initialises the dialog but answers Cancel. The Tab test uses a modeless window instead, so it
 * can press keys and look at the focus directly.
 */
#include "platform/ui/GuiThread.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

constexpr int kListId = 1000;
constexpr int kApplyId = 1001;

DialogTemplate sampleTemplate()
{
    return {77,
            "Sample",
            120,
            60,
            {{DialogControlKind::Label, kDialogIdStatic, "Pick one:", {7, 7, 60, 8}},
             {DialogControlKind::DropDownList, kListId, "", {7, 18, 80, 60}},
             {DialogControlKind::Button, kApplyId, "Apply", {7, 38, 50, 14}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {63, 38, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {63, 20, 50, 14}}}};
}

// Runs on an early return too, so a hook that captured one test's locals is not left for the next,
// and the test that needs no hook finds none.
struct ClearDialogHook {
    ~ClearDialogHook() { setDialogHook({}); }
};

TEST(TemplateDialogTest, DialogUnitsBecomePixelsThroughTheOneBaseUnit)
{
    // Across, a unit is 1.5 pixels, and down 1.625: 40 wide becomes 60 and 16 high becomes 26.
    // Each value is rounded by itself, not from the edges: in the last row height 4 gives 6.5, so
    // 7, although the edges at 1 and 5 round to 2 and 8, which are only 6 apart.
    const struct {
        DialogUnits units;
        PixelBounds pixels;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{4, 8, 40, 16}, {6, 13, 60, 26}},
        {{7, 7, 50, 14}, {11, 11, 75, 23}}, // 10.5 and 11.375 round to 11, 22.75 to 23
        {{1, 1, 2, 4}, {2, 2, 3, 7}},       // halves round up
    };
    for (const auto& c : cases) {
        const PixelBounds got = toPixels(c.units);
        EXPECT_EQ(c.pixels.left, got.left);
        EXPECT_EQ(c.pixels.top, got.top);
        EXPECT_EQ(c.pixels.width, got.width);
        EXPECT_EQ(c.pixels.height, got.height);
    }
}

TEST(TemplateDialogTest, TheHookActsOnTheControlsAfterInitialisation)
{
    ClearDialogHook clear;
    TemplateDialog dialog(sampleTemplate());
    std::vector<std::string> seen;
    dialog.onInit([&] {
        dialog.setItems(kListId, {"one", "two", "three"});
        // The selection callback is already registered by the time this runs, yet the final list
        // has no "chose one": a selection set by the program is not reported.
        dialog.setSelection(kListId, 0);
        dialog.setEnabled(kApplyId, false);
    });
    dialog.onSelectionChange(kListId, [&] {
        seen.push_back("chose " + dialog.selectedText(kListId));
        // Entry 0 keeps Apply disabled. Choosing entry 2 enables it, which is why the hook's
        // second click on Apply counts and the first does not.
        dialog.setEnabled(kApplyId, dialog.selection(kListId) != 0);
    });
    dialog.onClick(kApplyId, [&] { seen.push_back("applied"); });
    setDialogHook([&](TemplateDialog& shown) {
        EXPECT_EQ(77, shown.id());
        EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), shown.items(kListId));
        EXPECT_EQ(0, shown.selection(kListId));
        shown.click(kApplyId); // disabled: nothing
        shown.choose(kListId, 5); // no such entry: nothing
        shown.choose(kListId, 2);
        shown.click(kApplyId);
        shown.click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    EXPECT_EQ((std::vector<std::string>{"chose three", "applied"}), seen);
    EXPECT_EQ(2, dialog.selection(kListId));
}

TEST(TemplateDialogTest, ADialogTheHookLeavesOpenOrCancelsAnswersCancel)
{
    ClearDialogHook clear;
    TemplateDialog dialog(sampleTemplate());
    // This hook returns without ending the dialog, and run() answers Cancel instead of waiting.
    setDialogHook([](TemplateDialog&) {});
    EXPECT_EQ(kDialogIdCancel, dialog.run());
    setDialogHook([](TemplateDialog& shown) { shown.click(kDialogIdCancel); });
    EXPECT_EQ(kDialogIdCancel, dialog.run());
    EXPECT_THROW(dialog.isEnabled(4242), std::out_of_range);
}

TEST(TemplateDialogTest, WithoutHookOrApplicationItIsCancelled)
{
    TemplateDialog dialog(sampleTemplate());
    bool initialised = false;
    dialog.onInit([&] { initialised = true; });
    // The message goes to stderr; capturing it lets the test check that it contains the dialog's
    // title.
    testing::internal::CaptureStderr();
    EXPECT_EQ(kDialogIdCancel, dialog.run());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Sample"));
    EXPECT_TRUE(initialised);
}

class TemplateDialogWindowTest : public UiTest {};

TEST_F(TemplateDialogWindowTest, TheWindowRunsModallyUntilAButtonEndsIt)
{
    TemplateDialog dialog(sampleTemplate());
    dialog.onInit([&] { dialog.setItems(kListId, {"a", "b"}); });
    // Queued before the modal loop starts, so it runs inside it.
    GuiThread::post([&] {
        dialog.choose(kListId, 1);
        dialog.click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    // The list's state can still be read after run() has returned.
    EXPECT_EQ("b", dialog.selectedText(kListId));
}

TEST_F(TemplateDialogWindowTest, TabMovesTheFocusOnUnlessTheDialogKeepsIt)
{
    // The handler's answer decides: true lets the focus move on, false keeps it on Apply, and
    // without a handler Tab moves it. In the third row moves is false, so the focus stays although
    // the handler was asked once.
    const struct {
        bool handled;
        bool moves;
        const char* keys;
        bool kept;
    } cases[] = {{false, false, "Tab", false},
                 {true, true, "Tab", false},
                 {true, false, "Tab", true},
                 {true, false, "Shift+Tab", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.handled ? (c.moves ? " moves" : " kept") : " unhandled"));
        TemplateDialog dialog(sampleTemplate());
        int asked = 0;
        if (c.handled)
            dialog.onTabKey([&] {
                ++asked;
                return c.moves;
            });
        ASSERT_TRUE(dialog.createModeless());
        dialog.show();
        Widget* apply = dialog.shownControl(kApplyId);
        ASSERT_NE(nullptr, apply);
        apply->setFocus();
        // The focus may arrive late, and keys pressed before that would prove nothing about Tab.
        ASSERT_TRUE(waitFor([&] { return apply->hasFocus(); }));
        pressKeys(*apply, c.keys);
        app().processEvents();
        EXPECT_EQ(c.kept, apply->hasFocus());
        // One key press asks the handler exactly once, for Shift+Tab as well as for Tab.
        EXPECT_EQ(c.handled ? 1 : 0, asked);
        dialog.hide();
    }
}

} // namespace
