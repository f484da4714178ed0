/*
 * Starts the whole program and checks its real frame from creation to closing. The layout is read
 * first, while nothing runs: the viewport must fill what the docked panes leave and give its size
 * to the movie tools. Playback is then started on the engine, so that closing the frame has a run
 * to stop.
 */
#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "app/shell/frame/MainPaneTable.h"
#include "app/views/viewport/RenderView.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"

#include <gtest/gtest.h>

namespace appshelltest {

// Adds nothing to the base fixture but gives these tests a suite name of their own.
class MainFrameProgramTest : public AppShellTest {};

TEST_F(MainFrameProgramTest, TheProgramsFrameDocksItsPanesAroundTheViewportAndStopsARunWhenClosed)
{
    startApp();
    MainFrame& made = frame();
    EXPECT_TRUE(RuntimeEngine::isMainFrameCreated());
    // The frame must have made one docking bar for each entry of the pane table.
    ASSERT_EQ(MainPaneTable::panes().size(), made.panes().getDockingBars().size());
    platform::ui::FrameView* viewport = made.getRenderView()->getWindow();
    ASSERT_NE(nullptr, viewport);
    const platform::ui::DockPane& toolbar = *made.panes().paneWithId(MainPaneTable::kMainToolbarId);
    EXPECT_EQ(toolbar.top() + toolbar.height(), viewport->top()) << "the viewport takes what the panes leave";
    EXPECT_GT(viewport->width(), 0);
    // The movie tools make frames the size of this viewport.
    const RenderViewSizeSource::Size movieFrame = made.getRenderViewSize();
    EXPECT_EQ(viewport->width(), movieFrame.width);
    EXPECT_EQ(viewport->height(), movieFrame.height);

    RuntimeEngine* runtime = OrvActionDoc::getEngine()->getRuntimeEngine();
    // A looping run does not end by itself, so when it has stopped below, closing the frame
    // stopped it.
    runtime->enablePlaybackLooping(true);
    runtime->startPlayback(true, false);
    ASSERT_TRUE(runtime->isRunning());
    made.prepareForRun(); // the document's own mode, engine and selection
    EXPECT_TRUE(made.OnClose());
    EXPECT_FALSE(runtime->isRunning());
    EXPECT_TRUE(questions.empty()) << "nothing to save";
}

} // namespace appshelltest
