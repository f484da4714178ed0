/*
 * Tests the parts of a View that need no painting: the visible range and its listeners, the
 * mapping between frames and pixels, drawn markers and the selection, the stack of tracks, hover
 * frames, the popup menu and marker moves. Limits and mappings are tables of cases run by
 * parameterised tests, while markers and tracks have fixtures that build a small scene with bounds
 * assigned by hand. Helpers turn results into short strings such as "m1 m0" or "-1 4", so one
 * comparison covers both content and order.
 */
#include "app/views/timeline/tests/TimelineTestSupport.h"

#include "app/views/timeline/FrameStatusListener.h"
#include "app/views/timeline/ViewEngine.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/Command.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using MultiTrackView::CompositeTrack;
using MultiTrackView::Marker;
using MultiTrackView::View;
using timelinetest::pointMarker;
using timelinetest::TestTrack;

namespace {

// Notes every range it is told.
class RangeJournal : public RangeEventListener {
public:
    void rangeChanged(const QX::Range<float>& range) override { ranges.push_back(range); }
    std::vector<QX::Range<float>> ranges;
};

enum class RangeEdit { SetRange, Pan };

// The range before the edit, the edit's arguments and the range expected after it. A pan takes its
// distance from first and leaves second unread.
struct RangeCase {
    const char* name;
    double fromStart;
    double fromEnd;
    RangeEdit edit;
    double first;
    double second;
    double start;
    double end;
};

class ViewRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ViewRangeTest, LimitsHoldAndEveryEditIsTold)
{
    const RangeCase& c = GetParam();
    View view;
    view.setVisibleRange(c.fromStart, c.fromEnd);
    RangeJournal journal;
    // Attached after the starting range is set, so the journal holds the notice of the tested edit
    // alone.
    view.getRangeChanged().addListener(&journal);
    if (c.edit == RangeEdit::SetRange)
        view.setVisibleRange(c.first, c.second);
    else
        view.panBy(c.first);
    EXPECT_EQ(c.start, view.getVisibleStart());
    EXPECT_EQ(c.end, view.getVisibleEnd());
    // One notice per edit, refused pans included. The check also guards the index below.
    ASSERT_EQ(1u, journal.ranges.size());
    EXPECT_EQ(QX::Range<float>(static_cast<float>(c.start), static_cast<float>(c.end)), journal.ranges[0]);
}

// A set range is clamped end by end: the start to -1 or above, the end to 10 up to 100000. Each
// end is looked at alone, so 50 to 20 passes unchanged. A pan is taken whole or not at all: from
// 99950, 50 more lands on 100000 and is kept, while 100 more would reach 100050 and leaves the
// range as it was.
const RangeCase kRangeCases[] = {
    {"StartBelowMinusOneAndEndBelowTen", 0, 300, RangeEdit::SetRange, -5, 4, -1, 10},
    {"EndBeyondTheLastFrame", 0, 300, RangeEdit::SetRange, 0, 250000, 0, 100000},
    {"RangeWithinTheLimits", 0, 300, RangeEdit::SetRange, 20.5, 400, 20.5, 400},
    {"EndLimitIsOnTheFrameNotTheSpan", 0, 300, RangeEdit::SetRange, 50, 20, 50, 20},
    {"PanPastTheStartIsRefused", -1, 300, RangeEdit::Pan, -2, 0, -1, 300},
    {"PanToTheStartLimit", 0, 300, RangeEdit::Pan, -1, 0, -1, 299},
    {"PanForward", -1, 300, RangeEdit::Pan, 10, 0, 9, 310},
    {"PanPastTheEndIsRefused", 0, 99950, RangeEdit::Pan, 100, 0, 0, 99950},
    {"PanToTheEndLimit", 0, 99950, RangeEdit::Pan, 50, 0, 50, 100000},
};

INSTANTIATE_TEST_SUITE_P(Timeline, ViewRangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewRangeTest, StartsAtMinusOneTo300AndTellsBaseListenersToo)
{
    View view;
    EXPECT_EQ(-1.0, view.getVisibleStart());
    EXPECT_EQ(300.0, view.getVisibleEnd());
    struct Counter : BaseEventListener {
        void onEvent(int) override { ++count; }
        int count = 0;
    } counter;
    view.getRangeChanged().addBaseListener(&counter);
    // -1 - 5 is past the start limit, so the pan is refused, yet listeners are still told.
    view.panBy(-5);
    view.setVisibleRange(3, 40);
    EXPECT_EQ(2, counter.count);
}

struct MappingCase {
    const char* name;
    int headerWidth;
    int clientWidth;
    double start;
    double end;
    // frameToPixel of `frame`, pixelToFrame and frameAt of `x`.
    double frame;
    int pixel;
    int x;
    double frameAtX;
    int wholeFrameAtX;
};

class ViewMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ViewMappingTest, FramesAndPixels)
{
    const MappingCase& c = GetParam();
    View view;
    view.setHeaderWidth(c.headerWidth);
    view.setVisibleRange(c.start, c.end);
    // The size comes last, because a changed range by itself leaves the mapping as it was.
    view.setClientSize(c.clientWidth, 100);
    EXPECT_EQ(c.pixel, view.frameToPixel(c.frame));
    EXPECT_DOUBLE_EQ(c.frameAtX, view.pixelToFrame(c.x));
    EXPECT_EQ(c.wholeFrameAtX, view.frameAt(c.x));
}

// With a 100-pixel header, a width of 1100 and frames 0 to 100, a frame is 10 pixels: 2.55 falls
// on 125.5 and rounds to 126, and pixel 605 is frame 50.5, which frameAt rounds to 51. A frame
// left of the range gets a pixel inside the header, as -3 gives 70, but frames read from pixels
// are held at 0 or above: pixel 99 would be -0.1 and answers 0.
const MappingCase kMappingCases[] = {
    {"StartIsAtTheHeadersEdge", 100, 1100, 0, 100, 0, 100, 100, 0, 0},
    {"EndIsAtTheClientsEdge", 100, 1100, 0, 100, 100, 1100, 1100, 100, 100},
    {"MiddleOfTheTimeArea", 100, 1100, 0, 100, 2.5, 125, 600, 50, 50},
    {"HalfAFrameRoundsUp", 100, 1100, 0, 100, 2.55, 126, 605, 50.5, 51},
    {"JustBelowHalfAFrameRoundsDown", 100, 1100, 0, 100, 2.54, 125, 604, 50.4, 50},
    {"LeftOfTheHeaderGivesZero", 100, 1100, 0, 100, -3, 70, 99, 0, 0},
    {"FarLeftOfTheHeaderGivesZero", 120, 720, 10, 40, 40, 720, -100, 0, 0},
    {"InitialRangeStartsBeforeFrameZero", 0, 602, -1, 300, -1, 0, 2, 0, 0},
    // The mend: no time area or no span maps every frame to the header's
    // edge and every pixel to the start of the range.
    {"NoTimeAreaPutsFramesAtTheHeader", 100, 100, 20, 300, 250, 100, 400, 20, 20},
    {"ClientNarrowerThanTheHeader", 100, 60, 20, 300, 5, 100, 30, 20, 20},
    {"NoTimeAreaAndRangeBeforeZeroGivesZero", 100, 100, -1, 300, 250, 100, 400, 0, 0},
    {"ZeroLengthRange", 100, 1100, 10, 10, 700, 100, 900, 10, 10},
    {"ZeroLengthRangeLeftOfTheHeader", 100, 1100, 10, 10, -20, 100, 0, 10, 10},
};

INSTANTIATE_TEST_SUITE_P(Timeline, ViewMappingTest, ::testing::ValuesIn(kMappingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// At 10 pixels per frame, frame 50 is at 100 + 500 = 600. With 200 frames in view, pixel 600 is
// halfway and so frame 100. After updateMapping a frame is 5 pixels, which puts frame 50 at 100 +
// 250 = 350.
TEST(ViewMappingTest, FrameToPixelUsesTheLastMappingAndPixelToFrameTheCurrentRange)
{
    View view;
    timelinetest::mapTenPixelsPerFrame(view);
    view.setVisibleRange(0, 200);
    // Until the next paint remaps, pixels keep the old scale...
    EXPECT_EQ(600, view.frameToPixel(50));
    // ...while frames under the pointer follow the new range at once.
    EXPECT_DOUBLE_EQ(100.0, view.pixelToFrame(600));
    view.updateMapping();
    EXPECT_EQ(350, view.frameToPixel(50));
}

// Four drawn markers, 20 by 10 pixels, in a row at x 0, 30, 60, 90.
class ViewMarkersTest : public ::testing::Test {
protected:
    ViewMarkersTest()
    {
        for (int index = 0; index < 4; ++index) {
            markers.push_back(pointMarker(view, "m" + std::to_string(index), index));
            // Nothing is painted here, so the bounds are assigned by hand and the view is told of
            // the marker as if it had been drawn.
            markers.back()->bounds = ClientRect{30 * index, 0, 30 * index + 20, 10};
            view.addDrawnMarker(*markers.back());
        }
    }

    // Joins the labels with spaces in the order given, so a test sees order and duplicates as well
    // as membership.
    std::string labels(const std::vector<Marker*>& found) const
    {
        std::string text;
        for (const Marker* marker : found)
            text += (text.empty() ? "" : " ") + marker->label;
        return text;
    }
    std::string inRect(ClientPoint a, ClientPoint b) const
    {
        std::vector<Marker*> found;
        view.markersInRect(a, b, found);
        return labels(found);
    }

    View view;
    std::vector<std::unique_ptr<Marker>> markers;
};

TEST_F(ViewMarkersTest, MarkersInRectTakesItsCornersInAnyOrder)
{
    // The rectangle covers x 25 to 64. m0 ends at 19 and m3 starts at 90, so m1 and m2 are the
    // ones it touches.
    const struct {
        ClientPoint a;
        ClientPoint b;
    } corners[] = {{{25, 2}, {65, 8}}, {{65, 8}, {25, 2}}, {{25, 8}, {65, 2}}, {{65, 2}, {25, 8}}};
    for (const auto& pair : corners)
        EXPECT_EQ("m1 m2", inRect(pair.a, pair.b));
}

TEST_F(ViewMarkersTest, MarkersInRectNeedsASharedPixel)
{
    // The rectangle ends where m1 begins; the right edge is outside.
    EXPECT_EQ("m0", inRect({5, 2}, {30, 8}));
    EXPECT_EQ("m0 m1", inRect({5, 2}, {31, 8}));
    // A click without a drag spans no pixel.
    EXPECT_EQ("", inRect({35, 5}, {35, 5}));
    EXPECT_EQ("m0 m1 m2 m3", inRect({-5, -5}, {200, 200}));
}

TEST_F(ViewMarkersTest, MarkerAtFindsTheTopmostDrawnMarker)
{
    auto over = pointMarker(view, "over", 1);
    // Covers m1 from x 35 on and leaves its columns 30 to 34 free, so 40 is over both markers and
    // 32 over m1 alone.
    over->bounds = ClientRect{35, 0, 55, 10};
    view.addDrawnMarker(*over);
    EXPECT_EQ(over.get(), view.markerAt({40, 5}));
    EXPECT_EQ(markers[1].get(), view.markerAt({32, 5}));
    EXPECT_EQ(nullptr, view.markerAt({25, 5}));

    view.clearDrawnMarkers();
    EXPECT_EQ(nullptr, view.markerAt({40, 5}));
    EXPECT_TRUE(view.getDrawnMarkers().empty());
}

TEST_F(ViewMarkersTest, SelectionKeepsTheFlagsInStep)
{
    Marker* a = markers[0].get();
    Marker* b = markers[1].get();
    Marker* c = markers[2].get();
    EXPECT_FALSE(view.addToSelection(nullptr, true));
    EXPECT_TRUE(view.addToSelection(a, false));
    // Already selected, so nothing is added and the request for the focus has no effect either.
    EXPECT_FALSE(view.addToSelection(a, true));
    EXPECT_EQ(nullptr, view.getFocusedMarker());
    EXPECT_TRUE(view.addToSelection(b, true));
    EXPECT_EQ(b, view.getFocusedMarker());
    EXPECT_TRUE(a->selected && b->selected);

    EXPECT_TRUE(view.toggleSelection(a));
    EXPECT_FALSE(a->selected);
    // Toggled off and on again, m0 goes to the end of the list, behind m1.
    EXPECT_TRUE(view.toggleSelection(a));
    EXPECT_EQ("m1 m0", labels(view.getSelection()));

    EXPECT_TRUE(view.selectOnly(c));
    EXPECT_EQ(c, view.getFocusedMarker());
    EXPECT_EQ("m2", labels(view.getSelection()));
    EXPECT_FALSE(a->selected || b->selected);

    // m1 is listed twice and kept once, at its first place.
    view.replaceSelection({b, a, b});
    EXPECT_EQ("m1 m0", labels(view.getSelection()));
    EXPECT_FALSE(c->selected);

    // A marker selected outside the list is only deselected.
    c->select();
    EXPECT_FALSE(view.removeFromSelection(c));
    EXPECT_FALSE(c->selected);

    view.clearSelection();
    EXPECT_TRUE(view.getSelection().empty());
    EXPECT_FALSE(a->selected || b->selected);
    EXPECT_FALSE(view.selectOnly(nullptr));
    EXPECT_FALSE(view.toggleSelection(nullptr));
    EXPECT_FALSE(view.removeFromSelection(nullptr));
}

TEST_F(ViewMarkersTest, ANonSelectableMarkerJoinsTheSelectionWithItsFlagClear)
{
    Marker* fixed = markers[3].get();
    fixed->selectable = false;
    EXPECT_TRUE(view.addToSelection(fixed, true));
    EXPECT_EQ("m3", labels(view.getSelection()));
    EXPECT_FALSE(fixed->selected);
    // Its clear flag makes a toggle try to add it again.
    EXPECT_FALSE(view.toggleSelection(fixed));
    // Removal goes by the list and not the flag, so it succeeds where the toggle was refused as a
    // duplicate.
    EXPECT_TRUE(view.removeFromSelection(fixed));
    EXPECT_TRUE(view.getSelection().empty());
}

class ViewTracksTest : public ::testing::Test {
protected:
    // Hands a new track to the view and returns it for later use. When a refusal is expected the
    // answer is null, because the pointer to TestTrack was converted into a temporary for the call
    // and a refused track ends with that temporary.
    TestTrack* add(int id, bool expectAdded = true)
    {
        auto track = std::make_unique<TestTrack>(view, id, journal);
        TestTrack* raw = track.get();
        EXPECT_EQ(expectAdded, view.addTrack(std::move(track)));
        return expectAdded ? raw : nullptr;
    }
    // The tracks' ids from the top of the stack down.
    std::string order() const
    {
        std::string text;
        for (const auto& track : view.getTracks())
            text += (text.empty() ? "" : " ") + std::to_string(track->m_id);
        return text;
    }

    std::vector<std::string> journal;
    View view;
};

TEST_F(ViewTracksTest, AddTrackPutsLaterTracksOnTopAndRefusesATakenIndex)
{
    TestTrack* first = add(4);
    TestTrack* second = add(-1);
    EXPECT_EQ("-1 4", order());
    EXPECT_EQ(first, view.findTrack(4));
    EXPECT_EQ(second, view.findTrack(-1));
    EXPECT_EQ(nullptr, view.findTrack(5));

    // Declared as a pointer to CompositeTrack so that std::move binds to this very pointer. A
    // pointer to TestTrack would be converted into a temporary, and the refused track would be
    // lost with it instead of staying here.
    std::unique_ptr<CompositeTrack> clash = std::make_unique<TestTrack>(view, 4, journal);
    EXPECT_FALSE(view.addTrack(std::move(clash)));
    ASSERT_TRUE(clash) << "a refused track stays with the caller";
    EXPECT_EQ(first, view.findTrack(4));
    EXPECT_EQ("-1 4", order());
    EXPECT_FALSE(view.addTrack(nullptr));
}

TEST_F(ViewTracksTest, RemoveTrackHandsItBackOnlyForTheRegisteredTrack)
{
    TestTrack* first = add(4);
    add(7);
    // Shares index 4 with a registered track but is another object. Removal goes by identity, so
    // the answer is null and the stack is untouched.
    TestTrack impostor(view, 4, journal);
    EXPECT_EQ(nullptr, view.removeTrack(impostor));
    EXPECT_EQ(first, view.findTrack(4));
    EXPECT_EQ("7 4", order());

    std::unique_ptr<CompositeTrack> removed = view.removeTrack(*first);
    EXPECT_EQ(first, removed.get());
    EXPECT_EQ(nullptr, view.findTrack(4));
    EXPECT_EQ("7", order());
    EXPECT_EQ(nullptr, view.removeTrack(*first));
    // Its index is free again.
    add(4);
}

TEST_F(ViewTracksTest, TrackAtSkipsInvisibleTracks)
{
    TestTrack* lower = add(1);
    TestTrack* upper = add(2);
    // The tracks overlap in rows 0 to 19, where the upper one wins; rows 20 to 39 belong to the
    // lower one alone. The bottom edge is outside, so y = 40 hits nothing.
    lower->m_bounds = ClientRect{0, 0, 500, 40};
    upper->m_bounds = ClientRect{0, 0, 500, 20};
    EXPECT_EQ(upper, view.trackAt({10, 10}));
    EXPECT_EQ(lower, view.trackAt({10, 30}));
    upper->m_isVisible = false;
    EXPECT_EQ(lower, view.trackAt({10, 10}));
    EXPECT_EQ(nullptr, view.trackAt({10, 40}));
}

TEST_F(ViewTracksTest, CollapsingAndExpandingRelayTheTracksOut)
{
    TestTrack* fixed = add(1);
    fixed->addRow(14);
    fixed->addRow(20);
    fixed->m_isCollapsible = false;
    TestTrack* folding = add(2);
    folding->addRow(14);
    folding->addRow(14);
    folding->addRow(14);
    TestTrack* hidden = add(3);
    hidden->addRow(30);
    hidden->m_isVisible = false;

    // Skips the track that is not collapsible, which keeps its 14 + 20, while the folded one
    // shrinks to a single row's 14. The hidden track's 30 pixels stay out of these sums.
    view.collapseAll();
    EXPECT_FALSE(fixed->m_isCollapsed);
    EXPECT_TRUE(folding->m_isCollapsed);
    EXPECT_EQ(34 + 14, view.getContentHeight());

    // Asked for directly, even a track marked as not collapsible folds, here to its tallest row of
    // 20.
    view.collapseTrack(fixed);
    EXPECT_TRUE(fixed->m_isCollapsed);
    EXPECT_EQ(20 + 14, view.getContentHeight());

    view.expandTrack(folding);
    EXPECT_EQ(20 + 42, view.getContentHeight());
    view.expandTrack(nullptr);
    view.collapseTrack(nullptr);

    view.expandAll();
    EXPECT_FALSE(fixed->m_isCollapsed || folding->m_isCollapsed || hidden->m_isCollapsed);
    EXPECT_EQ(34 + 42, view.getContentHeight());
}

TEST(ViewFrameListenersTest, HoverFrameIsToldInOrder)
{
    struct Noting : MultiTrackView::FrameStatusListener {
        Noting(std::string& journal, char name) : journal(journal), name(name) {}
        // Writes the listener's letter, the frame and a space, so calls to several listeners line
        // up in one string.
        void onFrameStatus(int frame) override { journal += name + std::to_string(frame) + " "; }
        std::string& journal;
        char name;
    };
    std::string journal;
    Noting a(journal, 'a');
    Noting b(journal, 'b');
    View view;
    view.addFrameListener(&a);
    view.addFrameListener(&b);
    view.notifyHoverFrame(12);
    view.removeFrameListener(&a);
    view.notifyHoverFrame(13);
    EXPECT_EQ("a12 b12 b13 ", journal);
}

// A right-button menu of the view opens where the view's point is on the
// screen and answers the id the person chose, without running the item's
// command; a disabled item or no choice answers 0.
TEST(ViewPopupMenuTest, TheMenuOpensAtTheScreenPointAndAnswersTheChosenId)
{
    timelinetest::GuiApplicationForTest application;
    ASSERT_TRUE(application.started());
    View view;
    timelinetest::ViewWindowDouble window(view);
    // Differs from the point under test, so the result cannot come from the pointer's position.
    window.pointer = {5, 7};
    const MultiTrackView::ScreenPoint at = view.clientToScreen({40, 12});
    EXPECT_EQ(timelinetest::ViewWindowDouble::kScreenLeft + 40, at.x);
    EXPECT_EQ(timelinetest::ViewWindowDouble::kScreenTop + 12, at.y);

    constexpr int kEnabledId = 11;
    constexpr int kDisabledId = 12;
    platform::ui::Menu menu;
    bool ran = false;
    menu.addCommand(kEnabledId, "&Enabled", [&ran] { ran = true; });
    menu.addCommand(kDisabledId, "&Disabled").setEnabled(false);
    std::vector<std::string> seen;
    int answer = 0;
    // Plays the person at the menu: it notes the captions shown and returns answer, which it reads
    // by reference so that each pass of the loop can choose anew.
    const auto previous = platform::ui::Menu::setTrackHook([&](const platform::ui::Menu& shown) {
        for (const auto& entry : shown.entries())
            seen.push_back(entry.caption);
        return answer;
    });
    for (const auto& [chosen, expected] : {std::pair{kEnabledId, kEnabledId}, {kDisabledId, 0}, {0, 0}}) {
        answer = chosen;
        EXPECT_EQ(expected, view.popupMenu(menu, at)) << chosen;
    }
    // The hook captures locals by reference, so it has to be replaced before they go out of scope.
    platform::ui::Menu::setTrackHook(previous);
    EXPECT_EQ((std::vector<std::string>{"&Enabled", "&Disabled", "&Enabled", "&Disabled", "&Enabled", "&Disabled"}),
              seen);
    EXPECT_FALSE(ran);
}

// The engine a view is given: each step it is handed, as the descriptions of
// its commands.
class RecordingViewEngine : public MultiTrackView::ViewEngine {
public:
    // Takes the commands by value, so they are destroyed unrun once the step is noted.
    void submitMoveMarkersStep(std::vector<std::unique_ptr<Command>> commands) override
    {
        std::vector<std::string> step;
        for (const auto& command : commands)
            step.push_back(command->getDescription());
        steps.push_back(step);
    }
    std::vector<std::vector<std::string>> steps;
};

TEST(ViewEngineTest, AMarkerMoveIsOneStepOfTheEngineTheViewIsGiven)
{
    RecordingViewEngine engine;
    View view(engine);
    std::vector<std::string> journal;
    auto lowerTrack = std::make_unique<TestTrack>(view, 1, journal);
    auto upperTrack = std::make_unique<TestTrack>(view, 2, journal);
    TestTrack* lower = lowerTrack.get();
    TestTrack* upper = upperTrack.get();
    view.addTrack(std::move(lowerTrack));
    view.addTrack(std::move(upperTrack));
    lower->addRow().addMarker(pointMarker(view, "a", 1));
    // Adding a marker makes it the focused one, which is how the test gets at the marker it has
    // just given away.
    Marker* a = view.getFocusedMarker();
    upper->addRow().addMarker(pointMarker(view, "b", 2));
    Marker* b = view.getFocusedMarker();

    // Tracks are asked from the top of the stack down, so track 2 with its marker comes first
    // although the list starts with the marker of track 1. Each track makes one command, and both
    // go to the engine together as a single step.
    view.moveMarkers({a, b}, false);
    // A preview, or a move no track makes a command for, is no step at all.
    view.moveMarkers({a, b}, true);
    upper->makesCommands = false;
    lower->makesCommands = false;
    view.moveMarkers({a, b}, false);

    const std::vector<std::vector<std::string>> expected{{"track 2 move b", "track 1 move a"}};
    EXPECT_EQ(expected, engine.steps);
    // The engine took the commands unrun: the tracks were only asked.
    const std::vector<std::string> asked{"asked track 2 move b",    "asked track 1 move a",
                                         "asked track 2 preview b", "asked track 1 preview a",
                                         "asked track 2 move b",    "asked track 1 move a"};
    EXPECT_EQ(asked, journal);
}

} // namespace
