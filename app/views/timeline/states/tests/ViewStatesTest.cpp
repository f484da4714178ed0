/*
 * Drives the timeline view through a window double with whole mouse gestures and checks what is
 * left afterwards: the current state, the capture, the selection, the visible range, the marker
 * positions and the number of move steps in the engine's undo history. Each parameter case is a
 * lambda run on a freshly built fixture, and one shared test body then compares the result with
 * the case's values. Hit tests work on the boxes from the last paint, so the fixture paints before
 * a gesture starts. A second group of tests reads the notes that an overriding view takes of its
 * hooks.
 */
#include "app/views/timeline/CompositeMarkerTrack.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using MultiTrackView::Marker;
using MultiTrackView::MarkerTrack;
using MultiTrackView::View;
using timelinetest::pointMarker;
using timelinetest::TestTrack;
using timelinetest::ViewWindowDouble;

namespace {

constexpr unsigned kStateCtrl = platform::ui::MouseKeyFlags::kControl;
constexpr unsigned kStateShift = platform::ui::MouseKeyFlags::kShift;

// A track that lays its rows out top to bottom when painted and draws each
// marker as a box around its frames, so that the view's hit tests find
// them. The ruler kind puts a marker at the clicked frame.
class LaidOutTrack : public TestTrack {
public:
    LaidOutTrack(View& view, int id, std::vector<std::string>& journal) : TestTrack(view, id, journal), m_view(view)
    {
    }

    // Rows are stacked from rect.top by their own heights, and each marker is registered with the
    // view as it is placed, so hit tests reflect the positions at the last paint and not later
    // moves.
    void draw(platform::ui::Canvas&, const ClientRect& rect) override
    {
        m_bounds = {rect.left, rect.top, rect.right, rect.top + m_height};
        int y = rect.top;
        for (const auto& row : m_subTracks) {
            row->rowRect = {rect.left, y, rect.right, y + row->rowHeight};
            for (const auto& marker : row->markers()) {
                const int left = m_view.frameToPixel(marker->start);
                const int right = m_view.frameToPixel(marker->end);
                // A marker that starts and ends on pixel 200 gets the box 197 to 204, wide enough
                // for a press on its exact pixel; the range g reaches 3 pixels before its start
                // and 4 past its end.
                marker->bounds = {left - 3, y, right + 4, y + row->rowHeight};
                m_view.addDrawnMarker(*marker);
            }
            y += row->rowHeight;
        }
    }
    void onClick(const MouseMessage& message) override
    {
        if (isRuler)
            m_subTracks.front()->addMarker(pointMarker(m_view, "r", m_view.frameAt(message.x)));
    }

private:
    View& m_view;
};

// A view that notes what its hooks are told.
class HookNotingView : public View {
public:
    // Records the call instead of passing it to the base class, as the other two hooks do, so the
    // tests see the arguments exactly and in call order.
    void onHeaderClick(const ClientPoint& point, unsigned flags) override
    {
        notes.push_back("header " + std::to_string(point.x) + " " + std::to_string(flags));
    }
    void onSelectionChanged(unsigned flags, const std::vector<Marker*>& selection) override
    {
        notes.push_back("selection " + std::to_string(flags) + " " + std::to_string(selection.size()));
    }
    void onWheel(unsigned flags, int notches, int x, int y) override
    {
        notes.push_back("wheel " + std::to_string(flags) + " " + std::to_string(notches) + " " + std::to_string(x) +
                        "," + std::to_string(y));
    }
    std::vector<std::string> notes;
};

struct MarkerAt {
    std::string label;
    double frame;
    int row;
};

struct StateCase {
    const char* name;
    // The class keyword here declares the fixture ahead of its definition, since the fixture in
    // turn names StateCase as its parameter type.
    std::function<void(class ViewStatesTest&)> gesture;
    std::vector<std::string> selection;
    double visibleStart;
    double visibleEnd;
    // Entries "Move markers" in the history afterwards.
    int moveSteps;
    // Compared by start frame and row only; a range's end must be checked inside the gesture.
    std::vector<MarkerAt> markers;
};

// An engine over a copy of the fixture project (its history takes the
// moves), and a view of frames 0 to 100 at 10 pixels a frame with the ruler
// above a track of three rows: "a" (frame 10) and "b" (20) in row 0, "c"
// (40) and the range "g" (70 to 80) in row 1, "n" (60, not selectable) in
// row 2.
class ViewStatesTest : public ::testing::TestWithParam<StateCase> {
public:
    ViewStatesTest()
    {
        static std::once_flag registration;
        std::call_once(registration, [] { RuntimeEngine::setRegistrationRoutine(registerLibrariesUpToRuntime); });
        const std::filesystem::path fixture = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "engine";
        for (const auto& entry : std::filesystem::directory_iterator(fixture))
            std::filesystem::copy(entry.path(), projectDir / entry.path().filename().string());
        // The engine's constructor takes no arguments, so the loaded project and the disabled
        // graphics must be in place before it runs.
        project = std::make_unique<FileProject>();
        project->load((projectDir / "project.qxp").string());
        GraphicsSwitch::setGraphicsDisabled(true);
        engine = std::make_unique<OrvSEngine>();

        auto lower = std::make_unique<LaidOutTrack>(view, 1, journal);
        track = lower.get();
        for (int row = 0; row < 3; ++row)
            track->addRow();
        view.addTrack(std::move(lower));
        // Added second, the ruler still has to lie above the other track, because y() counts
        // kRulerHeight before row 0.
        auto upper = std::make_unique<LaidOutTrack>(view, View::kRulerTrackId, journal);
        ruler = upper.get();
        ruler->isRuler = true;
        ruler->addRow(kRulerHeight);
        view.addTrack(std::move(upper));

        addMarker(0, "a", 10);
        addMarker(0, "b", 20);
        addMarker(1, "c", 40);
        addMarker(2, "n", 60)->selectable = false;
        track->getSubTrackAt(1)->addMarker(timelinetest::rangeMarker(view, "g", 70, 80));
        // Adding a marker focuses it, so the focus is cleared for the gestures to start without
        // one.
        view.setFocusedMarker(nullptr);

        // The header width is read only after this provisional size has been painted; the second
        // size then leaves exactly 1000 pixels beside the header for 100 frames, which is the 10
        // pixels a frame that the cases count on.
        view.onSize(kClientHeight, kClientHeight);
        view.setVisibleRange(0.0, 100.0);
        view.paint();
        view.onSize(view.getHeaderWidth() + kTimeAreaWidth, kClientHeight);
        view.paint();
    }
    // Left to member order, the view would go first and the engine later; here the engine goes
    // first, then the project, while the view and the directories still exist.
    ~ViewStatesTest() override
    {
        engine.reset();
        project.reset();
    }

    static constexpr int kRulerHeight = 24;
    static constexpr int kTimeAreaWidth = 1000;
    static constexpr int kClientHeight = 200;
    // The cases advance by one less, 224, for a click and by 225 for a hold.
    static constexpr int kHoldDelay = 225;

    Marker* addMarker(int row, const std::string& label, double frame)
    {
        track->getSubTrackAt(row)->addMarker(pointMarker(view, label, frame));
        return view.getFocusedMarker();
    }
    // Searches the lower track before the ruler and gives null for an unknown label; labels are
    // kept unique across both, so the first match is the one meant.
    Marker* marker(const std::string& label) const
    {
        for (const auto* owner : {static_cast<TestTrack*>(track), static_cast<TestTrack*>(ruler)}) {
            for (int row = 0; row < owner->getSubTrackCount(); ++row) {
                for (const auto& held : owner->getSubTrackAt(row)->markers()) {
                    if (held->label == label)
                        return held.get();
                }
            }
        }
        return nullptr;
    }
    int x(double frame) const { return view.frameToPixel(frame); }
    // Five pixels into the row: row 0 gives 24 + 0 + 5 = 29. It holds only while the rows keep the
    // default height.
    int y(int row) const { return kRulerHeight + row * MarkerTrack::kDefaultRowHeight + 5; }
    int rulerY() const { return 5; }
    int headerX(int offset) const { return view.getHeaderWidth() + offset; }
    // The window repaints between events, so hit tests see the moves.
    void repaint() { view.paint(); }
    std::vector<std::string> selectionLabels() const
    {
        std::vector<std::string> labels;
        for (const Marker* selected : view.getSelection())
            labels.push_back(selected->label);
        return labels;
    }
    // Counts only descriptions of marker moves, so other history entries do not disturb a case; a
    // drag of several moves is expected to add one.
    int moveSteps() const
    {
        int steps = 0;
        for (const std::string& description : engine->getCommandHistory().getUndoDescriptions())
            steps += description == View::kMoveMarkersDescription ? 1 : 0;
        return steps;
    }

    timelinetest::GuiApplicationForTest gui;
    TempDir stateHome;
    // stateHome has to be declared first, since its path is read here.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir projectDir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<OrvSEngine> engine;
    // The tracks are given a reference to it and belong to the view, so it is declared before the
    // view and outlives them.
    std::vector<std::string> journal;
    HookNotingView view;
    ViewWindowDouble window{view};
    LaidOutTrack* track = nullptr;
    LaidOutTrack* ruler = nullptr;
};

// Mirrors the markers added in the constructor and must change with them; g is listed by its
// start, 70.
const MarkerAt kUnmoved[] = {{"a", 10, 0}, {"b", 20, 0}, {"c", 40, 1}, {"n", 60, 2}, {"g", 70, 1}};

// Merges by label: a changed entry for a at 15 gives b, c, n and g as in kUnmoved, then a at 15. A
// label not in the table, such as r, is simply added, making six entries.
std::vector<MarkerAt> unmovedExcept(std::vector<MarkerAt> changed)
{
    std::vector<MarkerAt> all;
    for (const MarkerAt& unmoved : kUnmoved) {
        bool replaced = false;
        for (const MarkerAt& moved : changed)
            replaced = replaced || moved.label == unmoved.label;
        if (!replaced)
            all.push_back(unmoved);
    }
    all.insert(all.end(), changed.begin(), changed.end());
    return all;
}

TEST_P(ViewStatesTest, GestureEndsWaitingWithSelectionRangeAndHistory)
{
    const StateCase& gesture = GetParam();
    gesture.gesture(*this);

    EXPECT_EQ(view.controller().getState(View::kWaitState), view.controller().getCurrentState());
    EXPECT_FALSE(window.captured);
    // The order counts too: a marker added with Ctrl comes after those selected before.
    EXPECT_EQ(gesture.selection, selectionLabels());
    // Pixels map to frames through tenths, which binary numbers hold inexactly.
    EXPECT_NEAR(gesture.visibleStart, view.getVisibleStart(), 1e-9);
    EXPECT_NEAR(gesture.visibleEnd, view.getVisibleEnd(), 1e-9);
    EXPECT_EQ(gesture.moveSteps, moveSteps());
    for (const MarkerAt& expected : gesture.markers) {
        const Marker* found = marker(expected.label);
        ASSERT_NE(nullptr, found) << expected.label;
        EXPECT_DOUBLE_EQ(expected.frame, found->startFrame()) << expected.label;
        ASSERT_NE(nullptr, found->track) << expected.label;
        EXPECT_EQ(expected.row, found->track->getRowIndex()) << expected.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, ViewStatesTest,
    ::testing::Values(
        StateCase{"ClickWithinHoldDelaySelectsAlone",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("b"));
                      t.window.press(t.x(10), t.y(0));
                      // At 224 the hold timer has not fired, so the release selects a and drops b.
                      t.window.advance(ViewStatesTest::kHoldDelay - 1);
                      t.window.release(t.x(10), t.y(0));
                  },
                  {"a"}, 0, 100, 0, unmovedExcept({})},
        StateCase{"CtrlClickAddsToSelection",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("b"));
                      t.window.press(t.x(10), t.y(0), kStateCtrl);
                      t.window.release(t.x(10), t.y(0), kStateCtrl);
                  },
                  {"b", "a"}, 0, 100, 0, unmovedExcept({})},
        StateCase{"CtrlClickRemovesFromSelection",
                  [](ViewStatesTest& t) {
                      t.view.replaceSelection({t.marker("a"), t.marker("b")});
                      t.window.press(t.x(10), t.y(0), kStateCtrl);
                      t.window.release(t.x(10), t.y(0), kStateCtrl);
                  },
                  {"b"}, 0, 100, 0, unmovedExcept({})},
        StateCase{"HoldPastDelayMovesThePressedMarker",
                  [](ViewStatesTest& t) {
                      t.window.press(t.x(10), t.y(0));
                      // At 225 the press turns into a move; it moves a by 5 frames without
                      // selecting it.
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      t.window.move(t.x(15), t.y(0));
                      t.window.release(t.x(15), t.y(0));
                  },
                  {}, 0, 100, 1, unmovedExcept({{"a", 15, 0}})},
        StateCase{"HoldWithPointerOffTheViewWaitsAgain",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("b"));
                      t.window.press(t.x(10), t.y(0));
                      // The pointer is above the view when the delay ends, so no move starts and
                      // the release finds the wait state, which leaves b selected.
                      t.window.move(t.x(10), -40);
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      t.window.release(t.x(10), -40);
                  },
                  {"b"}, 0, 100, 0, unmovedExcept({})},
        StateCase{"NonSelectableMarkerClearsSelectionAndMovesAlone",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("a"));
                      // n needs no hold: the press starts the move at once and clears a from the
                      // selection.
                      t.window.press(t.x(60), t.y(2));
                      t.window.move(t.x(63), t.y(2));
                      t.window.release(t.x(63), t.y(2));
                  },
                  {}, 0, 100, 1, unmovedExcept({{"n", 63, 2}})},
        StateCase{"MultiMarkerMoveStopsAtFrameZeroKeepingDistances",
                  [](ViewStatesTest& t) {
                      t.view.replaceSelection({t.marker("a"), t.marker("b"), t.marker("c")});
                      t.window.press(t.x(20), t.y(0));
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      // From 20 to 5 would shift by -15 and put a at -5; the shift stops at -10,
                      // giving 0, 10 and 30, and the further move to 2 changes nothing.
                      t.window.move(t.x(5), t.y(0));
                      t.repaint();
                      t.window.move(t.x(2), t.y(0));
                      t.window.release(t.x(2), t.y(0));
                  },
                  {"a", "b", "c"}, 0, 100, 1, unmovedExcept({{"a", 0, 0}, {"b", 10, 0}, {"c", 30, 1}})},
        StateCase{"RowMoveFollowsThePointerDown",
                  [](ViewStatesTest& t) {
                      // Both must be row movable: c goes from row 1 to 2 and a follows from 0 to
                      // 1, frames unchanged.
                      t.marker("a")->rowMovable = true;
                      t.marker("c")->rowMovable = true;
                      t.view.replaceSelection({t.marker("a"), t.marker("c")});
                      t.window.press(t.x(40), t.y(1));
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      t.window.move(t.x(40), t.y(2));
                      t.window.release(t.x(40), t.y(2));
                  },
                  {"a", "c"}, 0, 100, 1, unmovedExcept({{"a", 10, 1}, {"c", 40, 2}})},
        StateCase{"RowMoveStopsAtTheFirstRow",
                  [](ViewStatesTest& t) {
                      t.marker("a")->rowMovable = true;
                      t.marker("c")->rowMovable = true;
                      t.view.replaceSelection({t.marker("a"), t.marker("c")});
                      t.window.press(t.x(40), t.y(1));
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      // One row up would put a in row -1, so c stays as well; the gesture still
                      // counts one move step.
                      t.window.move(t.x(40), t.y(0));
                      t.window.release(t.x(40), t.y(0));
                  },
                  {"a", "c"}, 0, 100, 1, unmovedExcept({})},
        StateCase{"RowMoveLeavesMarkersThatAreNotRowMovable",
                  [](ViewStatesTest& t) {
                      t.view.replaceSelection({t.marker("a"), t.marker("c")});
                      t.window.press(t.x(40), t.y(1));
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      t.window.move(t.x(40), t.y(2));
                      t.window.release(t.x(40), t.y(2));
                  },
                  {"a", "c"}, 0, 100, 1, unmovedExcept({})},
        StateCase{"RightClickPutsThePointerAndTheMarkerBack",
                  [](ViewStatesTest& t) {
                      t.window.press(t.x(10), t.y(0));
                      t.window.advance(ViewStatesTest::kHoldDelay);
                      t.window.move(t.x(30), t.y(0));
                      // The right release gives the move up and sets the window's pointer back;
                      // the events after it use that position, so the marker ends at 10. A step
                      // remains in the history all the same.
                      t.window.rightRelease(t.x(30), t.y(0));
                      t.window.moveToPointer();
                      t.window.release(t.window.pointer.x, t.window.pointer.y);
                  },
                  {}, 0, 100, 1, unmovedExcept({})},
        StateCase{"ZoomWithinSixPixelsOfTheHeaderDoesNothing",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.headerX(500), t.y(0));
                      t.window.move(t.headerX(5), t.y(0));
                      t.window.rightRelease(t.headerX(5), t.y(0));
                  },
                  {}, 0, 100, 0, unmovedExcept({})},
        StateCase{"ZoomAtSixPixelsFromTheHeader",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.headerX(500), t.y(0));
                      // The limit itself is allowed: 500 * 100 / 6 is about 8333.3 frames.
                      t.window.move(t.headerX(6), t.y(0));
                      t.window.rightRelease(t.headerX(6), t.y(0));
                  },
                  {}, 0, 500.0 * 100.0 / 6.0, 0, unmovedExcept({})},
        StateCase{"ZoomInByMovingRight",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.headerX(500), t.y(0));
                      t.window.move(t.headerX(1000), t.y(0));
                      t.window.rightRelease(t.headerX(1000), t.y(0));
                  },
                  {}, 0, 50, 0, unmovedExcept({})},
        StateCase{"RightPressOnTheHeaderEdgeDoesNotZoom",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      // WaitState takes the edge pixel as header, so ZoomState is never entered
                      // and the moves only hover.
                      t.window.rightPress(t.headerX(0), t.y(0));
                      t.window.move(t.headerX(1000), t.y(0));
                      t.window.rightRelease(t.headerX(1000), t.y(0));
                  },
                  {}, 0, 100, 0, unmovedExcept({})},
        StateCase{"DragZoomWithShiftSetsTheRange",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.x(60), t.y(0), kStateShift);
                      // Dragged leftwards, from 60 to 20, yet the range comes out in ascending
                      // order.
                      t.window.move(t.x(20), t.y(0), kStateShift);
                      t.window.rightRelease(t.x(20), t.y(0), kStateShift);
                  },
                  {}, 20, 60, 0, unmovedExcept({})},
        StateCase{"DragZoomReleasedWithoutShiftKeepsTheRange",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.x(20), t.y(0), kStateShift);
                      // Shift is judged by the release's flags, not the press's, so no range is
                      // set.
                      t.window.rightRelease(t.x(60), t.y(0));
                  },
                  {}, 0, 100, 0, unmovedExcept({})},
        StateCase{"DragZoomUnderOneFrameKeepsTheRange",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.rightPress(t.x(20), t.y(0), kStateShift);
                      // 9 pixels at 10 a frame are 0.9 frames.
                      t.window.rightRelease(t.x(20) + 9, t.y(0), kStateShift);
                  },
                  {}, 0, 100, 0, unmovedExcept({})},
        StateCase{"BandSelectsTheMarkersItTouches",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("c"));
                      t.window.press(t.x(5), t.y(0));
                      // The band spans frames 5 to 25 over rows 0 and 1; c at 40 lies outside it
                      // and loses its selection.
                      t.window.move(t.x(25), t.y(1));
                      t.window.release(t.x(25), t.y(1));
                  },
                  {"a", "b"}, 0, 100, 0, unmovedExcept({})},
        StateCase{"CtrlShiftBandZoomsAndKeepsTheSelection",
                  [](ViewStatesTest& t) {
                      t.view.selectOnly(t.marker("c"));
                      t.window.press(t.x(70), t.y(0));
                      t.window.move(t.x(5), t.y(0));
                      // Only the release carries Ctrl and Shift, which turns the band into a zoom
                      // from 5 to 70 and leaves the selection untouched.
                      t.window.release(t.x(5), t.y(0), kStateCtrl | kStateShift);
                  },
                  {"c"}, 5, 70, 0, unmovedExcept({})},
        StateCase{"CtrlShiftBandOfOneFrameKeepsTheRange",
                  [](ViewStatesTest& t) {
                      // Row 2 is empty at frame 70, since g lies in row 1, so the press starts a
                      // band and not a marker move.
                      t.window.press(t.x(70), t.y(2));
                      t.window.release(t.x(70), t.y(2), kStateCtrl | kStateShift);
                  },
                  {}, 0, 100, 0, unmovedExcept({})},
        StateCase{"AltDragPansTheRange",
                  [](ViewStatesTest& t) {
                      t.window.altDown = true;
                      t.window.press(t.x(50), t.y(0));
                      // Dragging left in two moves shifts the range up by 10 in all and keeps its
                      // span of 100.
                      t.window.move(t.x(45), t.y(0));
                      t.window.move(t.x(40), t.y(0));
                      t.window.release(t.x(40), t.y(0));
                  },
                  {}, 10, 110, 0, unmovedExcept({})},
        StateCase{"StartGripResizesTheRange",
                  [](ViewStatesTest& t) {
                      // Two pixels inside g hits its start edge; the same offset on the move makes
                      // the start land on 64 exactly.
                      t.window.press(t.x(70) + 2, t.y(1));
                      t.window.move(t.x(64) + 2, t.y(1));
                      t.window.release(t.x(64) + 2, t.y(1));
                  },
                  {}, 0, 100, 1, unmovedExcept({{"g", 64, 1}})},
        StateCase{"EndGripResizesTheRangeAndRightClickPutsThePointerBack",
                  [](ViewStatesTest& t) {
                      t.window.press(t.x(80) - 2, t.y(1));
                      t.window.move(t.x(90) - 2, t.y(1));
                      // The table holds only start frames, so the end is checked here, once
                      // stretched and once put back.
                      EXPECT_DOUBLE_EQ(90, t.marker("g")->endFrame());
                      t.window.rightRelease(t.x(90) - 2, t.y(1));
                      t.window.moveToPointer();
                      EXPECT_DOUBLE_EQ(80, t.marker("g")->endFrame());
                      t.window.release(t.window.pointer.x, t.window.pointer.y);
                  },
                  {}, 0, 100, 1, unmovedExcept({})},
        StateCase{"RulerClickPlacesAMarkerAndDragsIt",
                  [](ViewStatesTest& t) {
                      // The press falls on the ruler at frame 50, where the click places r; the
                      // same press then drags it to 55.
                      t.window.press(t.x(50), t.rulerY());
                      t.repaint();
                      t.window.move(t.x(55), t.rulerY());
                      t.window.release(t.x(55), t.rulerY());
                  },
                  {}, 0, 100, 1, unmovedExcept({{"r", 55, 0}})}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// The hooks: the same fixture, one gesture each.
using ViewHooksTest = ViewStatesTest;

// These tests build the parameterized fixture through TEST_F, so none of them may call GetParam.
TEST_F(ViewHooksTest, ReleaseOverThePressedHeaderIsAHeaderClick)
{
    const int x = view.getHeaderWidth() - 10;
    ASSERT_GE(x, MultiTrackView::CompositeMarkerTrack::kExpandBoxWidth);
    window.press(x, y(1));
    // Ctrl is down only at the release, and the note shows the release's flags.
    window.release(x, y(1), kStateCtrl);
    // A press on one header and a release on another is none.
    window.press(x, y(1));
    window.release(x, rulerY());

    EXPECT_EQ((std::vector<std::string>{"header " + std::to_string(x) + " " + std::to_string(kStateCtrl)}),
              view.notes);
    EXPECT_EQ(view.controller().getState(View::kWaitState), view.controller().getCurrentState());
}

// The press alone toggles the track, which is why the second press is checked without a release.
TEST_F(ViewHooksTest, ExpandBoxCollapsesAndExpandsTheTrack)
{
    window.press(5, y(0));
    window.release(5, y(0));
    EXPECT_TRUE(track->m_isCollapsed);
    // Collapsed, the three rows take the height of one, and the pane shrinks to the ruler plus
    // that row.
    EXPECT_EQ(MarkerTrack::kDefaultRowHeight, track->m_height);
    EXPECT_EQ(kRulerHeight + MarkerTrack::kDefaultRowHeight, window.paneContentHeight);

    window.press(5, y(0));
    EXPECT_FALSE(track->m_isCollapsed);
    // No header click is noted, because a press in the box records no header track.
    EXPECT_TRUE(view.notes.empty());
}

TEST_F(ViewHooksTest, SelectionChangesTellTheReleaseFlagsAndTheWheelItsNotches)
{
    window.press(x(10), y(0), kStateCtrl);
    window.release(x(10), y(0), kStateCtrl);
    // The 30 beyond two whole notches does not count, so the view is told -2; the position 50, 6
    // passes through as it is.
    view.controller().onMouseWheel(WheelMessage{kStateShift, -2 * WheelMessage::kDeltaPerNotch - 30, 50, 6});

    EXPECT_EQ((std::vector<std::string>{"selection " + std::to_string(kStateCtrl) + " 1",
                                        "wheel " + std::to_string(kStateShift) + " -2 50,6"}),
              view.notes);
}

} // namespace
