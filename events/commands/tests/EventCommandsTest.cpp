/*
 * Runs the event and frame commands against a real World and scene, with recorders in place of the
 * engine, the application mode and the selection. Tests build events through the fixture, mostly
 * submit commands to a CommandHistory and then compare journals, refresh codes and a textual
 * listing of the scene. Qualified calls such as TestEvent::setEnabled change an event without a
 * journal line. Lines written from a snapshot are sorted before they are compared, as their order
 * is not fixed. Raw event pointers stay usable while ownership passes between scene and commands,
 * until one of them drops the event.
 */
#include "base/core/commands/CommandHistory.h"
#include "events/commands/CreateTriggeredEventCommand.h"
#include "events/commands/DestroyTriggeredEventCommand.h"
#include "events/commands/GoToFrameCommand.h"
#include "events/commands/SetPlaybackEndFrameCommand.h"
#include "events/commands/SetPlaybackStartFrameCommand.h"
#include "events/commands/SetSaveEndFrameCommand.h"
#include "events/commands/SetSaveStartFrameCommand.h"
#include "events/commands/SetTriggeredEventEnabledCommand.h"
#include "events/commands/SetTriggeredEventFrameRangeCommand.h"
#include "events/commands/SetTriggeredEventStartFrameCommand.h"
#include "events/commands/tests/CommandTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/renderer/Renderable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using commandtest::Journal;
using commandtest::NotingEvent;
using Kind = QXData::TriggeredEventInterface::Kind;
using Names = std::vector<std::string>;

namespace {

// The World's own render object: notes the "shown" flag of its frames.
class NotingRenderable : public Renderable {
public:
    explicit NotingRenderable(Journal& journal) : m_journal(journal) {}
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator&) override
    {
        m_journal.push_back("draw flag " + std::to_string(mask) + (on ? " on" : " off"));
    }
    void draw(unsigned) override {}

private:
    Journal& m_journal;
};

class EventCommandsTest : public ::testing::Test {
protected:
    // The recorders are bound to the journal and installed before the World is made.
    EventCommandsTest() : mode(journal), selection(journal)
    {
        worldtest::registerOnce();
        eventtest::registerOnce();
        world = std::make_unique<World>();
    }
    ~EventCommandsTest() override
    {
        // The history goes first: its commands hold raw pointers into the scene and may own events
        // that were removed.
        history.clear();
        // The render object is destroyed before the World, being declared after it, so the World
        // must let go of it here.
        if (drawn)
            world->setRenderObject(nullptr);
    }

    QXData::SceneData& scene() { return world->getScene(); }

    // A new event of the kind, in the scene.
    NotingEvent* add(const std::string& name, int kind, int start, int end, int priority)
    {
        auto event = std::make_unique<NotingEvent>(name, kind, start, end, priority, journal);
        NotingEvent* added = event.get();
        scene().addEvent(std::move(event));
        return added;
    }

    // The scene's events in list order: "name start end priority enabled".
    Names listed()
    {
        Names names;
        // The list order is part of what gets compared. An enabled event at 5 to 6 with priority 1
        // reads "Push 5 6 1 1".
        for (const auto& event : scene().getEvents())
            names.push_back(event->getEventName() + " " + std::to_string(event->getStartFrameNumber()) + " " +
                            std::to_string(event->getEndFrameNumber()) + " " +
                            std::to_string(event->getPriority()) + " " + std::to_string(event->isEnabled()));
        return names;
    }

    // The World draws through a render object that notes its flag.
    void drawWorld()
    {
        renderable = std::make_unique<NotingRenderable>(journal);
        world->setRenderObject(renderable.get());
        drawn = true;
    }

    // Declared before mode and selection, which keep references to it and so must be destroyed
    // earlier.
    Journal journal;
    commandtest::RecordingEngineEvents engine;
    commandtest::RecordingRanges ranges;
    commandtest::RecordingMode mode;
    commandtest::RecordingSelection selection;
    std::unique_ptr<World> world;
    std::unique_ptr<NotingRenderable> renderable;
    bool drawn = false;
    CommandHistory history;
};

// A null refresh target is expected for the two save-range commands and for the delete command,
// whose constructors set none.
TEST_F(EventCommandsTest, DescriptionsUndoKindsAndRefreshTargets)
{
    NotingEvent* event = add("Push", Kind::FORCE, 12, 13, 0);
    BaseEventDispatcher* contents = &engine.sceneContents;
    BaseEventDispatcher* frames = &engine.frameBuffer;
    struct Case {
        // A factory and not a finished command, so each command is constructed after the earlier
        // ones have run.
        std::function<std::unique_ptr<Command>()> make;
        std::string description;
        int undoKind;
        BaseEventDispatcher* refreshTarget;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<Commands::GoToFrameCommand>(42); }, "Go To Frame 42", Command::kRunOnce,
         frames},
        {[this] { return std::make_unique<Commands::SetPlaybackStartFrameCommand>(ranges, 7); },
         "Set Loop Range Start Frame To 7", Command::kRunOnce, frames},
        {[this] { return std::make_unique<Commands::SetPlaybackEndFrameCommand>(ranges, 70); },
         "Set Loop Range End Frame To 70", Command::kRunOnce, frames},
        {[this] { return std::make_unique<Commands::SetSaveStartFrameCommand>(ranges, -3); },
         "Set Save Range Start Frame To -3", Command::kRunOnce, nullptr},
        {[this] { return std::make_unique<Commands::SetSaveEndFrameCommand>(ranges, 30); },
         "Set Save Range End Frame To 30", Command::kRunOnce, nullptr},
        {[this] {
             return std::make_unique<Commands::CreateTriggeredEventCommand>(
                 std::make_unique<eventtest::TestEvent>("New", Kind::FORCE), &scene());
         },
         "Create Event", Command::kUndoable, contents},
        {[this, event] { return std::make_unique<Commands::DestroyTriggeredEventCommand>(&scene(), event); },
         "Delete Event At Frame 12", Command::kUndoable, nullptr},
        {[this, event] { return std::make_unique<Commands::SetTriggeredEventEnabledCommand>(event, true, &scene()); },
         "Enable Event1", Command::kUndoable, contents},
        {[this, event] {
             return std::make_unique<Commands::SetTriggeredEventEnabledCommand>(event, false, &scene());
         },
         "Disable Event0", Command::kUndoable, contents},
        {[this, event] {
             return std::make_unique<Commands::SetTriggeredEventStartFrameCommand>(event, 20, &scene());
         },
         "Move Event To Frame 20", Command::kUndoable, contents},
        {[this, event] {
             return std::make_unique<Commands::SetTriggeredEventFrameRangeCommand>(event, 5, 9, 3, &scene());
         },
         "Set Event Frame Range To ( 5, 9)", Command::kUndoable, contents},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Command> command = c.make();
        EXPECT_EQ(c.description, command->getDescription());
        EXPECT_EQ(c.undoKind, command->getUndoKind()) << c.description;
        EXPECT_EQ(c.refreshTarget, command->getRefreshTarget()) << c.description;

        // Submitted alone, only the undoable ones stay in the history.
        const int before = history.getNumUndo();
        // After the delete case the event belongs to that command in the history, so clearing the
        // history here would leave the later cases with a dangling pointer.
        history.submit(std::move(command));
        EXPECT_EQ(before + (c.undoKind == Command::kUndoable ? 1 : 0), history.getNumUndo()) << c.description;
    }
}

TEST_F(EventCommandsTest, TheDeleteDescriptionNamesTheStartFrameOfTheMoment)
{
    NotingEvent* event = add("Push", Kind::FORCE, 12, 13, 0);
    // Never executed: the text is built from the live event on request, so the command constructed
    // at frame 12 reports 30.
    Commands::DestroyTriggeredEventCommand command(&scene(), event);
    event->setStartFrameNumber(30);
    EXPECT_EQ("Delete Event At Frame 30", command.getDescription());
}

TEST_F(EventCommandsTest, FrameAndRangeCommandsReachTheModeAndTheEngine)
{
    history.submit(std::make_unique<Commands::GoToFrameCommand>(42));
    history.submit(std::make_unique<Commands::SetPlaybackStartFrameCommand>(ranges, 7));
    history.submit(std::make_unique<Commands::SetSaveEndFrameCommand>(ranges, 30));
    EXPECT_EQ((Journal{"go to 42"}), journal);
    EXPECT_EQ((Journal{"playback start 7", "save end 30"}), ranges.journal);
    // Two of the submitted commands have a frame-buffer target, and each refresh arrives as code
    // 0; the save-range command has no target and adds none.
    EXPECT_EQ((std::vector<int>{0, 0}), engine.frameBuffer.codes) << "go to frame and the playback range refresh";

    // The old frames are the engine's at construction; undo sets them.
    struct Case {
        std::unique_ptr<Commands::EngineFrameCommand> command;
        std::string undone;
    };
    // Built after the three submits, so the first expects 7 and the last 30, both set above, while
    // the middle two expect the initial 100 and 2.
    Case cases[] = {
        {std::make_unique<Commands::SetPlaybackStartFrameCommand>(ranges, 8), "playback start 7"},
        {std::make_unique<Commands::SetPlaybackEndFrameCommand>(ranges, 80), "playback end 100"},
        {std::make_unique<Commands::SetSaveStartFrameCommand>(ranges, 9), "save start 2"},
        {std::make_unique<Commands::SetSaveEndFrameCommand>(ranges, 90), "save end 30"},
    };
    for (Case& c : cases) {
        ranges.journal.clear();
        // Undo is called without an execute before it, which shows that it writes the stored old
        // frame and does not depend on a prior change.
        c.command->undo();
        EXPECT_EQ((Journal{c.undone}), ranges.journal);
    }

    // Without a mode there is nowhere to go.
    ApplicationMode::setCurrent(nullptr);
    journal.clear();
    history.submit(std::make_unique<Commands::GoToFrameCommand>(3));
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventCommandsTest, EnabledUndoRestoresEveryFlagWhileDrawingIsSuspended)
{
    drawWorld();
    NotingEvent* walk = add("Walk", Kind::FORCE, 1, 2, 5);
    NotingEvent* push = add("Push", Kind::FORCE, 3, 4, 0);
    NotingEvent* rest = add("Rest", Kind::FORCE, 6, 7, 0);
    // One event starts off, so undo is seen to restore each flag rather than switch them all on.
    rest->TestEvent::setEnabled(false);
    // Switching the walk also switches the push.
    walk->partner = push;
    const Names before = listed();
    journal.clear();

    history.submit(std::make_unique<Commands::SetTriggeredEventEnabledCommand>(walk, false, &scene()));
    // The event's line sits between the two flag lines, and the notice comes after the flag is
    // back on.
    EXPECT_EQ((Journal{"draw flag 4096 off", "Walk enabled 0", "draw flag 4096 on", "events changed"}), journal);
    EXPECT_FALSE(push->isEnabled());
    EXPECT_EQ((std::vector<int>{0}), engine.sceneContents.codes);

    journal.clear();
    history.undo();
    EXPECT_EQ(before, listed());
    // The event first, then every event of the snapshot, in its order.
    ASSERT_EQ(7u, journal.size());
    // The seven lines are flag off, the event's own restore, three snapshot entries, flag on and
    // the notice. The walk appears twice, once for itself and once from the snapshot.
    EXPECT_EQ("draw flag 4096 off", journal[0]);
    EXPECT_EQ("Walk enabled 1", journal[1]);
    // The snapshot keeps its own order (by address), so the three come in
    // some order.
    Names restored(journal.begin() + 2, journal.begin() + 5);
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ((Names{"Push enabled 1", "Rest enabled 0", "Walk enabled 1"}), restored);
    EXPECT_EQ("draw flag 4096 on", journal[5]);
    EXPECT_EQ("events changed", journal[6]);

    // Redo snapshots afresh: a flag changed since is what the next undo
    // restores.
    history.redo();
    // Rest was off when the first command ran. The new command records it as on, so undoing that
    // command alone leaves it on.
    rest->TestEvent::setEnabled(true);
    history.submit(std::make_unique<Commands::SetTriggeredEventEnabledCommand>(rest, false, &scene()));
    history.undo();
    EXPECT_TRUE(rest->isEnabled());
}

TEST_F(EventCommandsTest, StartFrameUndoRestoresEveryRangeAlsoOfEventsTheMoveChanged)
{
    drawWorld();
    NotingEvent* walk = add("Walk", Kind::ANIMATION, 10, 20, 0);
    NotingEvent* run = add("Run", Kind::ANIMATION, 20, 30, 0);
    add("Push", Kind::FORCE, 5, 6, 1);
    walk->partner = run;
    const Names before = listed();
    journal.clear();

    history.submit(std::make_unique<Commands::SetTriggeredEventStartFrameCommand>(walk, 14, &scene()));
    EXPECT_EQ((Journal{"draw flag 4096 off", "Walk start 14", "draw flag 4096 on", "events changed"}), journal);
    // Run started at 20 and the walk moves by 14 - 10 = 4, hence 24.
    EXPECT_EQ(24, run->getStartFrameNumber()) << "the move carried the partner along";

    journal.clear();
    history.undo();
    EXPECT_EQ(before, listed());
    ASSERT_EQ(7u, journal.size());
    // Restoring the walk's own start pulls the run back by 4 as well; the snapshot lines then
    // write all three ranges outright.
    EXPECT_EQ("Walk start 10", journal[1]);
    Names restored(journal.begin() + 2, journal.begin() + 5);
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ((Names{"Push range 5 6", "Run range 20 30", "Walk range 10 20"}), restored);
    EXPECT_EQ((Journal{"draw flag 4096 off", "draw flag 4096 on", "events changed"}),
              (Journal{journal[0], journal[5], journal[6]}));

    history.redo();
    EXPECT_EQ(14, walk->getStartFrameNumber());
    // Gives 24 again and not 28, because undo had put the run back at 20.
    EXPECT_EQ(24, run->getStartFrameNumber());
}

TEST_F(EventCommandsTest, RangeUndoRestoresRangesThenPrioritiesThenTheEventsOwnValues)
{
    NotingEvent* walk = add("Walk", Kind::DESIRED_POSE, 10, 20, 2);
    add("Push", Kind::FORCE, 5, 6, 1);
    const Names before = listed();
    journal.clear();

    history.submit(std::make_unique<Commands::SetTriggeredEventFrameRangeCommand>(walk, 30, 40, 7, &scene()));
    EXPECT_EQ((Journal{"Walk range 30 40", "Walk priority 7"}), journal) << "no drawing suspended, no mode told";

    journal.clear();
    history.undo();
    // Two ranges, two priorities and the event's own two values make six lines.
    ASSERT_EQ(6u, journal.size());
    Names ranges(journal.begin(), journal.begin() + 2);
    Names priorities(journal.begin() + 2, journal.begin() + 4);
    std::sort(ranges.begin(), ranges.end());
    std::sort(priorities.begin(), priorities.end());
    EXPECT_EQ((Names{"Push range 5 6", "Walk range 10 20"}), ranges);
    EXPECT_EQ((Names{"Push priority 1", "Walk priority 2"}), priorities);
    EXPECT_EQ((Journal{"Walk range 10 20", "Walk priority 2"}), (Journal{journal[4], journal[5]}));
    // The listing depends on list order, so the scene is sorted before it is compared with the
    // earlier listing.
    scene().sortEvents();
    EXPECT_EQ(before, listed());
}

// The snapshots keep the events in address order where the scene keeps
// them in run order; what an undo restores must not depend on either.
TEST_F(EventCommandsTest, RestoredStateDoesNotDependOnTheSnapshotsOrder)
{
    // Overlapping animation events, whose restart frames the scene works
    // out from all their ranges; one of them is off.
    for (bool reversed : {false, true}) {
        // Drops the previous round's events, which is why each round ends with an empty history:
        // its commands point at them.
        scene().clearEvents();
        std::vector<std::unique_ptr<NotingEvent>> made;
        // Gives ranges 0 to 15, 10 to 25, 20 to 35 and 30 to 45, with priorities 0 to 3, so each
        // event overlaps the next.
        for (int i = 0; i < 4; ++i)
            made.push_back(std::make_unique<NotingEvent>("Anim" + std::to_string(i), Kind::ANIMATION, 10 * i,
                                                         10 * i + 15, i, journal));
        made[2]->TestEvent::setEnabled(false);
        NotingEvent* first = made[0].get();
        std::vector<NotingEvent*> events;
        // Collected before the reversal, so events[0] is Anim0 and events[2] is Anim2 in both
        // rounds.
        for (auto& event : made)
            events.push_back(event.get());
        // The allocation order decides the snapshots' order.
        if (reversed)
            std::reverse(made.begin(), made.end());
        // Ownership passes to the scene here; made is left with empty pointers and the raw
        // pointers in events stay valid.
        for (auto& event : made)
            scene().addEvent(std::move(event));
        // Adds each event's splits to the listing, in name order, so a wrong recomputation shows
        // even when the ranges match.
        auto state = [&] {
            Names names = listed();
            for (NotingEvent* event : events) {
                std::string line = event->getName() + " splits";
                for (int frame : event->splits)
                    line += " " + std::to_string(frame);
                names.push_back(line);
            }
            return names;
        };
        const Names before = state();

        // Three commands on one history: Anim0 moves to 3, then takes 12 to 40 with priority 9,
        // and finally Anim2 is switched on. Undo unwinds them in reverse, each from its own
        // snapshots.
        history.submit(std::make_unique<Commands::SetTriggeredEventStartFrameCommand>(first, 3, &scene()));
        history.submit(std::make_unique<Commands::SetTriggeredEventFrameRangeCommand>(first, 12, 40, 9, &scene()));
        history.submit(std::make_unique<Commands::SetTriggeredEventEnabledCommand>(events[2], true, &scene()));
        // Guards against an empty pass: had the commands changed nothing, the comparison after the
        // undos would prove nothing.
        EXPECT_NE(before, state());
        history.undo();
        history.undo();
        history.undo();
        scene().sortEvents();
        EXPECT_EQ(before, state()) << (reversed ? "reversed" : "in order");
        history.clear();
    }
}

TEST_F(EventCommandsTest, CreatingInsideTheMacroSelectsTheEventAndUndoesInOneStep)
{
    add("Push", Kind::FORCE, 5, 6, 1);
    struct Case {
        bool picksObjects;
        Journal selection;
    };
    const Case cases[] = {
        {false, {"select 0 Pose01"}},
        {true, {"select 0 Pose01", "pick objects"}},
    };
    for (const Case& c : cases) {
        history.clear();
        // The redo at the end of the previous case selected again, so its dispatcher entry has to
        // go.
        selection.dispatchers.clear();
        // Outlives the event, because the history is cleared before the loop body ends.
        int destroyed = 0;
        auto made = std::make_unique<NotingEvent>("Pose01", Kind::DESIRED_POSE, 8, 20, 0, journal);
        made->picksObjects = c.picksObjects;
        made->destroyed = &destroyed;
        NotingEvent* event = made.get();
        journal.clear();
        {
            // Closing this scope turns the submit into one history entry under the macro's name.
            CommandHistory::MacroScope scope(history, "Create and select triggered event");
            history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(std::move(made), &scene()));
            // Not a command, so undo does not take the name away; the redone event still has it as
            // it is the same object.
            event->setDisplayName("Pose");
        }
        EXPECT_EQ(c.selection, journal);
        // One entry: the selection was changed once, with the scene-contents dispatcher passed
        // along to be notified.
        EXPECT_EQ((std::vector<BaseEventDispatcher*>{&engine.sceneContents}), selection.dispatchers);
        EXPECT_TRUE(scene().containsEvent(event));
        EXPECT_EQ((Names{"Create and select triggered event"}), history.getUndoDescriptions());

        history.undo();
        EXPECT_FALSE(scene().containsEvent(event));
        EXPECT_EQ((Names{"Push 5 6 1 1"}), listed());
        EXPECT_FALSE(history.canUndo());
        history.redo();
        EXPECT_TRUE(scene().containsEvent(event));
        EXPECT_EQ("Pose", event->getDisplayName());
        // Undone once more so that the command, and not the scene, owns the event when the history
        // is cleared.
        history.undo();

        // Dropping the undone creation frees the event it holds, once.
        EXPECT_EQ(0, destroyed);
        history.clear();
        EXPECT_EQ(1, destroyed);
    }
}

TEST_F(EventCommandsTest, UndoingTheCreationRestoresTheRangesOfTheMoment)
{
    NotingEvent* push = add("Push", Kind::FORCE, 5, 6, 1);
    auto made = std::make_unique<NotingEvent>("Pose01", Kind::DESIRED_POSE, 8, 20, 0, journal);
    history.submit(std::make_unique<Commands::CreateTriggeredEventCommand>(std::move(made), &scene()));
    // Changed outside the history after the execute. Undo still writes 5 and 6, the range captured
    // just before the insertion.
    push->TestEvent::setFrameRange(40, 41);
    history.undo();
    EXPECT_EQ((Names{"Push 5 6 1 1"}), listed());
}

TEST_F(EventCommandsTest, ADeletedEventComesBackAtItsSortedPlace)
{
    add("Walk", Kind::DESIRED_POSE, 10, 20, 2);
    NotingEvent* push = add("Push", Kind::FORCE, 5, 6, 1);
    add("Rest", Kind::FORCE, 30, 31, 0);
    push->TestEvent::setEnabled(false);
    // Neither the name list nor the flag is copied by the command; both return because undo
    // reinserts the same object.
    push->getObjectNames() = {"Hip"};
    int destroyed = 0;
    push->destroyed = &destroyed;
    const Names before = listed();
    journal.clear();

    {
        CommandHistory::MacroScope scope(history, "Delete all events");
        history.submit(std::make_unique<Commands::DestroyTriggeredEventCommand>(&scene(), push));
    }
    EXPECT_EQ((Journal{"Push stop"}), journal);
    EXPECT_EQ((Names{"Walk 10 20 2 1", "Rest 30 31 0 1"}), listed());
    history.undo();
    EXPECT_EQ(before, listed());
    EXPECT_EQ((Names{"Hip"}), push->getObjectNames());

    // Deleted again and dropped with the history: freed once.
    history.redo();
    EXPECT_EQ(0, destroyed);
    history.clear();
    EXPECT_EQ(1, destroyed);
}

TEST_F(EventCommandsTest, WithoutASceneTheEventCommandsLeaveTheEventAlone)
{
    NotingEvent* push = add("Push", Kind::FORCE, 5, 6, 1);
    Commands::DestroyTriggeredEventCommand destroy(nullptr, push);
    // With a null scene, execute returns before even stopping the event, and never takes
    // ownership.
    destroy.execute();
    destroy.undo();
    EXPECT_TRUE(scene().containsEvent(push));
    EXPECT_FALSE(destroy.ownsEvent());

    Commands::CreateTriggeredEventCommand create(std::make_unique<eventtest::TestEvent>("New", Kind::FORCE),
                                                 nullptr);
    create.execute();
    create.undo();
    // The event never left the command, which frees it on destruction.
    EXPECT_TRUE(create.ownsEvent());
}

} // namespace
