/*
 * Runs a timeline view against a real engine and checks that moved markers become one undoable
 * step in the engine's command history, and that the graphs' range follows the view's visible
 * range. Each test gets a fresh fixture: a temporary project copy, an engine, and a view whose two
 * tracks write what they are asked, and what their commands do, into a shared journal. A test adds
 * markers, calls the view, then compares the journal with the history's undo list.
 */
#include "app/views/timeline/tests/TimelineTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using MultiTrackView::Marker;
using MultiTrackView::View;
using timelinetest::NotingCommand;
using timelinetest::pointMarker;
using timelinetest::TestTrack;

namespace {

// An engine, not loaded, over a copy of the fixture project (the engine
// writes its version-control preferences back beside it), and a view with
// two tracks of one row each: "track 1" below "track 2".
class ViewWithEngineTest : public ::testing::Test {
protected:
    ViewWithEngineTest()
    {
        // The constructor runs for every test, but the registration routine is set once per
        // process.
        static std::once_flag registration;
        std::call_once(registration, [] { RuntimeEngine::setRegistrationRoutine(registerLibrariesUpToRuntime); });
        const std::filesystem::path fixture = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "engine";
        // Each entry is copied under its own name straight into projectDir, where the load below
        // looks for project.qxp.
        for (const auto& entry : std::filesystem::directory_iterator(fixture))
            std::filesystem::copy(entry.path(), projectDir / entry.path().filename().string());
        project = std::make_unique<FileProject>();
        project->load((projectDir / "project.qxp").string());
        // Set before the engine is made, so that it already holds while the engine is constructed.
        GraphicsSwitch::setGraphicsDisabled(true);
        engine = std::make_unique<OrvSEngine>();

        lower = addTrack(1);
        upper = addTrack(2);
    }
    ~ViewWithEngineTest() override
    {
        // Destroys the engine while the journal still stands. Commands left in its history write
        // to the journal, which is declared after the engine and would go first by member order.
        engine.reset();
        project.reset();
    }

    TestTrack* addTrack(int id)
    {
        auto track = std::make_unique<TestTrack>(view, id, journal);
        TestTrack* raw = track.get();
        // The view owns the track from here on; the raw pointer is good for as long as the view
        // keeps it.
        view.addTrack(std::move(track));
        return raw;
    }
    Marker* addMarker(TestTrack* track, const std::string& label)
    {
        // The first marker makes the track's row and later ones share it. The return value relies
        // on the view focusing a marker as it is added.
        MultiTrackView::MarkerTrack& row = track->getSubTrackCount() == 0 ? track->addRow() : *track->getSubTrackAt(0);
        row.addMarker(pointMarker(view, label, 1));
        return view.getFocusedMarker();
    }
    CommandHistory& history() { return engine->getCommandHistory(); }

    TempDir stateHome;
    // Declared after the directory it points to and set before the constructor body makes the
    // engine.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir projectDir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<OrvSEngine> engine;
    std::vector<std::string> journal;
    View view;
    TestTrack* lower = nullptr;
    TestTrack* upper = nullptr;
};

TEST_F(ViewWithEngineTest, EveryTracksCommandRunsInOneMoveMarkersStep)
{
    Marker* a = addMarker(lower, "a");
    Marker* b = addMarker(upper, "b");
    Marker* c = addMarker(lower, "c");
    // This marker sits in no row, so no track is asked about it and it shows up nowhere in the
    // journal.
    auto rowless = pointMarker(view, "loose", 3);

    view.moveMarkers({a, rowless.get(), b, c}, false);

    // Tracks are asked top to bottom, each for its markers in list order;
    // nothing runs before the step is submitted whole.
    const std::vector<std::string> expected{"asked track 2 move b", "asked track 1 move a c", "run track 2 move b",
                                            "run track 1 move a c"};
    EXPECT_EQ(expected, journal);
    ASSERT_EQ(1, history().getNumUndo());
    EXPECT_EQ(std::vector<std::string>{View::kMoveMarkersDescription}, history().getUndoDescriptions());

    // Undo takes the step's commands back in reverse: track 1 ran last, so it is undone first.
    journal.clear();
    history().undo();
    EXPECT_EQ((std::vector<std::string>{"undo track 1 move a c", "undo track 2 move b"}), journal);
}

TEST_F(ViewWithEngineTest, APreviewLeavesTheHistoryAlone)
{
    Marker* a = addMarker(lower, "a");
    Marker* b = addMarker(upper, "b");
    // A step to redo shows that no empty step was recorded either.
    history().submit(std::make_unique<NotingCommand>(journal, "earlier"));
    history().undo();
    journal.clear();

    view.moveMarkers({a, b}, true);

    EXPECT_EQ((std::vector<std::string>{"asked track 2 preview b", "asked track 1 preview a"}), journal);
    EXPECT_EQ(0, history().getNumUndo());
    EXPECT_TRUE(history().canRedo());
}

TEST_F(ViewWithEngineTest, OnlyTracksThatReturnACommandJoinTheStep)
{
    Marker* a = addMarker(lower, "a");
    Marker* b = addMarker(upper, "b");
    upper->makesCommands = false;
    view.moveMarkers({a, b}, false);
    ASSERT_EQ(1, history().getNumUndo());
    EXPECT_EQ("run track 1 move a", journal.back());

    // With no track returning a command, and then with no markers at all, nothing is recorded: the
    // count stays at the 1 left by the first move.
    lower->makesCommands = false;
    view.moveMarkers({a, b}, false);
    view.moveMarkers({}, false);
    EXPECT_EQ(1, history().getNumUndo());
}

TEST_F(ViewWithEngineTest, WithinAnOpenStepTheMoveJoinsIt)
{
    Marker* a = addMarker(lower, "a");
    {
        // The scope keeps its step open to the end of the block, so the history counts nothing
        // inside it and one step named "Drag" after it.
        CommandHistory::MacroScope outer(history(), "Drag");
        view.moveMarkers({a}, false);
        EXPECT_EQ(0, history().getNumUndo());
    }
    EXPECT_EQ(std::vector<std::string>{"Drag"}, history().getUndoDescriptions());
    EXPECT_EQ("run track 1 move a", journal.back());
}

TEST_F(ViewWithEngineTest, TheEnginesGraphsFollowTheVisibleRange)
{
    engine->getGraphSettings().setAttachToFrameBuffer(true);
    view.getRangeChanged().addListener(&engine->getGraphEngine());
    view.setVisibleRange(12, 240);
    EXPECT_EQ(12.0f, engine->getGraphSettings().getXMin());
    EXPECT_EQ(240.0f, engine->getGraphSettings().getXMax());
    // A pan by -20 would start the range at -8, so the view does not move at all. The pan by 8
    // then ends at 240 + 8 = 248, which shows that the first one left no trace.
    view.panBy(-20);
    EXPECT_EQ(12.0f, engine->getGraphSettings().getXMin());
    view.panBy(8);
    EXPECT_EQ(248.0f, engine->getGraphSettings().getXMax());
    // The fixture destroys the engine before the view, so the view must not keep a pointer to the
    // engine's graphs.
    view.getRangeChanged().removeListener(&engine->getGraphEngine());
}

} // namespace
