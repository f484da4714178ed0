/*
 * Drives the ruler through a recording engine and checks two directions: what the engine's events
 * do to the markers and the view, and which engine calls follow when markers are moved, the ruler
 * is clicked or a menu entry is chosen. The calls are compared as journal lines in order, so their
 * sequence is part of what is tested. Building the ruler already writes two lines, which is why
 * most tests clear the journal just before the action, while some instead expect its size to be
 * still 2. Reads leave no line in it. Menus are answered by a hook that stands in for the user.
 */
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/ruler/TimeRulerMarkerTrack.h"
#include "app/views/timeline/ruler/tests/RulerFixture.h"
#include "platform/ui/Menu.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MultiTrackView::Marker;
using MultiTrackView::TimeRuler;
using MultiTrackView::View;
using rulertest::RulerFixture;

namespace {

// RulerFixture is not itself a test class, so that the same view, engine and ruler can also be
// combined with the parameterised bases further down.
class TimeRulerTest : public RulerFixture, public ::testing::Test {};

TEST_F(TimeRulerTest, ListensToTheFrameBufferAndStopEventsWhileItLives)
{
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"add 5", "add 8"}));
    EXPECT_EQ(engine.listeners.size(), 2u);
    // Cleared so that the second comparison sees just what the ruler's destruction writes.
    engine.journal.clear();
    destroyRuler();
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"remove 5", "remove 8"}));
    // The double drops an entry only when the pointer given for removal is the one it holds, so an
    // empty map shows that the ruler removed the same listeners it had added.
    EXPECT_TRUE(engine.listeners.empty());
}

TEST_F(TimeRulerTest, HasFourRowsWithOneUnselectableMarkerEach)
{
    struct RowExpectation {
        const char* name;
        int tag;
        int height;
        int kind;
    };
    // Listed by row index. The tag and the marker's kind are separate numberings: the buffered
    // frames row has tag 3, yet its marker, the reticule, has kind 0.
    const RowExpectation rows[] = {{"Strobe", 1, 14, 1}, {"Buffered Frames", 3, 24, 0}, {"Save Range", 2, 14, 2},
                                   {"Loop Range", 4, 14, 3}};
    ASSERT_EQ(ruler->getSubTrackCount(), 4);
    for (int index = 0; index < 4; ++index) {
        const MultiTrackView::MarkerTrack* row = ruler->getSubTrackAt(index);
        const RowExpectation& expected = rows[index];
        EXPECT_EQ(row->rowName, expected.name);
        EXPECT_EQ(row->rowTag, expected.tag);
        EXPECT_EQ(row->rowHeight, expected.height);
        // This has to stop the test on failure, since front() on an empty list in the next line is
        // undefined.
        ASSERT_EQ(row->markers().size(), 1u) << expected.name;
        const Marker& marker = *row->markers().front();
        EXPECT_EQ(marker.kind, expected.kind);
        EXPECT_FALSE(marker.selectable);
        EXPECT_EQ(marker.track, row);
    }
    // The sum of the row heights: 14 + 24 + 14 + 14.
    EXPECT_EQ(ruler->m_height, 66);
    EXPECT_TRUE(ruler->isClickable());
    EXPECT_TRUE(ruler->acceptsClicks());
    EXPECT_FALSE(ruler->m_isCollapsible);
    EXPECT_EQ(ruler->getBufferedFramesRow(), ruler->getSubTrackAt(1));
    EXPECT_TRUE(ruler->getReticule()->isPointMarker());
    // The strobe's start is tied to the current frame and is rewritten on a refresh; its end sets
    // the length, so that is the side left to drag.
    EXPECT_FALSE(ruler->getStrobeMarker()->startEditable);
    EXPECT_TRUE(ruler->getStrobeMarker()->endEditable);
    EXPECT_EQ(ruler->getSaveRangeMarker()->label, "Save Range");
    EXPECT_EQ(ruler->getLoopRangeMarker()->label, "Loop Range");
    EXPECT_FALSE(ruler->getSaveRangeMarker()->raised);
    EXPECT_FALSE(ruler->getLoopRangeMarker()->raised);
    EXPECT_TRUE(ruler->getStrobeMarker()->raised);
    // Each marker keeps a copy of the background as it was.
    EXPECT_EQ(ruler->getReticule()->ownColour, view.slotColour(View::kBackgroundColour));
    // These compare addresses, not colour values: a marker refers to the view's slot colour.
    EXPECT_EQ(ruler->getReticule()->colourRef, view.colourSlot("Reticule"));
    EXPECT_EQ(ruler->getStrobeMarker()->colourRef, view.colourSlot("TL: strobe"));
    EXPECT_EQ(ruler->getSaveRangeMarker()->colourRef, view.colourSlot("Saved Frames"));
    EXPECT_EQ(ruler->getLoopRangeMarker()->selectedColourRef, view.colourSlot("Marker Selected"));
}

// Replaces the slots after the markers have been made and expects them to hold the new addresses
// once the view has painted.
TEST_F(TimeRulerTest, ReadsItsColoursFromTheViewAtEachPaint)
{
    const QX::Color reloaded(0.1f, 0.9f, 0.1f, 1.0f);
    view.setColourSlot("Reticule", &reloaded);
    view.setColourSlot("Loop Range", &reloaded);
    view.paint();
    EXPECT_EQ(ruler->getReticule()->colourRef, &reloaded);
    EXPECT_EQ(ruler->getLoopRangeMarker()->colourRef, &reloaded);
}

// One state of the engine and the view. The visible end is fixed at 300 in the test, so frames
// above 300 reach past the view; follows tells whether the visible range is expected to change.
struct RefreshCase {
    const char* name;
    int current;
    bool running;
    bool playingBack;
    int frames;
    double visibleStart;
    bool follows;
};

class RulerRefresh : public RulerFixture, public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RulerRefresh, TakesTheMarkersFromTheEngineAndFollowsARunningSimulation)
{
    const RefreshCase& c = GetParam();
    view.setVisibleRange(c.visibleStart, 300.0);
    engine.currentFrame = c.current;
    engine.running = c.running;
    engine.playingBack = c.playingBack;
    engine.numFrames = c.frames;
    engine.strobeRange = 30;
    engine.saveRange = {5, 250};
    engine.playbackRange = {10, 200};
    // The view's idle state is made to agree with the engine beforehand, and the check below asks
    // that the refresh leaves it that way.
    view.setIdle(!(c.running || c.playingBack));
    // Taken after the setup, so that the comparison further down counts just the redraws the event
    // asks for.
    const int invalidations = window.invalidations;

    engine.fire(TimeRuler::kFrameBufferEvent);

    EXPECT_EQ(ruler->getReticule()->startFrame(), c.current);
    EXPECT_EQ(ruler->getReticule()->endFrame(), c.current);
    EXPECT_EQ(view.isIdle(), !c.running && !c.playingBack);
    // With the current frame at 120 and a strobe range of 30, the strobe runs from 120 to 150.
    EXPECT_DOUBLE_EQ(ruler->getStrobeMarker()->start, c.current);
    EXPECT_DOUBLE_EQ(ruler->getStrobeMarker()->end, c.current + 30);
    EXPECT_DOUBLE_EQ(ruler->getSaveRangeMarker()->start, 5.0);
    EXPECT_DOUBLE_EQ(ruler->getSaveRangeMarker()->end, 250.0);
    EXPECT_DOUBLE_EQ(ruler->getLoopRangeMarker()->start, 10.0);
    EXPECT_DOUBLE_EQ(ruler->getLoopRangeMarker()->end, 200.0);
    EXPECT_GT(window.invalidations, invalidations);
    // Following sets both ends: the start goes back to -1, even from 0.5, and the end goes to the
    // last buffered count plus the margin, 400 and a little more in the first case.
    if (c.follows) {
        // The buffer and the frames of 8 pixels at the zoom before.
        const double margin = 8.0 * (300.0 - c.visibleStart) / (RulerFixture::kWidth - view.getHeaderWidth());
        EXPECT_DOUBLE_EQ(view.getVisibleStart(), -1.0);
        EXPECT_DOUBLE_EQ(view.getVisibleEnd(), c.frames + margin);
    } else {
        EXPECT_DOUBLE_EQ(view.getVisibleStart(), c.visibleStart);
        EXPECT_DOUBLE_EQ(view.getVisibleEnd(), 300.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, RulerRefresh,
    ::testing::Values(RefreshCase{"simulating_past_the_end", 120, true, false, 400, -1.0, true},
                      RefreshCase{"start_still_shown", 120, true, false, 400, 0.5, true},
                      RefreshCase{"scrolled_away", 120, true, false, 400, 1.0, false},
                      RefreshCase{"buffer_within_view", 120, true, false, 300, -1.0, false},
                      RefreshCase{"playing_back", 120, true, true, 400, -1.0, false},
                      RefreshCase{"stopped", 120, false, false, 400, -1.0, false},
                      RefreshCase{"at_frame_zero", 0, true, false, 400, -1.0, false},
                      RefreshCase{"idle_at_start", 0, false, false, 0, -1.0, false}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST_F(TimeRulerTest, ANegativeCurrentFrameShowsFrameZero)
{
    // The reticule is moved to 7 first, so that the zero at the end must come from the second
    // event and not from its initial state.
    engine.currentFrame = 7;
    engine.fire(TimeRuler::kFrameBufferEvent);
    engine.currentFrame = -3;
    engine.fire(TimeRuler::kFrameBufferEvent);
    EXPECT_EQ(ruler->getReticule()->start, 0.0);
}

TEST_F(TimeRulerTest, TheStopEventMakesTheViewIdle)
{
    // Set to busy first, or the check could pass without the event doing anything.
    view.setIdle(false);
    engine.fire(TimeRuler::kRuntimeStopEvent);
    EXPECT_TRUE(view.isIdle());
    // The two lines are the listeners added at construction, so the stop handler changes nothing
    // in the engine. fire() itself writes no line.
    EXPECT_TRUE(engine.journal.size() == 2u);
}

// The range a marker has been moved to, whether the drag is still going on, and the engine calls
// expected from it in order.
struct RulerMoveCase {
    const char* name;
    int kind;
    double start;
    double end;
    bool dragging;
    std::vector<std::string> journal;
};

class RulerMoves : public RulerFixture, public ::testing::TestWithParam<RulerMoveCase> {};

TEST_P(RulerMoves, ApplyTheMarkersAndFireAsTheirKindAsks)
{
    const RulerMoveCase& c = GetParam();
    // The engine's ranges before the move. A save or loop marker that ends up elsewhere counts as
    // a change and gets a step; one at 0 to 100 does not.
    engine.saveRange = {0, 100};
    engine.playbackRange = {0, 100};
    Marker* moved = nullptr;
    for (Marker* marker : {ruler->getReticule(), ruler->getStrobeMarker(), ruler->getSaveRangeMarker(),
                           ruler->getLoopRangeMarker()}) {
        if (marker->kind == c.kind)
            moved = marker;
    }
    ASSERT_NE(moved, nullptr);
    // The marker has its new range before the ruler is told, as the ruler reads the frames from
    // the marker it is given.
    moved->setRange(c.start, c.end);
    engine.journal.clear();
    EXPECT_EQ(ruler->onMarkersMoved({moved}, c.dragging), 0);
    EXPECT_EQ(engine.journal, c.journal);
}

// Frames are rounded to the nearest, halves upwards: 12.4 becomes 12 and 12.5 becomes 13. The
// reticule and the strobe fire event 5 during the drag too, whereas the save and loop ranges hold
// it back until the release. Moving one of these ranges also switches its use on, after both ends
// are set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RulerMoves,
    ::testing::Values(
        RulerMoveCase{"reticule_dragging", TimeRuler::kReticuleKind, 12.4, 12.4, true,
                 {"begin Move markers", "goToFrame 12", "end Move markers", "fire 5"}},
        RulerMoveCase{"reticule_released", TimeRuler::kReticuleKind, 12.5, 12.5, false,
                 {"begin Move markers", "goToFrame 13", "end Move markers", "fire 5"}},
        // The strobe's length; it makes no command, so no step either.
        RulerMoveCase{"strobe_dragging", TimeRuler::kStrobeKind, 40.0, 65.0, true, {"setStrobeRange 25", "fire 5"}},
        RulerMoveCase{"save_dragging", TimeRuler::kSaveRangeKind, 10.0, 90.0, true,
                 {"begin Move markers", "setSaveStartFrame 10", "setSaveEndFrame 90", "setUseSaveRange 1",
                  "end Move markers"}},
        RulerMoveCase{"save_released", TimeRuler::kSaveRangeKind, 10.0, 90.0, false,
                 {"begin Move markers", "setSaveStartFrame 10", "setSaveEndFrame 90", "setUseSaveRange 1",
                  "end Move markers", "fire 5"}},
        // Released where the engine has it already: nothing to undo, but the
        // refresh all the same.
        RulerMoveCase{"save_released_unchanged", TimeRuler::kSaveRangeKind, 0.0, 100.0, false,
                 {"setSaveStartFrame 0", "setSaveEndFrame 100", "setUseSaveRange 1", "fire 5"}},
        RulerMoveCase{"loop_dragging", TimeRuler::kLoopRangeKind, 20.0, 70.0, true,
                 {"begin Move markers", "setPlaybackStartFrame 20", "setPlaybackEndFrame 70",
                  "setUsePlaybackRange 1", "end Move markers"}},
        RulerMoveCase{"loop_released", TimeRuler::kLoopRangeKind, 20.0, 70.0, false,
                 {"begin Move markers", "setPlaybackStartFrame 20", "setPlaybackEndFrame 70",
                  "setUsePlaybackRange 1", "end Move markers", "fire 5"}}),
    [](const ::testing::TestParamInfo<RulerMoveCase>& info) { return std::string(info.param.name); });

TEST_F(TimeRulerTest, MovedMarkersReachItThroughTheView)
{
    Marker* save = ruler->getSaveRangeMarker();
    save->setRange(30.0, 60.0);
    engine.saveRange = {0, 100};
    engine.journal.clear();
    // The marker is moved beforehand, as in the direct calls above. The drag is still going on, so
    // the step closes without a "fire 5" after it.
    view.moveMarkers({save}, true);
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"begin Move markers", "setSaveStartFrame 30",
                                                        "setSaveEndFrame 60", "setUseSaveRange 1",
                                                        "end Move markers"}));
}

// A press on the ruler moves the current frame there, and the reticule now
// under the pointer follows the drag.
TEST_F(TimeRulerTest, APressAndDragScrubs)
{
    // Without this, goToFrame would leave the current frame alone and the fired event would not
    // reach the ruler, so the reticule would not come to the pointer and the drag would have
    // nothing to move.
    engine.live = true;
    view.setVisibleRange(0.0, 110.0);
    view.paint();
    // The middle of the buffered frames row, which is 24 pixels high and holds the reticule.
    const int y = kBufferedRowTop + 12;
    const int x = view.frameToPixel(40.0);
    engine.journal.clear();
    window.press(x, y);
    ASSERT_FALSE(engine.journal.empty());
    // The press goes to the frame directly, without a "begin Move markers" before it; the drag
    // below goes through the moved marker and is wrapped in a step. Only the first line is
    // compared here.
    EXPECT_EQ(engine.journal.front(), "goToFrame 40");
    EXPECT_EQ(ruler->getReticule()->startFrame(), 40.0);
    EXPECT_EQ(view.getFocusedMarker(), ruler->getReticule());

    engine.journal.clear();
    window.move(view.frameToPixel(55.0), y);
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"begin Move markers", "goToFrame 55", "end Move markers",
                                                        "fire 5"}));
    EXPECT_EQ(engine.currentFrame, 55);
    // Released at the pixel of the last move, so the reticule has to stay on frame 55.
    window.release(view.frameToPixel(55.0), y);
    EXPECT_EQ(ruler->getReticule()->startFrame(), 55.0);
}

TEST_F(TimeRulerTest, AClickLeftOfTheLabelsFitsThePaneToTheTracks)
{
    // Zeroed so that the 66, the height of the ruler's four rows, must come from the click.
    window.paneContentHeight = 0;
    ruler->onClick(MouseMessage{0, view.getHeaderWidth() - 5, 20});
    EXPECT_EQ(window.paneContentHeight, 66);
    // Still the two lines from construction: a click in the header column does not change the
    // current frame.
    EXPECT_TRUE(engine.journal.size() == 2u);
}

TEST_F(TimeRulerTest, AClickInTheTimeAreaGoesToTheFrameUnderIt)
{
    view.setVisibleRange(0.0, 110.0);
    view.paint();
    engine.journal.clear();
    ruler->onClick(MouseMessage{0, view.frameToPixel(73.0), 20});
    // A plain click opens no step, unlike a drag of the reticule, but it does fire the refresh.
    EXPECT_EQ(engine.journal, (std::vector<std::string>{"goToFrame 73", "fire 5"}));
}

// The menu tracked last: its entries and the id the hook chose.
class RulerMenuAnswer {
public:
    // Installs a hook that gets the menu in place of the user and returns the chosen id; 0 stands
    // for a menu dismissed. The hook holds a pointer to this object, so the object must live until
    // the last menu of its test has been tracked.
    explicit RulerMenuAnswer(int chosen)
    {
        m_previous = platform::ui::Menu::setTrackHook([this, chosen](const platform::ui::Menu& menu) {
            // Emptied for each menu, so one answer can serve several menus in a row and entries
            // describes the latest.
            entries.clear();
            for (const platform::ui::Menu::Entry& entry : menu.entries())
                entries.push_back(std::to_string(entry.id) + " " + entry.caption);
            ++tracked;
            return chosen;
        });
    }
    // Puts the earlier hook back, so that no later menu calls into a destroyed object.
    ~RulerMenuAnswer() { platform::ui::Menu::setTrackHook(m_previous); }

    std::vector<std::string> entries;
    int tracked = 0;

private:
    platform::ui::Menu::TrackHook m_previous;
};

struct MarkerMenuCase {
    const char* name;
    int kind;
    bool usesSave;
    bool usesLoop;
    std::vector<std::string> entries;
};

// Runs the fixture once for each marker and condition below.
class RulerMarkerMenus : public RulerFixture, public ::testing::TestWithParam<MarkerMenuCase> {};

TEST_P(RulerMarkerMenus, OfferTheirEntriesByCondition)
{
    const MarkerMenuCase& c = GetParam();
    engine.usesSave = c.usesSave;
    engine.usesPlayback = c.usesLoop;
    Marker* marker = nullptr;
    for (Marker* candidate : {ruler->getReticule(), ruler->getStrobeMarker(), ruler->getSaveRangeMarker(),
                              ruler->getLoopRangeMarker()}) {
        if (candidate->kind == c.kind)
            marker = candidate;
    }
    // Made before the menu is opened. Its answer of 0 chooses nothing, so the journal must stay
    // empty whatever was offered.
    RulerMenuAnswer answer(0);
    engine.journal.clear();
    ruler->onMarkerContextMenu(*marker, {300, 20});
    // Holds for the cases without entries too: the ruler hands over an empty menu instead of
    // skipping it.
    EXPECT_EQ(answer.tracked, 1);
    EXPECT_EQ(answer.entries, c.entries);
    EXPECT_TRUE(engine.journal.empty());
}

// The unused cases switch on the other range's flag, so a marker that asked for the wrong flag
// would offer an entry and fail. The two resets share a caption and differ by id, 103 for the save
// range and 104 for the loop range.
INSTANTIATE_TEST_SUITE_P(
    Markers, RulerMarkerMenus,
    ::testing::Values(
        MarkerMenuCase{"reticule", TimeRuler::kReticuleKind, false, false, {"101 Go To &Start", "102 Go To &End"}},
        MarkerMenuCase{"save_in_use", TimeRuler::kSaveRangeKind, true, false, {"103 Reset Range"}},
        MarkerMenuCase{"save_unused", TimeRuler::kSaveRangeKind, false, true, {}},
        MarkerMenuCase{"loop_in_use", TimeRuler::kLoopRangeKind, false, true, {"104 Reset Range"}},
        MarkerMenuCase{"loop_unused", TimeRuler::kLoopRangeKind, true, false, {}},
        MarkerMenuCase{"strobe", TimeRuler::kStrobeKind, true, true, {}}),
    [](const ::testing::TestParamInfo<MarkerMenuCase>& info) { return std::string(info.param.name); });

TEST_F(TimeRulerTest, TheRulerMenuOffersTheResetsInUse)
{
    RulerMenuAnswer answer(0);
    ruler->onContextMenu({300, 20}, 10);
    EXPECT_EQ(answer.entries, (std::vector<std::string>{"101 Zoom To Fit"}));
    engine.usesSave = true;
    engine.usesPlayback = true;
    ruler->onContextMenu({300, 20}, 10);
    EXPECT_EQ(answer.entries,
              (std::vector<std::string>{"101 Zoom To Fit", "102 Reset Save Range", "103 Reset Loop Range"}));
    // With the save range out of use its entry disappears, but the loop reset keeps id 103; the
    // ids are fixed and do not follow the position in the menu.
    engine.usesSave = false;
    ruler->onContextMenu({300, 20}, 10);
    EXPECT_EQ(answer.entries, (std::vector<std::string>{"101 Zoom To Fit", "103 Reset Loop Range"}));
}

// An id to choose, the menu to choose it from and the effect expected. When onMarker is false the
// ruler's own menu is opened and kind plays no part.
struct MenuActionCase {
    const char* name;
    bool onMarker;
    int kind;
    int chosen;
    std::vector<std::string> journal;
    int zooms;
};

class RulerMenuActions : public RulerFixture, public ::testing::TestWithParam<MenuActionCase> {};

TEST_P(RulerMenuActions, RunTheChosenEntry)
{
    const MenuActionCase& c = GetParam();
    // Both ranges are in use, so that the reset entries are on offer in the menus that can have
    // them.
    engine.usesSave = true;
    engine.usesPlayback = true;
    engine.numFrames = 120;
    Marker* marker = nullptr;
    for (Marker* candidate : {ruler->getReticule(), ruler->getStrobeMarker(), ruler->getSaveRangeMarker(),
                              ruler->getLoopRangeMarker()}) {
        if (candidate->kind == c.kind)
            marker = candidate;
    }
    RulerMenuAnswer answer(c.chosen);
    engine.journal.clear();
    if (c.onMarker)
        ruler->onMarkerContextMenu(*marker, {300, 20});
    else
        ruler->onContextMenu({300, 20}, 10);
    EXPECT_EQ(engine.journal, c.journal);
    // Zooming to fit is a matter for the view alone: the double counts it and the engine's journal
    // stays empty.
    EXPECT_EQ(view.zooms, c.zooms);
}

// The same id means different things in the two kinds of menu: 102 goes to the end on the reticule
// but resets the save range on the ruler, and 103 resets the save range on its marker but the loop
// range on the ruler. A reset switches the range off before setting its ends, and fires event 5
// last.
INSTANTIATE_TEST_SUITE_P(
    Entries, RulerMenuActions,
    ::testing::Values(
        MenuActionCase{"go_to_start", true, TimeRuler::kReticuleKind, 101, {"goToStart", "fire 5"}, 0},
        MenuActionCase{"go_to_end", true, TimeRuler::kReticuleKind, 102, {"goToEnd", "fire 5"}, 0},
        // 120 frames buffered: the range becomes 0 to 119, switched off.
        MenuActionCase{"reset_save_marker",
                       true,
                       TimeRuler::kSaveRangeKind,
                       103,
                       {"setUseSaveRange 0", "setSaveStartFrame 0", "setSaveEndFrame 119", "fire 5"},
                       0},
        MenuActionCase{"reset_loop_marker",
                       true,
                       TimeRuler::kLoopRangeKind,
                       104,
                       {"setUsePlaybackRange 0", "setPlaybackStartFrame 0", "setPlaybackEndFrame 119", "fire 5"},
                       0},
        MenuActionCase{"dismissed", true, TimeRuler::kReticuleKind, 0, {}, 0},
        MenuActionCase{"zoom_to_fit", false, TimeRuler::kReticuleKind, 101, {}, 1},
        MenuActionCase{"reset_save_ruler",
                       false,
                       TimeRuler::kReticuleKind,
                       102,
                       {"setUseSaveRange 0", "setSaveStartFrame 0", "setSaveEndFrame 119", "fire 5"},
                       0},
        MenuActionCase{"reset_loop_ruler",
                       false,
                       TimeRuler::kReticuleKind,
                       103,
                       {"setUsePlaybackRange 0", "setPlaybackStartFrame 0", "setPlaybackEndFrame 119", "fire 5"},
                       0}),
    [](const ::testing::TestParamInfo<MenuActionCase>& info) { return std::string(info.param.name); });

TEST_F(TimeRulerTest, ResetsWithNothingBufferedEndTheRangesAtFrameZero)
{
    engine.usesSave = true;
    engine.usesPlayback = true;
    // The last frame is normally the count less one, 119 for 120 frames; with a count of 0 that
    // would be -1, and the expected end is 0 instead.
    engine.numFrames = 0;
    struct ResetCase {
        const char* name;
        bool onMarker;
        Marker* marker;
        int chosen;
        std::vector<std::string> journal;
    };
    // A reset must make the same calls from the marker's menu and from the ruler's, so both cases
    // compare with one list.
    const std::vector<std::string> save{"setUseSaveRange 0", "setSaveStartFrame 0", "setSaveEndFrame 0", "fire 5"};
    const std::vector<std::string> loop{"setUsePlaybackRange 0", "setPlaybackStartFrame 0", "setPlaybackEndFrame 0",
                                        "fire 5"};
    const ResetCase cases[] = {
        {"save marker", true, ruler->getSaveRangeMarker(), 103, save},
        {"loop marker", true, ruler->getLoopRangeMarker(), 104, loop},
        {"save ruler", false, nullptr, 102, save},
        {"loop ruler", false, nullptr, 103, loop},
    };
    for (const ResetCase& c : cases) {
        // A new answer for each case; the previous one has put the hook back at the end of its
        // pass through the loop.
        RulerMenuAnswer answer(c.chosen);
        engine.journal.clear();
        // The ruler cases carry a null marker, which this branch keeps from being dereferenced.
        if (c.onMarker)
            ruler->onMarkerContextMenu(*c.marker, {300, 20});
        else
            ruler->onContextMenu({300, 20}, 10);
        EXPECT_EQ(engine.journal, c.journal) << c.name;
    }
}

// A World whose character of the empty name (the ruler's own name) must not
// take the ruler's rows or collapse.
class RulerNamedWorld : public WorldAccessor {
public:
    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    QXData::CharacterData* findCharacter(const std::string& name) override
    {
        // Returns a pointer to this object's own character, so anything the ruler wrote to it
        // would show in the test.
        return name.empty() ? &character : nullptr;
    }
    QXData::CharacterData character;
};

TEST(TimeRulerWorld, LeavesACharacterOfItsNameAlone)
{
    timelinetest::GuiApplicationForTest app;
    RulerNamedWorld world;
    // Both values differ from the ruler's own state, which has four rows and is expanded, so a
    // copy in either direction would be noticed.
    world.character.setTimelineTrackCount(2);
    world.character.setTimelineExpanded(false);
    // Set before the ruler is built, so that a lookup made during its construction would find the
    // character.
    WorldAccessor::setInstance(&world);
    {
        // The inner block destroys the ruler, then the view and the engine, while the World is
        // still set. The engine is declared ahead of the ruler because the ruler removes its
        // listeners from it when it is destroyed.
        rulertest::RecordingRulerEngine engine;
        MultiTrackView::TriggeredEventView view;
        TimeRuler ruler(View::kRulerTrackId, "", view, engine);
        EXPECT_EQ(world.character.getTimelineTrackCount(), 2);
        EXPECT_FALSE(world.character.isTimelineExpanded());
        EXPECT_FALSE(ruler.m_isCollapsed);
        EXPECT_EQ(ruler.m_height, 66);
    }
    // The instance points at a local object, so it is cleared before that object goes away and
    // later tests do not find it.
    WorldAccessor::setInstance(nullptr);
}

} // namespace
