/*
 * Drives a composite event track over a loaded engine and checks what row changes, menu choices
 * and marker gestures do to the scene's events and to the undo history. The fixture builds the
 * engine, the view and a track of three rows; tests add events with markers bound to them, call
 * the track's handlers directly and read the result back. An event's priority is the index of its
 * row, so moving rows shows up as changed priorities. Menus and questions are answered through
 * hooks that last as long as a scoped object, which has to exist before the handler runs. Tests
 * that read pixels or row rectangles size and paint the view first.
 */
#include "app/views/timeline/CompositeEventTrack.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/TriggeredEventView.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "base/core/commands/CommandHistory.h"
#include "events/TriggeredEventData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using MultiTrackView::CompositeEventTrack;
using MultiTrackView::Marker;
using MultiTrackView::TriggeredEventView;
using SceneEventKind = QXData::TriggeredEventInterface::Kind;

// Answers every tracked menu with one id and every question with Yes.
class SceneMenuAnswer {
public:
    // Both hooks capture this, so the object must stay where it is while they are installed. Each
    // set call hands back the hook it replaces, which is kept for the destructor.
    explicit SceneMenuAnswer(int id)
        : m_oldMenu(platform::ui::Menu::setTrackHook([this, id](const platform::ui::Menu& menu) {
              // Separators are recorded as "-", so shown holds one string per menu entry in menu
              // order. Several menus in one lifetime add up in the same list.
              for (const auto& entry : menu.entries())
                  shown.push_back(entry.separator ? "-" : entry.caption);
              // The id is returned without looking whether the menu offers it, so a test that
              // cares about the item being there has to check shown.
              return id;
          })),
          m_oldMessage(platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
              questions.push_back(request.text);
              return platform::ui::MessageAnswer::Yes;
          }))
    {
    }
    ~SceneMenuAnswer()
    {
        // Without putting the old hooks back, the next menu or question would call a lambda whose
        // captured object is gone.
        platform::ui::Menu::setTrackHook(std::move(m_oldMenu));
        platform::ui::setMessageHook(std::move(m_oldMessage));
    }
    // A copy would restore the same old hooks a second time, while the lambdas would still point
    // at the first object.
    SceneMenuAnswer(const SceneMenuAnswer&) = delete;
    SceneMenuAnswer& operator=(const SceneMenuAnswer&) = delete;

    std::vector<std::string> shown;
    std::vector<std::string> questions;

private:
    platform::ui::Menu::TrackHook m_oldMenu;
    platform::ui::MessageHook m_oldMessage;
};

// A loaded engine over the fixture scene (a ball prop over the
// environment), and an event view with the ball's track of three rows.
class CompositeEventTrackSceneTest : public ::testing::Test {
protected:
    CompositeEventTrackSceneTest()
    {
        // The order matters: registration comes before the engine, and world() goes through the
        // runtime engine, so that has to be loaded before the ball can be looked up.
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        timelinetest::mapTenPixelsPerFrame(view);
        auto made = std::make_unique<CompositeEventTrack>(world().lookupOrThrow(&ball()), "Ball", view, 3);
        // The view takes ownership in addTrack, so the plain pointer is fetched before the move.
        // It is valid until removeTrack in the destructor.
        track = made.get();
        view.addTrack(std::move(made));
    }
    ~CompositeEventTrackSceneTest() override
    {
        // The engine is destroyed in this body, while the view member is still alive. The track
        // goes first, so no marker bound to one of the engine's events is left in the view after
        // that.
        view.removeTrack(*track);
        engine.reset();
    }

    World& world() { return *engine->getRuntimeEngine()->getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }
    QXData::CharacterData& ball() { return scene().getCharacter("Ball"); }
    CommandHistory& history() { return engine->getCommandHistory(); }

    // An event of the ball in the row, shown by a marker bound to it.
    QXData::TriggeredEventData* addShownEvent(int start, int end, int row)
    {
        // The row is passed as the event's priority, so event and marker start out in the same
        // row.
        QXData::TriggeredEventData* event = engine->createEvent(SceneEventKind::FORCE, start, end, row, &ball());
        track->getSubTrackForRow(row)->addMarker(timelinetest::rangeMarker(view, "e", start, end));
        // The marker to bind is taken from the back of the row's list, which relies on addMarker
        // having put the new one last.
        view.bindEvent(*track->getSubTrackAt(row)->markers().back(), event);
        return event;
    }

    // Members are built in this order and destroyed in reverse. The environment variable needs the
    // directory's path, starter needs renderer and window needs view, so each of them has to stay
    // below the member it uses.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    facadetest::ProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    // Empty until the constructor body, because registration has to run before the engine is made.
    std::unique_ptr<OrvSEngine> engine;
    timelinetest::GuiApplicationForTest app;
    TriggeredEventView view;
    timelinetest::ViewWindowDouble window{view};
    CompositeEventTrack* track = nullptr;
};

// Row 1 is empty, with events in rows 0 and 2. Deleting it takes the lower event from priority 2
// to 1, leaves its frames 3 to 8 alone and does not touch the event above. One undo has to bring
// priority 2 back, so the move belongs to the recorded step.
TEST_F(CompositeEventTrackSceneTest, DeletingARowMovesTheEventsBelowUpInOneStep)
{
    QXData::TriggeredEventData* top = addShownEvent(1, 5, 0);
    QXData::TriggeredEventData* lower = addShownEvent(3, 8, 2);
    // Read after the events are made, so history entries from creating them do not count towards
    // the one step expected below.
    const int before = history().getNumUndo();
    track->deleteRow(1);
    EXPECT_EQ(track->getSubTrackCount(), 2);
    EXPECT_EQ(lower->getPriority(), 1);
    EXPECT_EQ(lower->getStartFrameNumber(), 3);
    EXPECT_EQ(lower->getEndFrameNumber(), 8);
    EXPECT_EQ(top->getPriority(), 0);
    EXPECT_EQ(history().getNumUndo(), before + 1);
    engine->undo();
    EXPECT_EQ(lower->getPriority(), 2);
}

// The new row goes in directly below the clicked one. With the click on row 0 it becomes row 1, so
// the events at 1 and 2 move to 2 and 3 and the track has four rows.
TEST_F(CompositeEventTrackSceneTest, AddingARowMovesTheEventsBelowDownInOneStep)
{
    QXData::TriggeredEventData* second = addShownEvent(1, 5, 1);
    QXData::TriggeredEventData* third = addShownEvent(2, 6, 2);
    const int before = history().getNumUndo();
    SceneMenuAnswer answer(CompositeEventTrack::kAddRowId);
    track->onContextMenu({50, 5}, 0); // the first row's header: a new row 1
    EXPECT_EQ(track->getSubTrackCount(), 4);
    EXPECT_EQ(second->getPriority(), 2);
    EXPECT_EQ(third->getPriority(), 3);
    EXPECT_EQ(history().getNumUndo(), before + 1);
}

// 2.5 becomes 3 and 7.49 becomes 7. The half tells rounding up from truncation and from rounding
// to even, which would both give 2. The marker has not left its row, so the priority stays 1.
TEST_F(CompositeEventTrackSceneTest, TheMoveCommandRoundsTheMarkersFrames)
{
    QXData::TriggeredEventData* event = addShownEvent(1, 5, 1);
    Marker* marker = track->getSubTrackAt(1)->markers().back().get();
    marker->setRange(2.5, 7.49);
    // Making the command changes nothing in the event yet; the test runs it itself instead of
    // passing it to the history.
    std::unique_ptr<Command> command = track->createMoveCommand({marker}, false);
    ASSERT_NE(command, nullptr);
    command->execute();
    EXPECT_EQ(event->getStartFrameNumber(), 3);
    EXPECT_EQ(event->getEndFrameNumber(), 7);
    EXPECT_EQ(event->getPriority(), 1);
}

// The click is in row 2 for every case. Only the constraint event keeps that row; the other two
// kinds are put in row 0 wherever the click was.
TEST_F(CompositeEventTrackSceneTest, SimulationAndTransitionEventsGoToRowZero)
{
    struct Case {
        int id;
        int kind;
        // Expected distance from start to end frame: 20 + 15 = 35 for the transition, 20 + 60 = 80
        // for the constraint. Zero means the end frame is not checked.
        int length;
    };
    const Case cases[] = {{CompositeEventTrack::kCreateSimulationId, SceneEventKind::INCARNATION, 0},
                          {CompositeEventTrack::kCreateTransitionId, SceneEventKind::TRANSITION, 15},
                          {CompositeEventTrack::kCreateConstraintId, SceneEventKind::META_BODY_CONSTRAINT, 60}};
    // The scale is set again after the resize, and the paint has to come before rowRect is read,
    // since rows get their rectangles when they are drawn.
    view.onSize(1100, 200);
    timelinetest::mapTenPixelsPerFrame(view);
    view.paint();
    const ClientRect rowTwo = track->getSubTrackAt(2)->rowRect;
    ASSERT_GT(rowTwo.bottom, rowTwo.top);
    for (const Case& c : cases) {
        // The menu handler returns no event, so the new one is found as the pointer that was not
        // in the scene before the click.
        std::set<const QXData::TriggeredEventInterface*> before;
        for (const auto& event : scene().getEvents())
            before.insert(event.get());
        SceneMenuAnswer answer(c.id);
        // The second argument is the frame under the click, and the start frame expected below
        // comes from it.
        track->onContextMenu({300, (rowTwo.top + rowTwo.bottom) / 2}, 20);
        ASSERT_EQ(scene().getEvents().size(), before.size() + 1) << c.id;
        QXData::TriggeredEventData* made = nullptr;
        for (const auto& event : scene().getEvents())
            if (before.count(event.get()) == 0)
                made = dynamic_cast<QXData::TriggeredEventData*>(event.get());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getEventType(), c.kind);
        EXPECT_EQ(made->getStartFrameNumber(), 20) << c.id;
        if (c.length > 0) {
            EXPECT_EQ(made->getEndFrameNumber(), 20 + c.length) << c.id;
        }
        EXPECT_EQ(made->getPriority(), c.kind == SceneEventKind::META_BODY_CONSTRAINT ? 2 : 0) << c.id;
    }
}

// The list of questions is compared as a whole, so a missing, different or repeated question fails
// just as a surviving event does.
TEST_F(CompositeEventTrackSceneTest, DeleteAllEventsAsksAndDeletes)
{
    addShownEvent(1, 5, 0);
    SceneMenuAnswer answer(CompositeEventTrack::kDeleteAllEventsId);
    track->onContextMenu({300, 5}, 20);
    EXPECT_EQ(answer.questions, (std::vector<std::string>{CompositeEventTrack::kDeleteAllEventsQuestion}));
    EXPECT_TRUE(scene().getEvents().empty());
}

} // namespace

namespace {

platform::ui::Color bandTestRgb(int red, int green, int blue)
{
    // The casts are needed because braces do not allow an int to narrow to a byte. Values outside
    // 0 to 255 would wrap.
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

// Both events sit in row 0, yet the bands are probed in all three rows, because a band runs over
// the full height of the track. Row 1 has a darker shade of the same band: 133,159,181 in row 0 is
// 120,143,163 there.
TEST_F(CompositeEventTrackSceneTest, PhysicsLevelBandsAreCutAtTheHeaderWithEdgesAtTheirEnds)
{
    // Level 0 from frame 20 to 40, level 2 from 40 on.
    QXData::TriggeredEventData* first = engine->createEvent(SceneEventKind::INCARNATION, 20, 20, 0, &ball());
    QXData::TriggeredEventData* second = engine->createEvent(SceneEventKind::INCARNATION, 40, 40, 0, &ball());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->setPhysicsLevel(0);
    second->setPhysicsLevel(2);
    view.onSize(1100, 200);

    // A pixel at a frame (plus a few pixels), or just right of the header
    // when the frame is negative.
    struct Probe {
        double visibleStart;
        double frame;
        int dx;
        int row;
        // Black stands for "no band here" and is never compared for equality; the loop checks it
        // in its own branch.
        platform::ui::Color expected;
    };
    const platform::ui::Color edge = bandTestRgb(60, 60, 69);
    const Probe probes[] = {
        {0.0, 25, 0, 0, bandTestRgb(133, 159, 181)},
        {0.0, 25, 0, 1, bandTestRgb(120, 143, 163)},
        {0.0, 45, 0, 0, bandTestRgb(124, 145, 166)},
        {0.0, 45, 0, 1, bandTestRgb(112, 131, 150)},
        {0.0, 95, 0, 2, bandTestRgb(124, 145, 166)},
        {0.0, 20, 0, 0, edge},
        {0.0, 40, 0, 2, edge},
        {0.0, 15, 0, 0, bandTestRgb(0, 0, 0)},
        // The level-0 band starts left of the header and is cut at it.
        {30.0, -1, 2, 0, bandTestRgb(133, 159, 181)},
        {30.0, -1, 2, 1, bandTestRgb(120, 143, 163)},
    };
    for (const Probe& p : probes) {
        // The scrolled probes show frames 30 to 130, so the band from frame 20 begins out of
        // sight. Two pixels right of the header must then show the band's fill.
        view.setVisibleRange(p.visibleStart, p.visibleStart + 100.0);
        view.paint();
        const int x = p.frame < 0 ? view.getHeaderWidth() + p.dx : view.frameToPixel(p.frame) + p.dx;
        // Read after this probe's paint, so the rectangle belongs to the picture being sampled.
        const ClientRect row = track->getSubTrackAt(p.row)->rowRect;
        const platform::ui::Color seen = view.backBuffer().pixel(x, (row.top + row.bottom) / 2);
        if (p.expected == bandTestRgb(0, 0, 0)) {
            // Left of the first band: none of the band colours nor an edge.
            EXPECT_NE(seen, bandTestRgb(133, 159, 181)) << "frame " << p.frame;
            EXPECT_NE(seen, edge) << "frame " << p.frame;
            continue;
        }
        EXPECT_EQ(seen, p.expected) << "start " << p.visibleStart << " frame " << p.frame << " row " << p.row << ": "
                                    << int(seen.red) << "," << int(seen.green) << "," << int(seen.blue);
    }
}

} // namespace

namespace {

bool shownHas(const std::vector<std::string>& shown, const std::string& caption)
{
    // Captions are compared exactly, including the "&" of an access key.
    return std::find(shown.begin(), shown.end(), caption) != shown.end();
}

// The table has to run while the scene holds no events, because its last case expects the item for
// deleting them to be absent.
TEST_F(CompositeEventTrackSceneTest, ItemsByCharacterKindOnHeaderAndEventArea)
{
    struct Case {
        bool environment;
        bool onHeader;
        std::string caption;
        bool present;
    };
    const Case cases[] = {
        {false, true, "Edit Character In Scene...", true},  {true, true, "Edit Character In Scene...", false},
        {true, true, "Exit Character Editing", false},      {false, false, "Create Active Pose Event", true},
        {true, false, "Create Active Pose Event", false},   {false, false, "Create Sever Event", true},
        {true, false, "Create Sever Event", false},         {false, false, "Create Behaviour Event", true},
        {true, false, "Create Behaviour Event", false},
        {true, false, "Create Force Event", true},          {false, false, "&Delete All Events", false},
    };
    // The second track stands for the scene's background and has a single row. It is added to the
    // same view, so its bounds are its own and each click is placed from m_bounds.
    auto environmentTrack = std::make_unique<CompositeEventTrack>(
        world().lookupOrThrow(&scene().getBackground()), "background", view, 1);
    CompositeEventTrack* environment = environmentTrack.get();
    view.addTrack(std::move(environmentTrack));
    for (const Case& c : cases) {
        // Answer 0 picks none of the items under test; only the captions gathered in shown matter.
        SceneMenuAnswer answer(0);
        CompositeEventTrack* target = c.environment ? environment : track;
        target->onContextMenu({c.onHeader ? 5 : 900, target->m_bounds.top + 1}, 3);
        EXPECT_EQ(shownHas(answer.shown, c.caption), c.present) << c.caption << (c.environment ? " (environment)" : "");
    }
    // With one event in the ball's track, the item that was absent in the last case has to appear.
    addShownEvent(1, 2, 0);
    SceneMenuAnswer withEvents(0);
    track->onContextMenu({900, 1}, 3);
    EXPECT_TRUE(shownHas(withEvents.shown, "&Delete All Events"));
    // The fixture's destructor removes only the ball's track, so this one is taken out here while
    // the engine is still alive.
    view.removeTrack(*environment);
}

TEST_F(CompositeEventTrackSceneTest, ADoubleClickMovesTheCurrentFrame)
{
    // Frames to go to: the ball runs for a while.
    engine->getRuntimeEngine()->runTicks(30);
    engine->getRuntimeEngine()->stop();
    // The target index is 11, so the run must have recorded at least that far for the jump to be
    // possible.
    ASSERT_GE(engine->getCurrentMode()->getLastFrame(), 12);
    view.onSize(1100, 200);
    view.paint();
    Marker* marker = nullptr;
    addShownEvent(1, 2, 0);
    marker = track->getSubTrackAt(0)->markers().back().get();
    // The marker covers frames 1 to 2 but the click is at frame 12, so the expected frame can only
    // come from the click's position. The check converts the pixel back to a frame, which allows
    // for rounding in frameToPixel.
    track->onMarkerDoubleClick(*marker, {0, view.frameToPixel(12), 5});
    // Frame n is the engine's index n - 1.
    EXPECT_EQ(engine->getCurrentMode()->getCurrentFrame(), view.frameAt(view.frameToPixel(12)) - 1);
}

// A new event counts as enabled, so one toggle has to turn it off, and the history has to grow by
// exactly one entry.
TEST_F(CompositeEventTrackSceneTest, TheEnableToggleIsOneUndoableStep)
{
    QXData::TriggeredEventData* event = addShownEvent(1, 9, 0);
    Marker* marker = track->getSubTrackAt(0)->markers().back().get();
    const int before = history().getNumUndo();
    SceneMenuAnswer answer(CompositeEventTrack::kToggleEnabledId);
    track->onMarkerContextMenu(*marker, {0, 0});
    EXPECT_FALSE(event->isEnabled());
    EXPECT_EQ(history().getNumUndo(), before + 1);
}

} // namespace
