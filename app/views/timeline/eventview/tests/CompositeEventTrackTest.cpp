/*
 * Checks a character's event track without a running engine: how its rows are made, inserted and
 * deleted, when it hands out a move command, and what its context menus offer and do. The fixture
 * puts one track into a view with a window double whose counters reveal redraws. Menus and message
 * boxes are answered through hooks, so a test picks an id beforehand, opens the menu by calling
 * the track directly, and then compares the captions or the changed rows. A recorder has to be
 * alive before the menu opens.
 */
#include "app/views/timeline/eventview/CompositeEventTrack.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Menu.h"
#include "scene/model/characters/TimelineRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using MultiTrackView::CompositeEventTrack;
using MultiTrackView::Marker;
using MultiTrackView::TriggeredEventView;

// The captions a tracked menu showed ("-" for a separator), the id it
// answers with, and the hooks restored afterwards.
class EventTrackMenuRecorder {
public:
    // Installing a hook returns the one it replaces, which is kept for the destructor. The lambdas
    // write into this object, so the lists must already be constructed when the hooks go in;
    // declaring them ahead of the hook members ensures that.
    explicit EventTrackMenuRecorder(int answer = 0)
        : m_oldMenuHook(platform::ui::Menu::setTrackHook([this, answer](const platform::ui::Menu& menu) {
              // Only the captions start over with each menu. The default caption and the questions
              // carry over, so a test that needs them fresh makes a new recorder.
              shown.clear();
              for (const auto& entry : menu.entries()) {
                  shown.push_back(entry.separator ? "-" : entry.caption);
                  if (entry.isDefault)
                      defaultCaption = entry.caption;
              }
              ++tracked;
              return answer;
          })),
          m_oldMessageHook(platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
              // Answering No means a menu action that asks first is refused, while one that
              // doesn't ask still goes through.
              questions.push_back(request.text);
              return platform::ui::MessageAnswer::No;
          }))
    {
    }
    ~EventTrackMenuRecorder()
    {
        // The installed hooks point at this object and must be gone before it is. Recorders that
        // overlap have to end in reverse order, or an older hook would be put back over a newer
        // one.
        platform::ui::Menu::setTrackHook(std::move(m_oldMenuHook));
        platform::ui::setMessageHook(std::move(m_oldMessageHook));
    }
    // A copy would leave the hooks pointing at the first object and restore the old ones twice.
    EventTrackMenuRecorder(const EventTrackMenuRecorder&) = delete;
    EventTrackMenuRecorder& operator=(const EventTrackMenuRecorder&) = delete;

    std::vector<std::string> shown;
    std::string defaultCaption;
    std::vector<std::string> questions;
    int tracked = 0;

private:
    platform::ui::Menu::TrackHook m_oldMenuHook;
    platform::ui::MessageHook m_oldMessageHook;
};

// A view with one event track of a character the World does not know (no
// engine runs here) and three rows, mapped at ten pixels per frame.
class CompositeEventTrackTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves to the view, and stays usable as long as the
    // view keeps the track.
    CompositeEventTrackTest()
    {
        timelinetest::mapTenPixelsPerFrame(view);
        auto made = std::make_unique<CompositeEventTrack>(7, "Ball", view, 3);
        made->m_displayName = "Ball";
        track = made.get();
        view.addTrack(std::move(made));
    }

    // Members are built in this order and destroyed in reverse: the application surrounds
    // everything, and the window double needs the view it refers to.
    timelinetest::GuiApplicationForTest app;
    TriggeredEventView view;
    timelinetest::ViewWindowDouble window{view};
    CompositeEventTrack* track = nullptr;
};

// Rows count from zero, so asking for row 5 when there are 3 makes rows 3, 4 and 5 and leaves 6. A
// negative row gives null, and an existing row comes back without any being added.
TEST_F(CompositeEventTrackTest, RowsAreMadeUpToTheOneAskedFor)
{
    EXPECT_EQ(track->getSubTrackCount(), 3);
    EXPECT_EQ(track->getSubTrackForRow(-1), nullptr);
    EXPECT_EQ(track->getSubTrackForRow(1), track->getSubTrackAt(1));
    EXPECT_EQ(track->getSubTrackCount(), 3);
    const int updatesBefore = window.immediateUpdates;
    MultiTrackView::MarkerTrack* fifth = track->getSubTrackForRow(5);
    EXPECT_EQ(track->getSubTrackCount(), 6);
    EXPECT_EQ(fifth, track->getSubTrackAt(5));
    // Making rows updates the window at once, not just at some later repaint.
    EXPECT_GT(window.immediateUpdates, updatesBefore);
    EXPECT_EQ(track->getSubTrackAt(0)->rowName, "Ball");
}

// A scene file holds no more rows than a timeline does, so the view makes
// none past them, asked for a row or to add one: what is saved opens again.
TEST_F(CompositeEventTrackTest, NoRowIsMadePastTheMostATimelineHolds)
{
    // The constant is a count, so as an index it is already one past the last permitted row.
    EXPECT_EQ(track->getSubTrackForRow(QXData::kMostTimelineRows), nullptr);
    // This is the largest 32-bit int: adding one to the row before comparing it with the limit
    // would overflow.
    EXPECT_EQ(track->getSubTrackForRow(2147483647), nullptr);
    EXPECT_EQ(track->getSubTrackCount(), 3);
    MultiTrackView::MarkerTrack* last = track->getSubTrackForRow(QXData::kMostTimelineRows - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(track->getSubTrackCount(), QXData::kMostTimelineRows);
    // With the track full, the insertion does nothing. The last row is still the same object at
    // the same index, so nothing was shifted or pushed out either.
    track->insertRow(1);
    EXPECT_EQ(track->getSubTrackCount(), QXData::kMostTimelineRows);
    EXPECT_EQ(track->getSubTrackAt(QXData::kMostTimelineRows - 1), last);
}

TEST_F(CompositeEventTrackTest, InsertingAndDeletingRowsKeepsTheOthersInOrder)
{
    // Rows are compared by address, so inserting and deleting must move the existing row objects,
    // not rebuild them with equal contents.
    MultiTrackView::MarkerTrack* second = track->getSubTrackAt(1);
    MultiTrackView::MarkerTrack* third = track->getSubTrackAt(2);
    track->insertRow(2);
    ASSERT_EQ(track->getSubTrackCount(), 4);
    EXPECT_EQ(track->getSubTrackAt(1), second);
    EXPECT_EQ(track->getSubTrackAt(3), third);
    EXPECT_TRUE(track->getSubTrackAt(2)->markers().empty());

    // This destroys the row behind the second pointer, which must not be used from here on. The
    // third row moves from index 3 back to 2.
    track->deleteRow(1);
    ASSERT_EQ(track->getSubTrackCount(), 3);
    EXPECT_EQ(track->getSubTrackAt(2), third);
    // An index past the end is ignored.
    track->deleteRow(9);
    EXPECT_EQ(track->getSubTrackCount(), 3);
}

TEST_F(CompositeEventTrackTest, AMissingCharacterHasNoColourHighlightOrMoveCommand)
{
    EXPECT_EQ(track->getColour(), nullptr);
    EXPECT_FALSE(track->isHighlighted());
    MultiTrackView::MarkerTrack* row = track->getSubTrackAt(0);
    row->addMarker(timelinetest::rangeMarker(view, "a", 2.4, 9.6));
    Marker* marker = row->markers().front().get();
    // A preview has nothing to move without the character, and an empty marker list gives no
    // command even outside a preview.
    EXPECT_EQ(track->createMoveCommand({marker}, true), nullptr);
    EXPECT_EQ(track->createMoveCommand({}, false), nullptr);
    // Not previewing: a macro, empty since no event stands behind the marker.
    EXPECT_NE(track->createMoveCommand({marker}, false), nullptr);
}

// A track with a single row doesn't offer to delete it, and the collapse item changes to its
// opposite once the track is collapsed.
TEST_F(CompositeEventTrackTest, HeaderMenuItemsByRowCountAndCollapse)
{
    struct Case {
        int rows;
        bool collapsed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {1, false, {"Ball", "-", "Show Character", "Hide Character", "-", "Add Event Track", "-",
                    "Collapse Timeline", "Expand All Timelines", "Collapse All Timelines"}},
        {3, true, {"Ball", "-", "Show Character", "Hide Character", "-", "Add Event Track", "Delete Event Track",
                   "-", "Expand Timeline", "Expand All Timelines", "Collapse All Timelines"}},
    };
    for (const Case& c : cases) {
        // Brings the shared track to the wanted count from either side: the first case deletes
        // from 3 down to 1, and the second asks for row 2 to grow back to 3.
        while (track->getSubTrackCount() > c.rows)
            track->deleteRow(track->getSubTrackCount() - 1);
        track->getSubTrackForRow(c.rows - 1);
        track->setCollapsed(c.collapsed);
        EventTrackMenuRecorder menu;
        track->onContextMenu({50, 5}, 0);
        EXPECT_EQ(menu.shown, c.expected) << c.rows << " rows";
        EXPECT_EQ(menu.defaultCaption, "Ball");
    }
}

TEST_F(CompositeEventTrackTest, EventAreaMenuWithoutTheCharacterOffersNoCharacterItems)
{
    EventTrackMenuRecorder menu;
    // Under the fixture's mapping x is 100 plus ten times the frame, so 300 matches frame 20 and
    // lies in the event area. The header tests click at 50, left of frame 0.
    track->onContextMenu({300, 5}, 20);
    const std::vector<std::string> expected = {"Ball",
                                               "-",
                                               "Create Constraint Event",
                                               "Create Force Event",
                                               "-",
                                               "Create Animation Event",
                                               "-",
                                               "Create Simulation Event",
                                               "Create Transition Event",
                                               "-",
                                               "Create Single Key",
                                               "Create All Keys",
                                               "Create All Keys With Simulation Events",
                                               "Create All Keys (All Characters)",
                                               "Create All Keys With Simulation Events (All Characters)",
                                               "-",
                                               "Zoom To Fit"};
    EXPECT_EQ(menu.shown, expected);
}

TEST_F(CompositeEventTrackTest, HeaderActionsOnRowsAndCollapse)
{
    {
        // Each block has its own recorder, so its answer is withdrawn before the next one is
        // installed.
        EventTrackMenuRecorder menu(CompositeEventTrack::kAddRowId);
        track->onContextMenu({50, 5}, 0);
    }
    EXPECT_EQ(track->getSubTrackCount(), 4);
    {
        // An empty row goes without a question.
        EventTrackMenuRecorder menu(CompositeEventTrack::kDeleteRowId);
        track->onContextMenu({50, 5}, 0);
        EXPECT_TRUE(menu.questions.empty());
    }
    EXPECT_EQ(track->getSubTrackCount(), 3);
    {
        // A row with markers asks first; No keeps it.
        track->getSubTrackAt(0)->addMarker(timelinetest::rangeMarker(view, "a", 2, 9));
        EventTrackMenuRecorder menu(CompositeEventTrack::kDeleteRowId);
        track->onContextMenu({50, 5}, 0);
        EXPECT_EQ(menu.questions, (std::vector<std::string>{CompositeEventTrack::kDeleteTrackQuestion}));
        EXPECT_EQ(track->getSubTrackCount(), 3);
    }
    {
        EventTrackMenuRecorder menu(CompositeEventTrack::kCollapseId);
        track->onContextMenu({50, 5}, 0);
        EXPECT_TRUE(track->m_isCollapsed);
    }
    // Read after the collapse, so the increase can only come from the menu below, which
    // invalidates the window even though nothing was chosen.
    const int before = window.invalidations;
    EventTrackMenuRecorder dismissed(0);
    track->onContextMenu({50, 5}, 0);
    EXPECT_GT(window.invalidations, before);
}

TEST_F(CompositeEventTrackTest, EventMenuBySpanOverlapAndKind)
{
    MultiTrackView::MarkerTrack* row = track->getSubTrackAt(0);
    row->addMarker(timelinetest::rangeMarker(view, "back", 10, 30));
    row->addMarker(timelinetest::rangeMarker(view, "front", 20, 40));
    row->addMarker(timelinetest::rangeMarker(view, "short", 60, 61));
    Marker* back = row->markers()[0].get();
    Marker* front = row->markers()[1].get();
    Marker* oneFrame = row->markers()[2].get();
    // The bounds follow the mapping: frames 10 to 30 become 200 to 400, and 20 to 40 become 300 to
    // 500. These two overlap between 300 and 400, while the third, at 700 to 710, touches neither
    // and so gets no front or back item.
    back->bounds = {200, 0, 400, 10};
    front->bounds = {300, 0, 500, 10};
    oneFrame->bounds = {700, 0, 710, 10};
    struct Case {
        Marker* marker;
        bool enabled;
        int kind;
        std::vector<std::string> expected;
    };
    // Of two overlapping markers, the earlier in the row is offered the front and the later the
    // back. The pose items appear for the one-frame marker of the desired pose kind.
    const Case cases[] = {
        {back, true, 0, {"&Disable Event", "Send Event To &Front", "-", "&Delete Selected Events"}},
        {front, false, 0, {"&Enable Event", "Send Event To &Back", "-", "&Delete Selected Events"}},
        {oneFrame, true, CompositeEventTrack::kDesiredPoseMarkerKind,
         {"&Disable Event", "-", "Load &Pose...", "Save &Pose...", "-", "&Delete Selected Events"}},
    };
    for (const Case& c : cases) {
        c.marker->setEnabled(c.enabled);
        c.marker->kind = c.kind;
        EventTrackMenuRecorder menu;
        // The marker is passed in directly, so the point need not lie inside its bounds.
        track->onMarkerContextMenu(*c.marker, {0, 0});
        EXPECT_EQ(menu.shown, c.expected) << c.marker->label;
    }

    // Finds a marker by address, since its index changes when the row is reordered; -1 means it is
    // no longer there.
    const auto positionOf = [row](const Marker* marker) {
        for (std::size_t i = 0; i < row->markers().size(); ++i)
            if (row->markers()[i].get() == marker)
                return static_cast<int>(i);
        return -1;
    };
    ASSERT_LT(positionOf(back), positionOf(front));
    EventTrackMenuRecorder toFront(CompositeEventTrack::kBringToFrontId);
    track->onMarkerContextMenu(*back, {0, 0});
    // Being in front means standing later in the row's list, so the marker must now come after the
    // one it was behind.
    EXPECT_GT(positionOf(back), positionOf(front));
}

} // namespace
