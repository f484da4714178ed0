/*
 * Drives an event track over a loaded engine and a real scene, and checks what its menus, marker
 * menus and painting do to events, keys and poses. A test first puts a hook object in place that
 * answers the menu or dialog, then calls the track's handler directly, and last reads the scene,
 * the undo count or the back buffer. The derived fixtures add recorded motion, pose markers and
 * key drawing to one scene fixture, whose member order decides what is built first and destroyed
 * last. Hook objects put back what they replaced, so their scopes must nest around the calls they
 * answer.
 */
#include "app/views/timeline/eventview/CompositeEventTrack.h"
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/eventview/KeyRangeQuestion.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/ViewPreferences.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "base/core/commands/CommandHistory.h"
#include "events/TriggeredEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tools/ToolEngine.h"
#include "tools/pose/PoseToolEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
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
    // Both hooks go in from the initialisers and capture this, which is why the object cannot be
    // copied. The public members are declared before the saved hooks, so they are ready when a
    // hook can first run.
    explicit SceneMenuAnswer(int id)
        : m_oldMenu(platform::ui::Menu::setTrackHook([this, id](const platform::ui::Menu& menu) {
              // The captions are noted before the answer is given, so one call shows both what was
              // offered and what choosing an item does. They are added to the list, so a second
              // menu under the same object follows the first.
              for (const auto& entry : menu.entries())
                  shown.push_back(entry.separator ? "-" : entry.caption);
              // The id is returned whether or not the menu holds it. The tests pass 0 to look at a
              // menu without choosing an item.
              return id;
          })),
          m_oldMessage(platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
              questions.push_back(request.text);
              return reply;
          }))
    {
    }
    // Puts back the hooks found at construction. With two of these alive, the later one must go
    // first, or a hook would be left pointing at a dead object.
    ~SceneMenuAnswer()
    {
        platform::ui::Menu::setTrackHook(std::move(m_oldMenu));
        platform::ui::setMessageHook(std::move(m_oldMessage));
    }
    SceneMenuAnswer(const SceneMenuAnswer&) = delete;
    SceneMenuAnswer& operator=(const SceneMenuAnswer&) = delete;

    std::vector<std::string> shown;
    std::vector<std::string> questions;
    // Read when a question comes, not when the hook is set, so a test may change it after
    // construction.
    platform::ui::MessageAnswer reply = platform::ui::MessageAnswer::Yes;

private:
    platform::ui::Menu::TrackHook m_oldMenu;
    platform::ui::MessageHook m_oldMessage;
};

// The runtime engine gets the editing tools' engine, whose pose tool the
// pose items hand events to.
class EventTrackToolEngineScope {
public:
    EventTrackToolEngineScope()
    {
        // The creator has to be in place before the engine loads its runtime, so the fixture
        // declares this scope ahead of the engine.
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
    }
    // Leaves no creator installed, whatever was there before the scope.
    ~EventTrackToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    EventTrackToolEngineScope(const EventTrackToolEngineScope&) = delete;
    EventTrackToolEngineScope& operator=(const EventTrackToolEngineScope&) = delete;
};

// A loaded engine over the fixture scene (a ball prop over the
// environment), and an event view with the ball's track of three rows.
class CompositeEventTrackSceneTest : public ::testing::Test {
protected:
    // The order matters: registration comes before the engine, and the runtime must be loaded
    // before world() and ball() can be used to build the track.
    CompositeEventTrackSceneTest()
    {
        runtimetest::installRegistration();
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        timelinetest::mapTenPixelsPerFrame(view);
        auto made = std::make_unique<CompositeEventTrack>(world().lookupOrThrow(&ball()), "Ball", view, 3);
        // The plain pointer is taken before the track moves into the view, which owns it from then
        // on.
        track = made.get();
        view.addTrack(std::move(made));
    }
    // The track is built over a character of the engine's world, so it leaves the view while that
    // world still exists. The engine is then dropped by hand, because by member order it would
    // outlive the view, which is declared after it.
    ~CompositeEventTrackSceneTest() override
    {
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
        // The event is made through the engine and its marker by hand, so a test knows exactly
        // which marker stands for which event. Tests that count undo steps read the count after
        // this call, which keeps the setup out of the difference.
        QXData::TriggeredEventData* event = engine->createEvent(SceneEventKind::FORCE, start, end, row, &ball());
        track->getSubTrackForRow(row)->addMarker(timelinetest::rangeMarker(view, "e", start, end));
        // The marker just added is the last of the row, so back() finds it after its ownership has
        // moved to the row.
        view.bindEvent(*track->getSubTrackAt(row)->markers().back(), event);
        return event;
    }

    // What is declared above the engine is built before it and destroyed after it: the state
    // directory, the project copy, the renderer and the scopes that the engine is started with.
    TempDir stateHome;
    // Points the state directory at a temporary one, so a run neither reads nor changes the user's
    // own state.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    facadetest::ProjectCopy project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    facadetest::ViewManagerScope viewManagers;
    EventTrackToolEngineScope toolEngines;
    std::unique_ptr<OrvSEngine> engine;
    // Declared before the view, so the application exists for as long as the view does.
    timelinetest::GuiApplicationForTest app;
    TriggeredEventView view;
    timelinetest::ViewWindowDouble window{view};
    // Not owned. It is valid from the constructor's body until the destructor's first statement.
    CompositeEventTrack* track = nullptr;
};

TEST_F(CompositeEventTrackSceneTest, DeletingARowMovesTheEventsBelowUpInOneStep)
{
    QXData::TriggeredEventData* top = addShownEvent(1, 5, 0);
    QXData::TriggeredEventData* lower = addShownEvent(3, 8, 2);
    const int before = history().getNumUndo();
    // Row 1 holds no event, so the scene loses nothing. The event in row 2 moves to priority 1,
    // the one in row 0 stays, and the frames of the moved event must not change.
    track->deleteRow(1);
    EXPECT_EQ(track->getSubTrackCount(), 2);
    EXPECT_EQ(lower->getPriority(), 1);
    EXPECT_EQ(lower->getStartFrameNumber(), 3);
    EXPECT_EQ(lower->getEndFrameNumber(), 8);
    EXPECT_EQ(top->getPriority(), 0);
    // The whole deletion counts as one step, so the single undo below is enough to bring the event
    // back to row 2.
    EXPECT_EQ(history().getNumUndo(), before + 1);
    engine->undo();
    EXPECT_EQ(lower->getPriority(), 2);
}

TEST_F(CompositeEventTrackSceneTest, AddingARowMovesTheEventsBelowDownInOneStep)
{
    QXData::TriggeredEventData* second = addShownEvent(1, 5, 1);
    QXData::TriggeredEventData* third = addShownEvent(2, 6, 2);
    const int before = history().getNumUndo();
    // The hook has to be in place before the menu opens on the next line, since the menu is
    // answered from within that call.
    SceneMenuAnswer answer(CompositeEventTrack::kAddRowId);
    track->onContextMenu({50, 5}, 0); // the first row's header: a new row 1
    EXPECT_EQ(track->getSubTrackCount(), 4);
    // The new row goes in below row 0, so the events of rows 1 and 2 both move down by one, to 2
    // and 3, and still take a single undo step.
    EXPECT_EQ(second->getPriority(), 2);
    EXPECT_EQ(third->getPriority(), 3);
    EXPECT_EQ(history().getNumUndo(), before + 1);
}

TEST_F(CompositeEventTrackSceneTest, TheMoveCommandRoundsTheMarkersFrames)
{
    QXData::TriggeredEventData* event = addShownEvent(1, 5, 1);
    Marker* marker = track->getSubTrackAt(1)->markers().back().get();
    // Moves only the marker; the event keeps frames 1 to 5 until the command runs. The half shows
    // that 2.5 goes up to 3, where cutting off or rounding to even would give 2, while 7.49 goes
    // down to 7.
    marker->setRange(2.5, 7.49);
    std::unique_ptr<Command> command = track->createMoveCommand({marker}, false);
    ASSERT_NE(command, nullptr);
    command->execute();
    EXPECT_EQ(event->getStartFrameNumber(), 3);
    EXPECT_EQ(event->getEndFrameNumber(), 7);
    // The marker never left row 1, so the command must not change the priority while it changes
    // the frames.
    EXPECT_EQ(event->getPriority(), 1);
}

TEST_F(CompositeEventTrackSceneTest, SimulationAndTransitionEventsGoToRowZero)
{
    // One menu item and the event it should make. A length of 0 means that the end frame is not
    // checked.
    struct Case {
        int id;
        int kind;
        int length;
    };
    const Case cases[] = {{CompositeEventTrack::kCreateSimulationId, SceneEventKind::INCARNATION, 0},
                          {CompositeEventTrack::kCreateTransitionId, SceneEventKind::TRANSITION, 15},
                          {CompositeEventTrack::kCreateConstraintId, SceneEventKind::META_BODY_CONSTRAINT, 60}};
    view.onSize(1100, 200);
    // Set again after the resize, so the scale of ten pixels a frame holds for the new width.
    timelinetest::mapTenPixelsPerFrame(view);
    view.paint();
    // Read after the paint and checked to have some height, because its middle is where the menu
    // is opened below.
    const ClientRect rowTwo = track->getSubTrackAt(2)->rowRect;
    ASSERT_GT(rowTwo.bottom, rowTwo.top);
    for (const Case& c : cases) {
        // The events of earlier cases stay in the scene, so the known ones are collected afresh
        // for each case. The new event is the one whose address is not among them.
        std::set<const QXData::TriggeredEventInterface*> before;
        for (const auto& event : scene().getEvents())
            before.insert(event.get());
        SceneMenuAnswer answer(c.id);
        // Opened in row 2, so that landing in row 0 cannot come from the click itself. The frame
        // passed, 20, becomes the start: a transition runs to 35 and a constraint to 80.
        track->onContextMenu({300, (rowTwo.top + rowTwo.bottom) / 2}, 20);
        ASSERT_EQ(scene().getEvents().size(), before.size() + 1) << c.id;
        QXData::TriggeredEventData* made = nullptr;
        for (const auto& event : scene().getEvents())
            if (before.count(event.get()) == 0)
                made = dynamic_cast<QXData::TriggeredEventData*>(event.get());
        // Null when no new event was found or when it is of another class, and the checks below
        // need it.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getEventType(), c.kind);
        EXPECT_EQ(made->getStartFrameNumber(), 20) << c.id;
        if (c.length > 0) {
            EXPECT_EQ(made->getEndFrameNumber(), 20 + c.length) << c.id;
        }
        // The constraint event is the counter-example: it stays in the clicked row 2, while the
        // other two go to row 0.
        EXPECT_EQ(made->getPriority(), c.kind == SceneEventKind::META_BODY_CONSTRAINT ? 2 : 0) << c.id;
    }
}

TEST_F(CompositeEventTrackSceneTest, DeleteAllEventsAsksAndDeletes)
{
    addShownEvent(1, 5, 0);
    // The default reply is Yes, so the deletion goes ahead after the question.
    SceneMenuAnswer answer(CompositeEventTrack::kDeleteAllEventsId);
    track->onContextMenu({300, 5}, 20);
    // Comparing the whole list also proves that the question came exactly once.
    EXPECT_EQ(answer.questions, (std::vector<std::string>{CompositeEventTrack::kDeleteAllEventsQuestion}));
    EXPECT_TRUE(scene().getEvents().empty());
}

} // namespace

namespace {

// Takes plain ints so the tables below can use literals. Values must lie in 0 to 255, since the
// casts would wrap larger ones.
platform::ui::Color bandTestRgb(int red, int green, int blue)
{
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

TEST_F(CompositeEventTrackSceneTest, PhysicsLevelBandsAreCutAtTheHeaderWithEdgesAtTheirEnds)
{
    // Level 0 from frame 20 to 40, level 2 from 40 on.
    QXData::TriggeredEventData* first = engine->createEvent(SceneEventKind::INCARNATION, 20, 20, 0, &ball());
    QXData::TriggeredEventData* second = engine->createEvent(SceneEventKind::INCARNATION, 40, 40, 0, &ball());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The level is set on the event after creation, so both events must exist before this point.
    // The second event ends the band of the first.
    first->setPhysicsLevel(0);
    second->setPhysicsLevel(2);
    view.onSize(1100, 200);

    // A pixel at a frame (plus a few pixels), or just right of the header
    // when the frame is negative.
    struct Probe {
        // The first of the 100 visible frames. At 0 both bands begin on screen; at 30 the level 0
        // band has begun ten frames earlier.
        double visibleStart;
        double frame;
        int dx;
        int row;
        platform::ui::Color expected;
    };
    const platform::ui::Color edge = bandTestRgb(60, 60, 69);
    // Rows alternate between two shades of the level's colour, the odd one about a tenth darker:
    // red 133 in row 0 is 120 in row 1. Row 2 therefore repeats the shade of row 0, as the probes
    // at frames 45 and 95 show.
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
        view.setVisibleRange(p.visibleStart, p.visibleStart + 100.0);
        view.paint();
        // Two pixels right of the header lie inside the cut band, so those probes also show that
        // no edge is drawn where the band is cut.
        const int x = p.frame < 0 ? view.getHeaderWidth() + p.dx : view.frameToPixel(p.frame) + p.dx;
        const ClientRect row = track->getSubTrackAt(p.row)->rowRect;
        const platform::ui::Color seen = view.backBuffer().pixel(x, (row.top + row.bottom) / 2);
        // Black is not a colour looked for. It marks the probe that lies outside the bands, where
        // only the absence of certain colours can be checked.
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

// The match is exact, so a caption must be given with its ampersand and its dots.
bool shownHas(const std::vector<std::string>& shown, const std::string& caption)
{
    return std::find(shown.begin(), shown.end(), caption) != shown.end();
}

TEST_F(CompositeEventTrackSceneTest, ItemsByCharacterKindOnHeaderAndEventArea)
{
    struct Case {
        bool environment;
        bool onHeader;
        std::string caption;
        bool present;
    };
    // Most captions appear with both outcomes, so an item shown for every track or never shown
    // would fail. Deleting all events is refused here because the scene has none yet.
    const Case cases[] = {
        {false, true, "Edit Character In Scene...", true},  {true, true, "Edit Character In Scene...", false},
        {true, true, "Exit Character Editing", false},      {false, false, "Create Active Pose Event", true},
        {true, false, "Create Active Pose Event", false},   {false, false, "Create Sever Event", true},
        {true, false, "Create Sever Event", false},         {false, false, "Create Behaviour Event", true},
        {true, false, "Create Behaviour Event", false},
        {true, false, "Create Force Event", true},          {false, false, "&Delete All Events", false},
    };
    auto environmentTrack = std::make_unique<CompositeEventTrack>(
        world().lookupOrThrow(&scene().getBackground()), "background", view, 1);
    CompositeEventTrack* environment = environmentTrack.get();
    view.addTrack(std::move(environmentTrack));
    for (const Case& c : cases) {
        SceneMenuAnswer answer(0);
        CompositeEventTrack* target = c.environment ? environment : track;
        // With x at 5 the click falls on the header, with 900 on the event area. One pixel below
        // the top of the track is inside its first row.
        target->onContextMenu({c.onHeader ? 5 : 900, target->m_bounds.top + 1}, 3);
        EXPECT_EQ(shownHas(answer.shown, c.caption), c.present) << c.caption << (c.environment ? " (environment)" : "");
    }
    // With one event present the same menu must now offer the item that was missing in the table.
    addShownEvent(1, 2, 0);
    SceneMenuAnswer withEvents(0);
    track->onContextMenu({900, 1}, 3);
    EXPECT_TRUE(shownHas(withEvents.shown, "&Delete All Events"));
    // The fixture's destructor removes only the ball's track, so this one is taken out here while
    // the engine still exists.
    view.removeTrack(*environment);
}

TEST_F(CompositeEventTrackSceneTest, ADoubleClickMovesTheCurrentFrame)
{
    // Frames to go to: the ball runs for a while.
    engine->getRuntimeEngine()->runTicks(30);
    engine->getRuntimeEngine()->stop();
    // Without recorded frames up to 12 there would be nothing to move to, and the check at the end
    // would say little.
    ASSERT_GE(engine->getCurrentMode()->getLastFrame(), 12);
    view.onSize(1100, 200);
    view.paint();
    Marker* marker = nullptr;
    addShownEvent(1, 2, 0);
    marker = track->getSubTrackAt(0)->markers().back().get();
    track->onMarkerDoubleClick(*marker, {0, view.frameToPixel(12), 5});
    // The frame under the pointer becomes the current one.
    EXPECT_EQ(engine->getCurrentMode()->getCurrentFrame(), view.frameAt(view.frameToPixel(12)));
}

TEST_F(CompositeEventTrackSceneTest, TheEnableToggleIsOneUndoableStep)
{
    // The event starts out enabled, so one toggle has to disable it. The step is counted from
    // after the setup.
    QXData::TriggeredEventData* event = addShownEvent(1, 9, 0);
    Marker* marker = track->getSubTrackAt(0)->markers().back().get();
    const int before = history().getNumUndo();
    SceneMenuAnswer answer(CompositeEventTrack::kToggleEnabledId);
    track->onMarkerContextMenu(*marker, {0, 0});
    EXPECT_FALSE(event->isEnabled());
    EXPECT_EQ(history().getNumUndo(), before + 1);
}

} // namespace

namespace {

// Answers the key range question with a fixed range, or cancels, and notes
// what it was asked.
class RecordedKeyRangeQuestion : public MultiTrackView::KeyRangeQuestion {
public:
    // install returns the question it replaces, which the destructor puts back. Like the menu
    // hooks, two of these must be destroyed in reverse order.
    explicit RecordedKeyRangeQuestion(std::optional<Range> answer)
        : m_answer(answer), m_previous(KeyRangeQuestion::install(this))
    {
    }
    ~RecordedKeyRangeQuestion() override { KeyRangeQuestion::install(m_previous); }
    RecordedKeyRangeQuestion(const RecordedKeyRangeQuestion&) = delete;
    RecordedKeyRangeQuestion& operator=(const RecordedKeyRangeQuestion&) = delete;

    std::optional<Range> askRange(const Range& initial, int upper) override
    {
        askedInitial = initial;
        askedUpper = upper;
        ++asked;
        return m_answer;
    }

    Range askedInitial;
    // Stays at -1 until the question is asked, so it cannot be mistaken for a real last frame.
    int askedUpper = -1;
    int asked = 0;

private:
    std::optional<Range> m_answer;
    KeyRangeQuestion* m_previous;
};

// Answers every file dialog with one file (none: cancelled) and keeps the
// requests.
class PoseFileAnswer {
public:
    // The path is copied into the hook, while the requests are reached through this, so the object
    // must stay where it is as long as the hook is set.
    explicit PoseFileAnswer(std::optional<std::filesystem::path> file)
        : m_old(platform::ui::setFileHook([this, file](const platform::ui::FileRequest& request)
                                              -> std::optional<platform::ui::FileChoice> {
              // Noted before the cancel is decided, so a cancelled dialog counts as a request too.
              requests.push_back(request);
              if (!file)
                  return std::nullopt;
              platform::ui::FileChoice choice;
              choice.file = *file;
              return choice;
          }))
    {
    }
    ~PoseFileAnswer() { platform::ui::setFileHook(std::move(m_old)); }
    PoseFileAnswer(const PoseFileAnswer&) = delete;
    PoseFileAnswer& operator=(const PoseFileAnswer&) = delete;

    std::vector<platform::ui::FileRequest> requests;

private:
    platform::ui::FileHook m_old;
};

// Adds recorded motion and keys to the scene fixture. A test calls recordMotion first, since the
// keys are made from recorded frames, and then makes keys by the menu or by keyEverything.
class CompositeEventTrackKeysTest : public CompositeEventTrackSceneTest {
protected:
    // The ball's motion over some frames, recorded.
    void recordMotion()
    {
        // The ball's root joint records its motion, as a character's root
        // does.
        ball().getRoot()->setAddToFrameBuffer(true);
        // The flag above is set before the node is registered with the record iterator, and both
        // come before the ticks, so the run is recorded from its start.
        ball().getCharacterNode().registerBufferedTransforms(nullptr, &world().getFrameBuffer().getRecordIterator());
        engine->getRuntimeEngine()->runTicks(60);
        engine->getRuntimeEngine()->stop();
        // A failed assertion leaves only this helper, and the test goes on. That is why the tests
        // check the number of keys again.
        ASSERT_GE(engine->getCurrentMode()->getLastFrame(), 20);
    }
    std::vector<int> keyedFrames()
    {
        std::vector<float> times;
        ball().getKeyTimes(times);
        std::vector<int> frames;
        // Key times are floats in seconds, so the product can fall just short of a whole frame:
        // 6.9999 must give 7, which cutting off would turn into 6.
        for (const float time : times)
            frames.push_back(static_cast<int>(std::lround(time * world().getSimulationFrameRate())));
        return frames;
    }
    void keyEverything()
    {
        // Goes to the mode directly and not through the menu, so the deletion and drawing tests do
        // not depend on the menu item that creates keys.
        engine->getCurrentMode()->createAllKeys(&ball().getCharacterNode(), 0);
    }
    // The events of the scene made since `before`.
    std::vector<QXData::TriggeredEventData*> eventsSince(const std::set<const QXData::TriggeredEventInterface*>& before)
    {
        // Tells events apart by address, so it holds only while the events noted in before are
        // still alive. An event of another class would appear as null.
        std::vector<QXData::TriggeredEventData*> made;
        for (const auto& event : scene().getEvents())
            if (before.count(event.get()) == 0)
                made.push_back(dynamic_cast<QXData::TriggeredEventData*>(event.get()));
        return made;
    }
    std::set<const QXData::TriggeredEventInterface*> currentEvents()
    {
        // Holds addresses for comparison only; the scene keeps the events.
        std::set<const QXData::TriggeredEventInterface*> events;
        for (const auto& event : scene().getEvents())
            events.insert(event.get());
        return events;
    }
};

TEST_F(CompositeEventTrackKeysTest, KeyItemsAreOfferedOnlyWithKeys)
{
    recordMotion();
    {
        // The captions are noted before the chosen item runs, so this menu is the one without
        // keys, and the same call then creates them. The scope ends here so that the next menu
        // starts with an empty list.
        SceneMenuAnswer answer(CompositeEventTrack::kCreateAllKeysId);
        track->onContextMenu({300, 5}, 12);
        EXPECT_FALSE(shownHas(answer.shown, "Delete All Keys"));
    }
    const std::vector<int> frames = keyedFrames();
    ASSERT_GE(frames.size(), 20u);
    EXPECT_EQ(frames.front(), 0);

    SceneMenuAnswer answer(0);
    track->onContextMenu({300, 5}, 12);
    const auto from = std::find(answer.shown.begin(), answer.shown.end(),
                                "Create All Keys With Simulation Events (All Characters)");
    // Checked before from + 1 is formed, which would not be valid at the end of the list.
    ASSERT_NE(from, answer.shown.end());
    // Compares the whole rest of the menu, so the order, the separators and the frame number 12
    // put into the captions are all covered.
    EXPECT_EQ((std::vector<std::string>(from + 1, answer.shown.end())),
              (std::vector<std::string>{"-", "Delete All Keys", "Delete Key Range...", "Delete Key At Frame 12",
                                        "Delete Keys From Frame 12", "-", "Zoom To Fit"}));
}

TEST_F(CompositeEventTrackKeysTest, KeyItemsDeleteWhatTheySayAfterTheirQuestions)
{
    using Range = MultiTrackView::KeyRangeQuestion::Range;
    // One way through a key item: the item, the answers given to it, whether it asks for a yes,
    // and a rule for the keys that remain.
    struct Case {
        const char* name;
        int id;
        platform::ui::MessageAnswer reply;
        std::optional<Range> range;
        bool asksQuestion;
        // Which keyed frames stay.
        bool (*stays)(int frame);
    };
    // The limits are inclusive. Deleting from frame 12 takes key 12 as well and leaves 11 as the
    // last, and the range 5 to 9 takes both 5 and 9. A No or a cancelled range must leave every
    // key.
    const Case cases[] = {
        {"at frame", CompositeEventTrack::kDeleteKeyAtFrameId, platform::ui::MessageAnswer::Yes, std::nullopt, false,
         [](int f) { return f != 12; }},
        {"from frame, no", CompositeEventTrack::kDeleteKeysFromFrameId, platform::ui::MessageAnswer::No, std::nullopt,
         true, [](int) { return true; }},
        {"from frame, yes", CompositeEventTrack::kDeleteKeysFromFrameId, platform::ui::MessageAnswer::Yes,
         std::nullopt, true, [](int f) { return f < 12; }},
        {"all, no", CompositeEventTrack::kDeleteAllKeysId, platform::ui::MessageAnswer::No, std::nullopt, true,
         [](int) { return true; }},
        {"all, yes", CompositeEventTrack::kDeleteAllKeysId, platform::ui::MessageAnswer::Yes, std::nullopt, true,
         [](int) { return false; }},
        {"range", CompositeEventTrack::kDeleteKeyRangeId, platform::ui::MessageAnswer::Yes, Range{5, 9}, false,
         [](int f) { return f < 5 || f > 9; }},
        {"range cancelled", CompositeEventTrack::kDeleteKeyRangeId, platform::ui::MessageAnswer::Yes, std::nullopt,
         false, [](int) { return true; }},
    };
    recordMotion();
    for (const Case& c : cases) {
        // Earlier cases delete keys, so each case begins by making them all again.
        keyEverything();
        const std::vector<int> before = keyedFrames();
        ASSERT_GE(before.size(), 20u) << c.name;
        RecordedKeyRangeQuestion question(c.range);
        SceneMenuAnswer answer(c.id);
        // Set after construction, which works because the hook reads the reply only when it is
        // asked.
        answer.reply = c.reply;
        track->onContextMenu({300, 5}, 12);
        std::vector<int> expected;
        // The expected keys come from those found before the deletion, so the test does not rely
        // on a key at every frame.
        std::copy_if(before.begin(), before.end(), std::back_inserter(expected), c.stays);
        EXPECT_EQ(keyedFrames(), expected) << c.name;
        // The range items never ask for a yes: their own range question, checked below, stands in
        // for it and can be cancelled.
        EXPECT_EQ(answer.questions.size(), c.asksQuestion ? 1u : 0u) << c.name;
        if (c.asksQuestion) {
            EXPECT_EQ(answer.questions.front(), CompositeEventTrack::kDeleteKeysQuestion) << c.name;
        }
        if (c.id == CompositeEventTrack::kDeleteKeyRangeId) {
            EXPECT_EQ(question.asked, 1) << c.name;
            // The question opens with frame 0 to the menu's frame, 12, and allows frames up to the
            // last key. This holds for the cancelled case too, as it is asked before the cancel.
            EXPECT_EQ(question.askedInitial, (Range{0, 12})) << c.name;
            EXPECT_EQ(question.askedUpper, before.back()) << c.name;
        }
    }
}

TEST_F(CompositeEventTrackKeysTest, KeysWithSimulationEventsOpenAtLevelZeroAndCloseAtTheLastKey)
{
    recordMotion();
    // Taken before the menu item runs, so that only the events it makes are looked at below.
    const auto before = currentEvents();
    {
        SceneMenuAnswer answer(CompositeEventTrack::kCreateAllKeysWithSimulationId);
        track->onContextMenu({300, 5}, 12);
    }
    const std::vector<int> frames = keyedFrames();
    ASSERT_FALSE(frames.empty());
    std::vector<QXData::TriggeredEventData*> made = eventsSince(before);
    ASSERT_EQ(made.size(), 2u);
    // Sorted by start frame so the test does not depend on the order in which the scene keeps its
    // events.
    std::sort(made.begin(), made.end(), [](auto* a, auto* b) { return a->getStartFrameNumber() < b->getStartFrameNumber(); });
    for (QXData::TriggeredEventData* event : made) {
        EXPECT_EQ(event->getEventType(), SceneEventKind::INCARNATION);
        EXPECT_EQ(event->getPriority(), 0);
        EXPECT_EQ(event->getCharacter(), &ball());
    }
    EXPECT_EQ(made[0]->getStartFrameNumber(), 0);
    EXPECT_EQ(made[0]->getPhysicsLevel(), 0);
    // The closing event starts at the last key itself, not one frame after it, and returns the
    // ball to full physics.
    EXPECT_EQ(made[1]->getStartFrameNumber(), frames.back());
    EXPECT_EQ(made[1]->getPhysicsLevel(), PhysicsLevel::FullPhysics);
}

TEST_F(CompositeEventTrackKeysTest, KeysWithSimulationEventsForEveryCharacter)
{
    recordMotion();
    const auto before = currentEvents();
    {
        SceneMenuAnswer answer(CompositeEventTrack::kCreateAllKeysWithSimulationAllId);
        track->onContextMenu({300, 5}, 12);
    }
    EXPECT_FALSE(keyedFrames().empty());
    const std::vector<QXData::TriggeredEventData*> made = eventsSince(before);
    // The total and the count of two for each character belong together: with both right, no event
    // can be of another kind or belong to anything else.
    EXPECT_EQ(made.size(), 2 * world().getCharacters().size());
    for (QXData::CharacterData* each : world().getCharacters()) {
        const auto count = std::count_if(made.begin(), made.end(), [each](QXData::TriggeredEventData* event) {
            return event->getCharacter() == each && event->getEventType() == SceneEventKind::INCARNATION;
        });
        EXPECT_EQ(count, 2) << each->getName();
    }
}

} // namespace

namespace {

// Adds markers of the desired-pose kind and access to the pose tool, so the save and load items
// can be run from a marker's menu.
class CompositeEventTrackPoseTest : public CompositeEventTrackSceneTest {
protected:
    // An event shown by a marker of the desired-pose kind in row 0.
    Marker& showWithPoseMarker(QXData::TriggeredEventData* event)
    {
        // The marker has the pose kind whatever event is given, so a test can put a force event
        // behind a marker that offers the pose items.
        auto marker = std::make_unique<MultiTrackView::SimpleRangeMarker>(
            CompositeEventTrack::kDesiredPoseMarkerKind, nullptr, view, &timelinetest::testColour(),
            &timelinetest::testColour(), timelinetest::testColour());
        marker->setRange(event->getStartFrameNumber(), event->getEndFrameNumber());
        track->getSubTrackAt(0)->addMarker(std::move(marker));
        // The local pointer is empty after the move above, so the marker is fetched again from the
        // row that now owns it.
        Marker& shown = *track->getSubTrackAt(0)->markers().back();
        view.bindEvent(shown, event);
        return shown;
    }
    QXData::DesiredPoseEventData* makePoseEvent()
    {
        // Null when the event could not be made or is of another class, so the tests check it
        // before use.
        return dynamic_cast<QXData::DesiredPoseEventData*>(
            engine->createEvent(SceneEventKind::DESIRED_POSE, 1, 30, 0, &ball()));
    }
    std::vector<std::string> tools() const { return renderer.modeInput.journal.entries(); }
    // The cast is to a reference, so an engine of another type throws instead of giving null.
    ToolEngine& toolEngine() { return dynamic_cast<ToolEngine&>(*engine->getRuntimeEngine()->getToolEngine()); }

    TempDir poses;
};

TEST_F(CompositeEventTrackPoseTest, SavePoseWritesTheEventsPose)
{
    QXData::DesiredPoseEventData* event = makePoseEvent();
    ASSERT_NE(event, nullptr);
    // A name that can be recognised in the file, which shows below that this event's pose was the
    // one written.
    event->getPose().characterName = "Saved";
    Marker& marker = showWithPoseMarker(event);
    const std::filesystem::path file = poses / "stand.kpp";
    // Both answers must be set before the call: the menu picks the item, and the item then opens
    // the file dialog within the same call.
    PoseFileAnswer files(file);
    SceneMenuAnswer answer(CompositeEventTrack::kSavePoseId);
    track->onMarkerContextMenu(marker, {0, 0});

    EXPECT_TRUE(shownHas(answer.shown, "Save &Pose..."));
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_TRUE(files.requests[0].save);
    EXPECT_FALSE(files.requests[0].overwritePrompt);
    EXPECT_EQ(files.requests[0].filter, "kestrova PE Poses (*.kpp)|*.kpp|All Files (*.*)|*.*||");
    EXPECT_EQ(files.requests[0].defaultExtension, "KPP");
    EXPECT_TRUE(files.requests[0].fileName.empty());
    QXData::PoseData reread;
    // Read back from disk into a fresh object, so the check cannot pass on the pose still held in
    // memory.
    ASSERT_TRUE(reread.load(file.string()));
    EXPECT_EQ(reread.characterName, "Saved");
}

TEST_F(CompositeEventTrackPoseTest, LoadPoseHandsTheEventToThePoseTool)
{
    QXData::DesiredPoseEventData* event = makePoseEvent();
    ASSERT_NE(event, nullptr);
    Marker& marker = showWithPoseMarker(event);
    QXData::PoseData stored;
    stored.characterName = "FromFile";
    const std::filesystem::path file = poses / "crouch.kpp";
    // The dialog is asked for an existing file, so one is written first, with a name that the
    // event's own pose does not have.
    stored.save(file.string());
    // Cleared after the setup, so the journal holds only what loading the pose does.
    renderer.modeInput.journal.clear();

    PoseFileAnswer files(file);
    SceneMenuAnswer answer(CompositeEventTrack::kLoadPoseId);
    track->onMarkerContextMenu(marker, {0, 0});

    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(files.requests[0].save);
    EXPECT_TRUE(files.requests[0].mustExist);
    EXPECT_TRUE(files.requests[0].hideReadOnly);
    EXPECT_EQ(files.requests[0].filter, "kestrova PE Poses (*.kpp)|*.kpp|All Files (*.*)|*.*||");
    EXPECT_EQ(event->getPose().characterName, "FromFile");
    EXPECT_EQ(toolEngine().getPoseEngine().getEvent(), event);
    // The selection tool, then the pose tool.
    std::vector<std::string> toolChoices;
    for (const std::string& entry : tools())
        if (entry.rfind("tool ", 0) == 0)
            toolChoices.push_back(entry);
    // At least two are needed for front and back to be different entries. Further choices between
    // them would be accepted.
    ASSERT_GE(toolChoices.size(), 2u);
    EXPECT_EQ(toolChoices.front(), "tool 1");
    EXPECT_EQ(toolChoices.back(), "tool 6");
}

TEST_F(CompositeEventTrackPoseTest, ACancelledDialogOrAnotherKindOfEventChangesNothing)
{
    QXData::DesiredPoseEventData* event = makePoseEvent();
    ASSERT_NE(event, nullptr);
    event->getPose().characterName = "Kept";
    Marker& marker = showWithPoseMarker(event);
    // An event of the wrong kind behind a pose marker: the items are offered, but there is no pose
    // to save or load.
    QXData::TriggeredEventData* force = engine->createEvent(SceneEventKind::FORCE, 40, 40, 0, &ball());
    Marker& forceMarker = showWithPoseMarker(force);
    const std::filesystem::path file = poses / "other.kpp";
    QXData::PoseData stored;
    stored.characterName = "FromFile";
    stored.save(file.string());
    const std::filesystem::path unwritten = poses / "unwritten.kpp";
    // The journal must be empty at the start, because the check at the end is that no tool was
    // chosen at all.
    renderer.modeInput.journal.clear();

    struct Case {
        Marker* marker;
        int id;
        std::optional<std::filesystem::path> answer;
    };
    // The first two cases have a suitable event but no file, the last two a file but no suitable
    // event. Either lack alone must stop the item.
    const Case cases[] = {{&marker, CompositeEventTrack::kLoadPoseId, std::nullopt},
                          {&marker, CompositeEventTrack::kSavePoseId, std::nullopt},
                          {&forceMarker, CompositeEventTrack::kLoadPoseId, file},
                          {&forceMarker, CompositeEventTrack::kSavePoseId, unwritten}};
    for (const Case& c : cases) {
        PoseFileAnswer files(c.answer);
        SceneMenuAnswer answer(c.id);
        track->onMarkerContextMenu(*c.marker, {0, 0});
        // The dialog opens in every case, so for the force event the refusal comes only after a
        // file has been chosen.
        EXPECT_EQ(files.requests.size(), 1u);
    }
    EXPECT_EQ(event->getPose().characterName, "Kept");
    EXPECT_FALSE(std::filesystem::exists(unwritten));
    EXPECT_TRUE(tools().empty());
    EXPECT_EQ(toolEngine().getPoseEngine().getEvent(), nullptr);
}

} // namespace

namespace {

// Adds painting to the keys fixture: a test sets how the keys are drawn and then compares single
// pixels of the back buffer.
class CompositeEventTrackChannelTest : public CompositeEventTrackKeysTest {
protected:
    // The ball's keys on every recorded frame, drawn in the colour and
    // style over frames [start, end].
    void showKeys(const QX::Color& colour, int style)
    {
        view.setChannelColour(colour);
        // Changed without a repaint; the next call of pixelAt paints with the new style.
        view.preferences().channelStyle = style;
        view.onSize(1100, 200);
    }
    // The pixel dx right of the frame, or of the header for no frame, in
    // row 1 once the frames are shown and painted.
    platform::ui::Color pixelAt(double visibleStart, double visibleEnd, std::optional<double> frame, int dx = 0)
    {
        view.setVisibleRange(visibleStart, visibleEnd);
        // The paint must come after the range is set and before the row and the pixel are read, or
        // they would belong to the earlier view.
        view.paint();
        const ClientRect row = track->getSubTrackAt(1)->rowRect;
        const int x = (frame ? view.frameToPixel(*frame) : view.getHeaderWidth()) + dx;
        return view.backBuffer().pixel(x, (row.top + row.bottom) / 2);
    }
};

// The colour that the opaque QX::Color(1, 0, 0, 1) of the tests gives on screen, so an exact
// comparison tells a drawn key.
const platform::ui::Color kChannelTestRed{255, 0, 0};

TEST_F(CompositeEventTrackChannelTest, TheBlockRunsFromFrameZeroToTheLastKey)
{
    recordMotion();
    keyEverything();
    // The run's length is not fixed, so the probes are placed relative to the last key found.
    const double last = keyedFrames().back();
    ASSERT_GE(last, 20.0);
    showKeys(QX::Color(1.0f, 0.0f, 0.0f, 1.0f), MultiTrackView::ViewPreferences::kChannelBlock);
    struct Probe {
        double start;
        double frame;
        int dx;
        bool red;
    };
    // The offsets of 1 and -1 step just inside the ends of the block and 2 steps just past its
    // end. The probe at frame -1 is on screen but must stay clear, since the block begins at frame
    // 0.
    const Probe probes[] = {
        {0.0, 0, 1, true},          {0.0, last / 2.0, 0, true},   {0.0, last, -1, true},
        {0.0, last, 2, false},      {-1.0, -1, 0, false},         {-1.0, 0, 1, true},
        // Starting left of the visible frames, the block is cut at the header.
        {10.0, 10, 1, true},        {10.0, last, -1, true},
        // Wholly left of the visible frames: nothing.
        {last + 1.0, last + 2.0, 0, false},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(pixelAt(p.start, p.start + 100.0, p.frame, p.dx) == kChannelTestRed, p.red)
            << "start " << p.start << " frame " << p.frame << " dx " << p.dx;
    }
    // Nothing when the style is invisible.
    view.preferences().channelStyle = MultiTrackView::ViewPreferences::kChannelInvisible;
    // The same pixel was red in the table above, so only the changed style can explain the
    // difference.
    EXPECT_NE(pixelAt(0.0, 100.0, last / 2.0), kChannelTestRed);
}

TEST_F(CompositeEventTrackChannelTest, SingleLineKeysAreAtLeastTwoPixelsWide)
{
    recordMotion();
    keyEverything();
    ASSERT_GE(keyedFrames().size(), 20u);
    showKeys(QX::Color(1.0f, 0.0f, 0.0f, 1.0f), MultiTrackView::ViewPreferences::kChannelSingleLine);
    // The range starts at 0, so its end sets the scale: 100 frames give 10 pixels each, 1000/3
    // frames give 3.
    struct Probe {
        double end;
        int dx;
        bool red;
    };
    // At 10 pixels a frame a key is 5 pixels wide, 2 of them left of its
    // frame; at 3 it is the narrowest, 2 pixels from its frame on.
    const Probe probes[] = {{100.0, -2, true}, {100.0, 0, true},  {100.0, 2, true},  {100.0, -3, false},
                            {100.0, 3, false}, {100.0, 5, false}, {1000.0 / 3.0, 0, true}, {1000.0 / 3.0, 1, true},
                            {1000.0 / 3.0, 2, false}};
    // Two keys away from the first are probed, so the left part of a key at frame 0, which lies at
    // the header, does not come into it.
    const std::vector<int> keyed = keyedFrames();
    for (const Probe& p : probes) {
        for (const int frame : {keyed[2], keyed[5]}) {
            EXPECT_EQ(pixelAt(0.0, p.end, frame, p.dx) == kChannelTestRed, p.red)
                << "end " << p.end << " frame " << frame << " dx " << p.dx;
        }
    }
    // Keys before the visible frames are not drawn: the key before the
    // first visible frame would reach past the header.
    const double start = keyed[3] + 0.5;
    EXPECT_NE(pixelAt(start, start + 100.0, std::nullopt, 1), kChannelTestRed);
}

TEST_F(CompositeEventTrackChannelTest, SingleLineDrawsOneKeyPerPixel)
{
    recordMotion();
    keyEverything();
    ASSERT_GE(keyedFrames().size(), 20u);
    // Keys half a pixel apart, 2 pixels wide:
    // with one key drawn per pixel, each pixel is covered by the key drawn
    // there and the one drawn on the pixel before. Translucent boxes show
    // how many were drawn over a pixel.
    const QX::Color translucent(1.0f, 0.0f, 0.0f, 0.5f);
    // Invisible at first, so that the colour below the keys can be read before any key covers it.
    showKeys(translucent, MultiTrackView::ViewPreferences::kChannelInvisible);
    const std::vector<int> keyed = keyedFrames();
    ASSERT_GE(keyed.size(), 24u);
    // One frame before the first key, which places that key on screen and not before the visible
    // range.
    const double start = -1.0;
    const double end = start + 8000.0;
    const double probe = keyed[20];
    view.setVisibleRange(start, end);
    view.paint();
    // Several keys on a pixel, and a key on every pixel up to the probe's.
    ASSERT_EQ(view.frameToPixel(keyed[1]), view.frameToPixel(keyed[0]));
    // Reads up to keyed[22], which the size check above allows. With steps of at most one pixel,
    // no pixel before the probe is without a key.
    for (std::size_t i = 0; i < 22; ++i)
        ASSERT_LE(view.frameToPixel(keyed[i + 1]) - view.frameToPixel(keyed[i]), 1) << i;
    ASSERT_GE(view.frameToPixel(probe) - view.frameToPixel(keyed[0]), 3);
    const platform::ui::Color background = pixelAt(start, end, probe);
    // The pixel to the left has the same colour, so one background is enough for the reference
    // image.
    ASSERT_EQ(pixelAt(start, end, probe, -1), background);

    // The same boxes drawn over the background, overlapping by a pixel.
    platform::ui::Image reference(6, 6);
    reference.fill(background);
    {
        platform::ui::Canvas canvas(reference);
        // The boxes span 1 to 3 and 2 to 4, so column 1 is covered once and column 2 twice, just
        // as two keys drawn on neighbouring pixels would overlap.
        MultiTrackView::drawBox(canvas, {1, 0, 3, 5}, translucent, 1, MultiTrackView::Block);
        MultiTrackView::drawBox(canvas, {2, 0, 4, 5}, translucent, 1, MultiTrackView::Block);
    }
    const platform::ui::Color twice = reference.pixel(2, 2);
    // If one box and two gave the same colour, the comparison below would prove nothing.
    ASSERT_NE(reference.pixel(1, 2), twice);

    view.preferences().channelStyle = MultiTrackView::ViewPreferences::kChannelSingleLine;
    // Drawing every key would put more than two boxes on this pixel and tint it further, so
    // equality with the double cover shows one key per pixel. The next pixel is checked too, so
    // the result does not hang on one lucky spot.
    EXPECT_EQ(pixelAt(start, end, probe), twice);
    EXPECT_EQ(pixelAt(start, end, probe, 1), twice);
}

} // namespace
