/*
 * Checks what the frame's update timer does to the bars: it copies the enabled state of each
 * command to its button and turns the toolbar to suit the edge it is docked at. The tests call
 * OnTimer themselves, so no real time passes. The document kind has to be set and applied first,
 * because it chooses the buttons the toolbar holds.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/controls/EditBox.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/CommandIds.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/docking/DockLayout.h"

#include <gtest/gtest.h>

namespace mainframetest {

namespace {

// Searches the panel's buttons in order and returns the first with this command id, or null when
// the current set has none. The button stays owned by the panel.
CImageButton* barButtonOf(const ButtonPanel& panel, int id)
{
    for (const auto& button : panel.buttons())
        if (static_cast<int>(button->m_commandId) == id)
            return button.get();
    return nullptr;
}

} // namespace

TEST_F(MainFrameTest, TheUpdateTickSetsTheBarsControlsFromTheCommandRoute)
{
    MainFrame& made = makeFrame();
    services->documentKind = OrvActionDoc::kSceneDocument;
    made.updateForDocumentKind();
    ButtonPanel& toolbar = *made.panes().getButtonPanel();
    BottomPanel& bottom = *made.panes().getBottomPanel();
    // Each button starts enabled; the tick makes it what the route says.
    for (const auto& button : toolbar.buttons())
        button->window()->setEnabled(true);
    for (const auto& button : bottom.transportButtons())
        button->window()->setEnabled(true);
    // Every button is enabled at this point, so one found disabled afterwards was set by this
    // tick.
    made.OnTimer(MainFrame::kUpdateTimerId);

    int disabled = 0;
    for (const int id : {CommandIds::kUndo, CommandIds::kRedo, CommandIds::kMoveTool, CommandIds::kCreateMassBox,
                         CommandIds::kToggleMultipleViewportsButton}) {
        SCOPED_TRACE(id);
        const CImageButton* button = barButtonOf(toolbar, id);
        // A missing button ends the test here, before the pointer is used.
        ASSERT_NE(nullptr, button);
        // The expected value comes from the frame's own command state, so the check holds the
        // button to the route and not to a fixed list of states.
        EXPECT_EQ(made.getCommandState(id).enabled, button->window()->enabled());
        disabled += button->window()->enabled() ? 0 : 1;
    }
    for (const auto& button : bottom.transportButtons()) {
        const int id = static_cast<int>(button->m_commandId);
        SCOPED_TRACE(id);
        EXPECT_EQ(made.getCommandState(id).enabled, button->window()->enabled());
        disabled += button->window()->enabled() ? 0 : 1;
    }
    // Without this check a tick that did nothing could pass if every command happened to be
    // enabled, since the buttons were enabled by hand.
    EXPECT_GT(disabled, 0) << "some command is disabled before a scene runs";
}

TEST_F(MainFrameTest, TheToolbarStandsUprightAtTheLeftEdgeAtTheNextTick)
{
    MainFrame& made = makeFrame();
    services->documentKind = OrvActionDoc::kCharacterDocument;
    made.updateForDocumentKind();
    ButtonPanel& toolbar = *made.panes().getButtonPanel();
    // Docking comes before the tick because the toolbar is expected to take its upright form when
    // the timer runs.
    ASSERT_TRUE(made.panes().getDockLayout()->dock(*toolbar.pane(), platform::ui::DockSide::Left));
    made.OnTimer(MainFrame::kUpdateTimerId);
    EXPECT_TRUE(toolbar.isVertical());
    // The window, 768 pixels high, holds the 34 entries in two columns.
    EXPECT_EQ(ButtonPanel::kBarThickness + ButtonPanel::kButtonStep, toolbar.barSizes().vertical.width);
    // Two buttons come before the third, yet its top is only one button step and one separator
    // step down: the first two share a row.
    EXPECT_EQ(ButtonPanel::kButtonStep + ButtonPanel::kVerticalSeparatorStep, toolbar.buttons()[2]->window()->top());
}

} // namespace mainframetest
