/*
 * Checks the borderless pane on a shown form: its window traits, its placing and resizing in
 * screen pixels, the focus it hands to a control inside, and its life beyond its owner. Events are
 * processed before results that depend on the window system are read.
 */
#include "platform/ui/popups/PopupPane.h"

#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using PopupPaneTest = ShownFormTest;

TEST_F(PopupPaneTest, ABorderlessResizableWindowOfItsOwnPlacedOnTheScreen)
{
    platform::ui::PopupPane pane(*form);
    EXPECT_TRUE(pane.isTopLevel());
    EXPECT_FALSE(pane.hasFrame());
    EXPECT_TRUE(pane.isResizable());
    EXPECT_FALSE(pane.visible());

    int resizedWidth = 0;
    int resizedHeight = 0;
    pane.onResize([&](int w, int h) {
        resizedWidth = w;
        resizedHeight = h;
    });
    const platform::ui::Rect where{120, 340, 320, 440};
    pane.placeAt(where);
    app().processEvents();
    EXPECT_EQ(where, pane.screenBounds());
    EXPECT_EQ(200, pane.width());
    EXPECT_EQ(100, pane.height());
    // Placing it shows nothing yet.
    EXPECT_FALSE(pane.visible());
    // A hidden widget's resize event waits until it is shown, so the handler's sizes are read
    // after this.
    pane.setVisible(true);
    app().processEvents();
    EXPECT_EQ(200, resizedWidth);
    EXPECT_EQ(100, resizedHeight);

    pane.dragGrip(30, 15);
    app().processEvents();
    // Only the right and bottom edges move: 320 + 30 and 440 + 15, which makes the width 230.
    EXPECT_EQ((platform::ui::Rect{120, 340, 350, 455}), pane.screenBounds());
    EXPECT_EQ(230, resizedWidth);
}

TEST_F(PopupPaneTest, ShowingItGivesTheFocusToAControlInside)
{
    platform::ui::PopupPane pane(*form);
    // Declared after the pane, so it is destroyed before the window it sits in.
    platform::ui::LineEdit inside(pane);
    inside.setBounds(0, 0, 100, 20);
    pane.placeAt({10, 10, 210, 110});
    pane.showAndFocus(inside);
    app().processEvents();
    EXPECT_TRUE(pane.visible());
    EXPECT_TRUE(inside.hasFocus());
}

TEST_F(PopupPaneTest, ItOutlivesItsOwnersWindowUntilItsOwnObjectGoes)
{
    auto owner = std::make_unique<platform::ui::Form>("Short-lived");
    auto pane = std::make_unique<platform::ui::PopupPane>(*owner);
    pane->placeAt({0, 0, 50, 50});
    owner.reset();
    // Lets anything the owner's end has queued take effect before the pane is looked at.
    app().processEvents();
    EXPECT_TRUE(pane->isTopLevel());
    EXPECT_EQ(50, pane->width());
    pane.reset();
}

} // namespace
