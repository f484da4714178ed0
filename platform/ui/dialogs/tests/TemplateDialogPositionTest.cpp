/*
 * Checks where a dialog stands on the screen and which control starts with the focus. The first
 * test answers run() through a dialog hook, while the UiTest ones open real windows and measure
 * them as Form objects. A modal run() does not return until the dialog is ended, so those tests
 * post a callback beforehand that records geometry or focus in locals and then clicks OK. The
 * recorded values are compared after run() has returned.
 */
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace platform::ui;

DialogTemplate positionedDialogTemplate()
{
    return {78, "Placed", 100, 40, {{DialogControlKind::Button, kDialogIdOk, "OK", {25, 20, 50, 14}, true}}};
}

// The hook is set by a free function and not on a dialog, so it would stay for later tests.
// Clearing it in a destructor also covers the early return of a failed ASSERT.
struct ClearPositionedDialogHook {
    ~ClearPositionedDialogHook() { setDialogHook({}); }
};

TEST(TemplateDialogPositionTest, TheHookSeesWhereTheDialogWouldStand)
{
    ClearPositionedDialogHook clear;
    TemplateDialog dialog(positionedDialogTemplate());
    // No position is an empty optional, not the point 0,0, which a caller could really ask for.
    EXPECT_FALSE(dialog.screenPosition().has_value());
    dialog.setScreenPosition({140, 90});
    std::optional<TemplateDialog::ScreenPosition> seen;
    setDialogHook([&](TemplateDialog& shown) {
        seen = shown.screenPosition();
        shown.click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ((TemplateDialog::ScreenPosition{140, 90}), *seen);
}

class TemplateDialogPositionWindowTest : public UiTest {};

TEST_F(TemplateDialogPositionWindowTest, TheModalWindowKeepsItsSizeWithItsTopLeftAtThePoint)
{
    struct Case {
        std::optional<TemplateDialog::ScreenPosition> position;
    };
    // The last case never calls setScreenPosition, so it takes the centring branch below.
    const Case cases[] = {{TemplateDialog::ScreenPosition{37, 52}}, {TemplateDialog::ScreenPosition{210, 15}},
                          {std::nullopt}};
    // The template's 100 by 40 units are 150 by 65 pixels, at 1.5 pixels a unit across and 1.625
    // down.
    const PixelBounds client = toPixels({0, 0, 100, 40});
    for (const Case& c : cases) {
        TemplateDialog dialog(positionedDialogTemplate());
        if (c.position)
            dialog.setScreenPosition(*c.position);
        Rect shown;
        Rect frame;
        // Queued before the modal loop starts, so it runs inside it.
        GuiThread::post([&] {
            if (const auto* window = dynamic_cast<const Form*>(dialog.window())) {
                // Two rectangles are needed: the size is checked on screenRect, the placed corner
                // on frameRect.
                shown = window->screenRect();
                frame = window->frameRect();
            }
            // Outside the if, so the modal loop ends even when the window is no Form.
            dialog.click(kDialogIdOk);
        });
        EXPECT_EQ(kDialogIdOk, dialog.run());
        EXPECT_EQ(client.width, shown.width());
        EXPECT_EQ(client.height, shown.height());
        if (c.position) {
            EXPECT_EQ(c.position->x, frame.left);
            EXPECT_EQ(c.position->y, frame.top);
        } else {
            // Unplaced, the dialog stands in the middle of the screen.
            const Rect area = Screens::workAreaNearest(Screens::list(), shown);
            // Both middles come from integer divisions that may drop half a pixel, hence the
            // tolerance.
            EXPECT_NEAR((area.left + area.right) / 2, (frame.left + frame.right) / 2, 2);
        }
    }
}

TEST_F(TemplateDialogPositionWindowTest, AModelessWindowMovesWhenPlacedAgain)
{
    TemplateDialog dialog(positionedDialogTemplate());
    dialog.setScreenPosition({20, 30});
    ASSERT_TRUE(dialog.createModeless());
    dialog.show();
    const auto* window = dynamic_cast<const Form*>(dialog.window());
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(20, window->frameRect().left);
    EXPECT_EQ(30, window->frameRect().top);
    // Nothing processes events between this call and the checks, so the shown window has to move
    // within the call itself.
    dialog.setScreenPosition({60, 70});
    EXPECT_EQ(60, window->frameRect().left);
    EXPECT_EQ(70, window->frameRect().top);
    dialog.hide();
}

TEST_F(TemplateDialogPositionWindowTest, TheInitialFocusEditHasItsWholeTextSelected)
{
    constexpr int kPlacedNameEditId = 1400;
    constexpr int kPlacedOtherEditId = 1401;
    DialogTemplate made = positionedDialogTemplate();
    // The other edit goes to the front of the control list and the wanted one to the end, so a
    // dialog that simply focused its first control would fail here.
    made.controls.insert(made.controls.begin(), {DialogControlKind::Edit, kPlacedOtherEditId, "", {5, 2, 40, 12}});
    made.controls.push_back({DialogControlKind::Edit, kPlacedNameEditId, "", {50, 2, 40, 12}});
    TemplateDialog dialog(made);
    // 0 stands for no initial focus chosen; an id the template does not have is refused with an
    // exception.
    EXPECT_EQ(0, dialog.initialFocus());
    EXPECT_THROW(dialog.setInitialFocus(999), std::out_of_range);
    dialog.onInit([&] {
        dialog.setText(kPlacedOtherEditId, "other");
        dialog.setText(kPlacedNameEditId, "Walk01");
        dialog.setInitialFocus(kPlacedNameEditId);
    });
    // Both flags start at the failing value: if the callback does not find the two controls, the
    // checks after run() fail instead of passing unnoticed.
    bool focused = false;
    bool otherFocused = true;
    std::string selected;
    GuiThread::post([&] {
        auto* name = dynamic_cast<LineEdit*>(dialog.shownControl(kPlacedNameEditId));
        auto* other = dialog.shownControl(kPlacedOtherEditId);
        if (name && other) {
            // The focus arrives once the window is active.
            focused = waitFor([&] { return name->hasFocus(); });
            otherFocused = other->hasFocus();
            selected = name->selectedText();
        }
        dialog.click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    EXPECT_TRUE(focused);
    EXPECT_FALSE(otherFocused);
    EXPECT_EQ("Walk01", selected);
}

} // namespace
