/*
 * Checks that a PropertyViewFrame makes its pane and grid inside a form, gives the grid to a
 * driver that lives longer, and takes it away again when the frame is destroyed.
 */
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PropertyViewPaneTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Properties");
        form->setBounds(0, 0, 400, 300);
        form->show();
    }
    void TearDown() override
    {
        // The form was made after the base class set up, so it goes before the base class tears
        // down.
        form.reset();
        UiTest::TearDown();
    }

    Properties::JOZPropertiesControlDriver driver{nullptr, nullptr};
    std::unique_ptr<platform::ui::Form> form;
};

TEST_F(PropertyViewPaneTest, ThePaneMakesTheGridGivesItToTheDriverAndFocusesIt)
{
    driver.setBackgroundColour(0x123456);
    {
        // The inner scope ends the frame while driver and form are still alive, which the two
        // checks after it depend on.
        Properties::PropertyViewFrame frame(driver);
        ASSERT_TRUE(frame.create(*form, 59409));
        EXPECT_FALSE(frame.create(*form, 59409)) << "made once";
        app().processEvents();
        EXPECT_EQ("Property Editor", frame.pane()->caption());
        const int border = Properties::PropertyViewFrame::kBorder;
        EXPECT_EQ((platform::ui::DockPane::Borders{border, border, border, border}), frame.pane()->borders());
        ASSERT_NE(nullptr, frame.grid());
        EXPECT_EQ(frame.grid(), driver.getGrid());
        EXPECT_EQ(0x123456u, frame.grid()->getBackgroundColour()) << "colours set before the grid reach it";
        ASSERT_NE(nullptr, frame.grid()->getWindow());
        EXPECT_TRUE(frame.grid()->getWindow()->isChildOf(*frame.pane()));

        frame.focusContent();
        // Pending events are run first, so that the focus has settled when it is checked.
        app().processEvents();
        EXPECT_TRUE(frame.grid()->getWindow()->hasFocus());
    }
    // The driver outlives the pane and must not keep its grid.
    EXPECT_EQ(nullptr, driver.getGrid());
    // A driver without a grid reports view state 0.
    EXPECT_EQ(0, driver.getViewState());
}

} // namespace
