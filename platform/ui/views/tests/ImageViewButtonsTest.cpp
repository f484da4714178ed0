/*
 * Checks the two-button side of ImageView and the cursor functions on a view in a form. Simulated
 * mouse input fills a log of callbacks, which is compared whole so that order counts too.
 */
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"

#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

using ImageViewButtonsTest = UiTest;

std::string Name(ImageView::MouseButton b)
{
    return b == ImageView::MouseButton::Left ? "L" : "R";
}

TEST_F(ImageViewButtonsTest, BothButtonsDoubleClicksAndEveryMoveArrive)
{
    Form form("Drawing");
    ImageView view(form);
    view.setImage(Image(40, 30));
    view.fitToImage();
    std::vector<std::string> log;
    auto record = [&](const char* what) {
        return [&log, what](ImageView::MouseButton b, int x, int y) {
            log.push_back(std::string(what) + Name(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
    };
    view.onButtonDown(record("down"));
    view.onButtonUp(record("up"));
    view.onDoubleClick(record("double"));
    view.onPointerMove([&](int x, int y) { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); });

    hoverMouse(view, 1, 2);
    pressMouse(view, 3, 4, true);
    moveMouse(view, 5, 6);
    releaseMouse(view, 50, 60, true); // outside the view: still reported
    pressMouse(view, 7, 8);
    releaseMouse(view, 7, 8);
    doubleClickMouse(view, 7, 8);
    // The double click logs down, double and up, as the view reports the second press as a press
    // first. The release at (50, 60) lies outside the 40x30 view and is logged because the button
    // went down inside.
    EXPECT_EQ(log, (std::vector<std::string>{"move 1,2", "downR 3,4", "move 5,6", "upR 50,60", "downL 7,8",
                                             "upL 7,8", "downL 7,8", "doubleL 7,8", "upL 7,8"}));

    log.clear();
    // A null handler also turns mouse tracking off, so the hover must leave no trace.
    view.onPointerMove(nullptr);
    hoverMouse(view, 9, 9);
    EXPECT_TRUE(log.empty());
}

TEST_F(ImageViewButtonsTest, CursorShapesAreSetAndRead)
{
    Form form("Cursors");
    ImageView view(form);
    EXPECT_EQ(cursorOf(view), CursorShape::Arrow);
    // Arrow comes last, so going back from another shape to the starting one is tested too.
    for (CursorShape shape : {CursorShape::Cross, CursorShape::Hand, CursorShape::Busy, CursorShape::Arrow}) {
        setCursor(view, shape);
        EXPECT_EQ(cursorOf(view), shape);
    }
}

} // namespace
