/*
 * Tests what the event view asks of its engine when markers, track labels or the wheel are used,
 * and how it works out its visible frames and minimum size. The selection tests run on a real
 * scene, while the frame tests use only the recording engine. In both, an action on the view ends
 * as lines in the recorder's journal, which is cleared before the action and compared after it.
 * The recorder only notes requests, so no selection or frame change comes back to the view from
 * it.
 */
#include "app/controls/GuiMessages.h"
#include "app/views/timeline/eventview/CompositeEventTrack.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/eventview/tests/EventViewTestSupport.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MultiTrackView::Marker;
using MultiTrackView::TriggeredEventView;
using SelectionEventKind = QXData::TriggeredEventInterface::Kind;

constexpr unsigned kSelectionCtrl = platform::ui::MouseKeyFlags::kControl;
// EditingSelection::Change as the journal writes it.
const std::string kSelectReplace = "select 0";
// The numbers are the enum values the recorder writes, so reordering EditingSelection::Change
// breaks these strings.
const std::string kSelectAdd = "select 2";
const std::string kSelectRemove = "select 3";

using EventViewSelectionTest = eventviewtest::EventViewSceneTest;

TEST_F(EventViewSelectionTest, ThreeRegistrationsInTheConstructorAndOutAtTheEnd)
{
    // The view registers in its constructor, before anything else is asked of the engine.
    ASSERT_EQ(recorder.journal.front(), "listen");
    auto& characters = world().getCharacterDispatcher();
    auto& events = scene().getEventDispatcher();
    // The window was built on the view, so it goes first. The engine and its dispatchers stay
    // alive, which lets the calls below reach any registration left behind.
    window.reset();
    view.reset();
    EXPECT_EQ(recorder.journal.back(), "unlisten");
    // Nothing is told to a view that is gone.
    addEvent(SelectionEventKind::FORCE, 10, 11, "Ball");
    characters.dispatch(0);
    events.dispatch(0);
    SUCCEED();
}

// A plain selection is one request naming all chosen events. With Ctrl there is one request per
// event shown: those among the markers are added and the others removed, so choosing the second of
// three gives one add and two removes.
TEST_F(EventViewSelectionTest, PlainAndCtrlSelectionsOfMarkers)
{
    QXData::TriggeredEventData* first = addEvent(SelectionEventKind::FORCE, 10, 11, "Ball");
    QXData::TriggeredEventData* second = addEvent(SelectionEventKind::SEVER, 20, 21, "Box");
    QXData::TriggeredEventData* third = addEvent(SelectionEventKind::FORCE, 30, 31, "Box");
    ASSERT_NE(third, nullptr);
    Marker* firstMarker = view->findMarker(first);
    Marker* secondMarker = view->findMarker(second);
    struct Case {
        unsigned flags;
        std::vector<Marker*> markers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {firstMarker, secondMarker}, {kSelectReplace + " " + first->getName() + " " + second->getName()}},
        {kSelectionCtrl,
         {secondMarker},
         // Every event shown here is added or taken out; nothing else changes.
         {kSelectRemove + " " + first->getName(), kSelectAdd + " " + second->getName(), kSelectRemove + " " + third->getName()}},
    };
    for (const Case& c : cases) {
        recorder.journal.clear();
        view->onSelectionChanged(c.flags, c.markers);
        ASSERT_FALSE(recorder.journal.empty());
        // The tools' selection is cleared before any object is selected.
        EXPECT_EQ(recorder.journal.front(), "clear tools") << c.flags;
        std::vector<std::string> requests = recorder.requests();
        // The Ctrl requests follow the map's order; compare them as a set.
        std::sort(requests.begin(), requests.end());
        std::vector<std::string> expected = c.expected;
        // Both sides are sorted, since the expected list is written in the order the events were
        // made.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(requests, expected) << c.flags;
    }
}

// One pose marker is enough to choose the pose tool, wherever it stands in the list: the second
// case puts it after a force marker. The tool is asked for after the selection, so it is the last
// journal line.
TEST_F(EventViewSelectionTest, APoseMarkerChoosesThePoseToolAndNothingTheSelectTool)
{
    QXData::TriggeredEventData* pose = addEvent(SelectionEventKind::DESIRED_POSE, 10, 60, "Ball");
    QXData::TriggeredEventData* force = addEvent(SelectionEventKind::FORCE, 70, 71, "Ball");
    struct Case {
        std::string name;
        std::vector<Marker*> markers;
        std::string tool;
    };
    const Case cases[] = {
        {"pose", {view->findMarker(pose)}, "pose tool"},
        {"pose and force", {view->findMarker(force), view->findMarker(pose)}, "pose tool"},
        {"force", {view->findMarker(force)}, ""},
        {"nothing", {}, "select tool"},
    };
    for (const Case& c : cases) {
        recorder.journal.clear();
        view->onSelectionChanged(0, c.markers);
        const std::string last = recorder.journal.back();
        if (c.tool.empty())
            EXPECT_EQ(last.rfind("select ", 0), 0u) << c.name;
        else
            EXPECT_EQ(last, c.tool) << c.name;
    }
}

TEST_F(EventViewSelectionTest, ALabelClickSelectsTheTracksCharacter)
{
    view->OnCreate();
    // The track's bounds are read just below, so the layout has to be done first.
    view->relayout(MultiTrackView::View::kComputeHeight);
    view->paint();
    const ClientRect box = trackOf("Box")->m_bounds;
    // The fixture's header is 100 pixels wide, so x = 10 falls in the label; y is the middle of
    // the track.
    const ClientPoint inLabel{10, (box.top + box.bottom) / 2};
    struct Case {
        unsigned flags;
        std::string expected;
    };
    for (const Case& c : {Case{0, kSelectReplace + " Box"}, Case{kSelectionCtrl, kSelectAdd + " Box"}}) {
        recorder.journal.clear();
        view->onHeaderClick(inLabel, c.flags);
        // The request names the character Box, even though the track shows it as Crate.
        EXPECT_EQ(recorder.requests(), (std::vector<std::string>{c.expected})) << c.flags;
    }
    // The ruler and the space below the last track select nothing.
    recorder.journal.clear();
    const ClientRect ruler = view->getTracks().front()->m_bounds;
    view->onHeaderClick({10, (ruler.top + ruler.bottom) / 2}, 0);
    view->onHeaderClick({10, view->getContentHeight() + 50}, 0);
    EXPECT_TRUE(recorder.journal.empty());
}

// Zoom and wheel need no scene: the engine double answers.
class EventViewFramesTest : public ::testing::Test {
protected:
    timelinetest::GuiApplicationForTest app;
    eventviewtest::RecordingEventViewEngine recorder;
    // Declared after the recorder because it is built on it. It is also destroyed first, and its
    // destructor still calls the recorder to unregister.
    TriggeredEventView view{recorder};
};

// The results fit a factor of 1.05, which as a float is slightly less: 1000 frames give about
// 1049.99995, cut to 1049. For 285 the product is 299.25, so the minimum of 300 applies, while 286
// gives 300.3 and is cut to 300.
TEST_F(EventViewFramesTest, ZoomToFitEnds)
{
    struct Case {
        int last;
        int end;
    };
    // Empty, late events, the factor's single precision, the minimum.
    // The factor is a float widened to double: 1000 frames give 1049.
    const Case cases[] = {{0, 300}, {-1, 300}, {400, 419}, {286, 300}, {285, 300}, {1000, 1049}, {2000, 2099}};
    for (const Case& c : cases)
        EXPECT_EQ(TriggeredEventView::zoomToFitEnd(c.last), c.end) << c.last;
}

// The last frame is one less than the number buffered: 401 frames end at 400 and show up to 419,
// and none at all gives -1 and the minimum.
TEST_F(EventViewFramesTest, ZoomToFitWithoutAScene)
{
    struct Case {
        int bufferedFrames;
        double end;
    };
    for (const Case& c : {Case{0, 300.0}, Case{1, 300.0}, Case{401, 419.0}}) {
        recorder.numFrames = c.bufferedFrames;
        // A range that starts away from 0, so the check on the start proves that zooming moved it.
        view.setVisibleRange(20.0, 40.0);
        view.zoomToFit();
        EXPECT_EQ(view.getVisibleStart(), 0.0) << c.bufferedFrames;
        EXPECT_EQ(view.getVisibleEnd(), c.end) << c.bufferedFrames;
    }
}

TEST_F(EventViewFramesTest, TheWheelMovesWholeNotches)
{
    struct Case {
        int current;
        int delta;
        std::vector<std::string> expected;
    };
    const int notch = WheelMessage::kDeltaPerNotch;
    // The delta is divided by a notch and cut towards zero: two notches and 30 more backwards from
    // 5 give 3, not 2. The target does not go below 0, and half a notch still sends a request for
    // the current frame.
    const Case cases[] = {
        {0, notch, {"go 1"}},
        {0, -notch, {"go 0"}},
        {0, notch / 2, {"go 0"}},
        {5, -notch / 2, {"go 5"}},
        {5, 3 * notch, {"go 8"}},
        {5, -2 * notch - 30, {"go 3"}},
    };
    for (const Case& c : cases) {
        recorder.journal.clear();
        recorder.currentFrame = c.current;
        view.controller().onMouseWheel(WheelMessage{0, c.delta, 150, 10});
        EXPECT_EQ(recorder.journal, c.expected) << c.current << " " << c.delta;
    }
}

// Before OnCreate there is no ruler track and the height is the margin alone; afterwards the
// ruler's height is added.
TEST_F(EventViewFramesTest, MinimumSizeIsTheRulersHeightAndAMargin)
{
    EXPECT_EQ(view.getPreferredSize().height, TriggeredEventView::kMinimumHeightMargin);
    view.OnCreate();
    const MultiTrackView::CompositeTrack* ruler = view.findTrack(MultiTrackView::View::kRulerTrackId);
    ASSERT_NE(ruler, nullptr);
    EXPECT_GT(ruler->m_height, 0);
    EXPECT_EQ(view.getPreferredSize().width, 0);
    EXPECT_EQ(view.getPreferredSize().height, ruler->m_height + TriggeredEventView::kMinimumHeightMargin);
}

TEST_F(EventViewFramesTest, FollowingTheSimulationShowsTheBufferAndEightPixels)
{
    view.setHeaderWidth(100);
    view.setClientSize(1100, 100);
    // Sets the scale that followSimulation uses: 1100 less the header's 100 leaves 1000 pixels for
    // 100 frames, 0.1 frame per pixel. Eight pixels are then 0.8 frame, added to the 200 buffered.
    view.setVisibleRange(0.0, 100.0);
    view.followSimulation(200);
    EXPECT_EQ(view.getVisibleStart(), -1.0);
    // 8 pixels of a 1000-pixel area showing 100 frames.
    EXPECT_DOUBLE_EQ(view.getVisibleEnd(), 200.8);
}

} // namespace
