/*
 * Runs selection changes through a SelectionBufferStack and checks what they leave behind: undo
 * steps, the primary and secondary selections, draw marks and listener calls. A change goes to the
 * primary selection until a target owner is set; from then on it edits that owner's targets in the
 * secondary selection. Some calls on a buffer change it directly and reach neither history nor
 * listeners, others become steps, and the tests fix which is which. Later tests use buffers
 * outside the stack, a scene with a character, and a second thread that reads the selection while
 * it changes.
 */
#include "tools/tests/SelectionTestSupport.h"

#include "events/animation/tests/AnimationTestSupport.h"
#include "base/core/errors/QXException.h"
#include "physics/joints/NullRelationshipData.h"
#include "tools/selection/ChangeSelectionCommand.h"
#include "tools/selection/SelectionBufferStack.h"
#include "tools/ToolRegistration.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/RepeatingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using selectiontest::Marks;
using selectiontest::SelectionScene;

namespace {

using Names = std::vector<std::string>;
constexpr Marks kStackSelected{SelectionBufferData::kSelectedDrawMode, SelectionBufferData::kSecondaryMarkDrawMode};
constexpr Marks kStackCleared{SelectionBufferData::kNormalDrawMode, SelectionBufferData::kNormalDrawMode};
// The mark of nodes that depend on a selected object, here the targets of a selected owner. It
// puts the secondary mode on both halves, while a selected node has it on the second half alone.
constexpr Marks kDependentMark{SelectionBufferData::kSecondaryMarkDrawMode,
                               SelectionBufferData::kSecondaryMarkDrawMode};
constexpr Marks kTargetMark{SelectionBufferData::kTargetObjectDrawMode, SelectionBufferData::kTargetObjectDrawMode};

class SelectionStackTest : public ::testing::Test {
protected:
    SelectionStackTest()
    {
        // The defaults stand in when a change would leave the primary selection empty. The tests
        // expect them back as engine, settings, the reverse of the order given here, with the
        // default flag set.
        stack.setDefaultObjects({&settings, &engine});
        stack.setDefaultRefreshTarget(&defaultTarget);
        // Both listeners are added twice, and the tests still expect a single call for each event,
        // so adding a listener again must have no effect.
        stack.addSelectionListener(&selectionListener);
        stack.addSelectionListener(&selectionListener);
        stack.addSecondarySelectionStatusListener(&statusListener);
        stack.addSecondarySelectionStatusListener(&statusListener);
    }

    // Passes no refresh target, so the stack's default one is expected on the result, and filters
    // without limits. Whether the names land in the primary or the secondary selection depends on
    // whether a target is set at the time.
    void change(const Names& names, int op)
    {
        const SelectionFilter all;
        stack.changeSelection(scene.sources(names), nullptr, op, all, all);
    }
    Names primaryNames() { return SelectionScene::namesOf(stack.getPrimary().objects); }
    Names secondaryNames() { return SelectionScene::namesOf(stack.getSecondary().objects); }
    int steps() { return history.getNumUndo(); }

    // Members are destroyed in reverse order, so the stack goes before the default objects and
    // scene nodes it was given, and the history goes last.
    CommandHistory history;
    SelectionScene scene;
    selectiontest::NamedSource settings{"settings"};
    selectiontest::NamedSource engine{"engine"};
    BaseEventDispatcher defaultTarget;
    SelectionBufferStack stack;
    selectiontest::RecordingSelectionListener selectionListener;
    selectiontest::RecordingStatusListener statusListener;
};

TEST_F(SelectionStackTest, EveryChangeSubmitsOneSelectStepAndTellsTheListenersOnce)
{
    struct Step {
        const char* what;
        Names objects;
        int op;
        Names after;
        bool isDefault;
    };
    // The steps run in sequence on one stack. A change that alters nothing still records a step
    // and still tells the listener. Removing a and b leaves nothing, so the defaults come in, and
    // an empty replace from there keeps them.
    const Step changes[] = {
        {"a new selection", {"a"}, SelectionEventSource::SelectReplace, {"a"}, false},
        {"the same selection again", {"a"}, SelectionEventSource::SelectReplace, {"a"}, false},
        {"adding what is selected", {"a"}, SelectionEventSource::SelectAdd, {"a"}, false},
        {"a toggle", {"b"}, SelectionEventSource::SelectToggle, {"a", "b"}, false},
        {"removing the last objects", {"a", "b"}, SelectionEventSource::SelectRemove, {"engine", "settings"}, true},
        {"an empty replace", {}, SelectionEventSource::SelectReplace, {"engine", "settings"}, true},
    };
    int expectedSteps = 0;
    for (const Step& step : changes) {
        SCOPED_TRACE(step.what);
        selectionListener.told.clear();
        change(step.objects, step.op);
        EXPECT_EQ(++expectedSteps, steps());
        EXPECT_EQ("Select", history.getUndoDescriptions().back());
        EXPECT_EQ(step.after, primaryNames());
        EXPECT_EQ(step.isDefault, stack.getPrimary().isDefaultSelection());
        EXPECT_EQ(&defaultTarget, stack.getPrimary().getRefreshTarget());
        // Comparing the whole list checks both the number of calls and the source: one call, made
        // for the primary buffer.
        EXPECT_EQ((std::vector<SelectionEventSource*>{&stack.getPrimary()}), selectionListener.told);
    }
}

TEST_F(SelectionStackTest, UndoAndRedoRestoreListOrderDefaultFlagAndMarks)
{
    change({"a", "b"}, SelectionEventSource::SelectReplace);
    change({"c"}, SelectionEventSource::SelectReplace);
    EXPECT_EQ(kStackCleared, scene.a.marks);
    EXPECT_EQ(kStackSelected, scene.c.marks);

    struct Step {
        const char* what;
        std::function<void()> run;
        Names after;
        bool isDefault;
        Names marked;
    };
    // Undo brings back b, a and not a, b: the replace had sorted its input with the later child
    // first, and that stored order is what returns. After falling back no scene node is selected,
    // so none may keep a selected mark.
    const Step steps[] = {
        {"undo", [&] { history.undo(); }, {"b", "a"}, false, {"a", "b"}},
        {"redo", [&] { history.redo(); }, {"c"}, false, {"c"}},
        {"falling back", [&] { change({}, SelectionEventSource::SelectReplace); }, {"engine", "settings"}, true, {}},
        {"undo of the fall-back", [&] { history.undo(); }, {"c"}, false, {"c"}},
        {"redo of the fall-back", [&] { history.redo(); }, {"engine", "settings"}, true, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        selectionListener.told.clear();
        step.run();
        EXPECT_EQ(step.after, primaryNames());
        EXPECT_EQ(step.isDefault, stack.getPrimary().isDefaultSelection());
        EXPECT_EQ(1u, selectionListener.told.size());
        for (selectiontest::MarkedNode* node : {&scene.a, &scene.b, &scene.c}) {
            const bool marked = std::find(step.marked.begin(), step.marked.end(), node->getName()) != step.marked.end();
            // The unselected nodes are expected to be cleared, not untouched, because each of the
            // three had already been selected before the first of these steps ran.
            EXPECT_EQ(marked ? kStackSelected : kStackCleared, node->marks) << node->getName();
        }
    }
}

TEST_F(SelectionStackTest, EditingTargetObjectsFromStartToUndoAfterItEnded)
{
    // The owner is selected: its targets carry the dependents' mark.
    change({"owner"}, SelectionEventSource::SelectReplace);
    EXPECT_EQ(kDependentMark, scene.a.marks);
    EXPECT_EQ(kDependentMark, scene.b.marks);
    EXPECT_EQ((std::vector<bool>{false}), statusListener.told);

    // Editing starts at once, with the owner's targets, without a step.
    stack.setSecondarySelectionTarget(&scene.owner);
    EXPECT_EQ(1, steps());
    EXPECT_EQ(&scene.owner, stack.getTarget());
    EXPECT_EQ((Names{"a", "b"}), secondaryNames());
    EXPECT_EQ(kTargetMark, scene.a.marks);
    EXPECT_EQ(kTargetMark, scene.b.marks);
    EXPECT_EQ((std::vector<bool>{false, true}), statusListener.told);

    // An edit goes to the secondary selection and to the owner.
    selectionListener.told.clear();
    change({"c"}, SelectionEventSource::SelectAdd);
    EXPECT_EQ("Edit Target Objects", history.getUndoDescriptions().back());
    EXPECT_EQ((Names{"a", "b", "c"}), secondaryNames());
    EXPECT_EQ((Names{"a", "b", "c"}), scene.owner.told.back());
    EXPECT_EQ(kTargetMark, scene.c.marks);
    EXPECT_EQ((Names{"owner"}), primaryNames());
    // The selection listener hears of the edit although the primary selection did not change. The
    // status listener gets no call for it: its list next grows when the editing ends.
    EXPECT_EQ(1u, selectionListener.told.size());

    // An edit that leaves no target selects in the primary selection and
    // ends the editing.
    change({"a", "b", "c"}, SelectionEventSource::SelectRemove);
    // Removing all three would leave no target, so the same request is applied to the primary
    // selection instead. That holds just owner, which is not among the removed objects, so it
    // stays as it was while the step is recorded as Select.
    EXPECT_EQ((Names{"Select", "Edit Target Objects", "Select"}), history.getUndoDescriptions());
    EXPECT_EQ(nullptr, stack.getTarget());
    EXPECT_TRUE(stack.getSecondary().objects.empty());
    EXPECT_EQ((Names{"owner"}), primaryNames());
    EXPECT_EQ((std::vector<bool>{false, true, false}), statusListener.told);

    // Undoing the end ends it again; undoing the edit after that edits the
    // owner's targets again, as they were before the edit.
    history.undo();
    EXPECT_EQ(nullptr, stack.getTarget());
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), statusListener.told);
    // The marks are wiped first, so the target marks checked below must come from the undo and not
    // from the earlier editing.
    scene.forgetMarks();
    history.undo();
    EXPECT_EQ(&scene.owner, stack.getTarget());
    EXPECT_EQ((Names{"a", "b"}), secondaryNames());
    // The owner is told on undo as well as on the edit, so its own targets follow the selection
    // back.
    EXPECT_EQ((Names{"a", "b"}), scene.owner.told.back());
    EXPECT_EQ(kTargetMark, scene.a.marks);
    EXPECT_EQ(kTargetMark, scene.b.marks);
    EXPECT_EQ((std::vector<bool>{false, true, false, false, true}), statusListener.told);
    history.redo();
    EXPECT_EQ((Names{"a", "b", "c"}), secondaryNames());
    EXPECT_EQ(&scene.owner, stack.getTarget());
}

TEST_F(SelectionStackTest, TheStricterOfTheOwnersAndTheCallersLimitsHolds)
{
    struct Case {
        std::uint32_t ownerIn;
        std::uint32_t callerIn;
        std::uint32_t ownerOut;
        std::uint32_t callerOut;
        std::size_t selected;
    };
    // A limit of 0 sets none, and of two non-zero limits the smaller holds: 3 and 2 admit two
    // objects, 1 and 2 admit one, 2 and 0 admit two. The last two rows show the same rule for the
    // limits on the result.
    const Case cases[] = {
        {0, 0, 0, 0, 3}, {0, 2, 0, 0, 2}, {3, 2, 0, 0, 2}, {1, 2, 0, 0, 1},
        {2, 0, 0, 0, 2}, {0, 0, 0, 1, 1}, {0, 0, 1, 2, 1},
    };
    // The owner starts without targets and each case replaces the secondary selection, so the size
    // checked comes from that case's limits and not from objects already there.
    scene.owner.targets.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownerIn << " " << c.callerIn << " " << c.ownerOut << " " << c.callerOut);
        scene.owner.inMaxCount = c.ownerIn;
        scene.owner.outMaxCount = c.ownerOut;
        stack.setSecondarySelectionTarget(&scene.owner);
        const SelectionFilter in(SelectionFilter::kAllCategories, c.callerIn, nullptr);
        const SelectionFilter out(SelectionFilter::kAllCategories, c.callerOut, nullptr);
        stack.changeSelection(scene.sources({"a", "b", "c"}), nullptr, SelectionEventSource::SelectReplace, in, out);
        EXPECT_EQ(c.selected, stack.getSecondary().objects.size());
        // A limit cuts the list short but does not end the editing, so the owner is still the
        // target.
        EXPECT_EQ(&scene.owner, stack.getTarget());
    }
}

TEST_F(SelectionStackTest, ClearingTheTargetsIsAStepOnlyWhileEditing)
{
    // With no target set, clearing is a no-op for the history.
    stack.clearSecondarySelection();
    EXPECT_EQ(0, steps());
    stack.setSecondarySelectionTarget(&scene.owner);
    stack.clearSecondarySelection();
    // Clearing is recorded as an edit of the targets. This differs from a changeSelection that
    // removes the last of them, which becomes a Select step and ends the editing. The owner is
    // told an empty list, and undo brings both targets back.
    EXPECT_EQ((Names{"Edit Target Objects"}), history.getUndoDescriptions());
    EXPECT_TRUE(stack.getSecondary().objects.empty());
    EXPECT_EQ(Names{}, scene.owner.told.back());
    EXPECT_EQ(kStackCleared, scene.a.marks);
    history.undo();
    EXPECT_EQ((Names{"a", "b"}), secondaryNames());
}

TEST_F(SelectionStackTest, DirectChangesLeaveTheHistoryAndTheListenersAlone)
{
    SelectionBuffer& primary = stack.getPrimary();
    const SelectionFilter all;
    // Starting from a and b, these add c, remove a, toggle a1 in and add owner. The overloads used
    // here take a SelectionEventSource operation and a filter and act at once; the ones that take
    // an EditingSelection::Change on the same buffer become submitted steps.
    const std::function<void()> changes[] = {
        [&] { primary.changeSelection(scene.sources({"a", "b"}), SelectionEventSource::SelectReplace, all, true); },
        [&] { primary.changeSelection(&scene.c, SelectionEventSource::SelectAdd, all); },
        [&] { primary.removeFromSelection(scene.sources({"a"}), all); },
        [&] {
            primary.changeSelection(std::vector<ObjectNode*>{&scene.a1}, SelectionEventSource::SelectToggle, all, false);
        },
        [&] { primary.selectByNames({"owner"}, SelectionEventSource::SelectAdd, all, false); },
    };
    for (const auto& direct : changes)
        direct();
    EXPECT_EQ((Names{"b", "c", "a1", "owner"}), primaryNames());
    EXPECT_EQ(0, steps());
    EXPECT_TRUE(selectionListener.told.empty());
    EXPECT_TRUE(statusListener.told.empty());
    // Objects that left lost their marks; none was marked.
    EXPECT_EQ(kStackCleared, scene.a.marks);
    EXPECT_EQ(Marks{}, scene.owner.marks);
}

TEST_F(SelectionStackTest, TheDataModelsChangesReachTheStackAsSubmittedSteps)
{
    // This is the stack's primary buffer seen through its EditingSelection interface. The overload
    // with a Change value goes through the stack, so a maintainer who swaps it for the one with a
    // filter loses the undo step and the listener call.
    EditingSelection& selection = stack.getPrimary();
    selection.changeSelection({&scene.a}, EditingSelection::Change::Replace);
    EXPECT_EQ(1, steps());
    EXPECT_EQ((Names{"a"}), primaryNames());
    EXPECT_EQ(&defaultTarget, selection.getRefreshTarget());

    BaseEventDispatcher notified;
    // The notifying variant makes its dispatcher the refresh target, where the plain change above
    // ended up with the stack's default.
    selection.changeSelectionNotifying({&scene.b}, EditingSelection::Change::Add, &notified);
    EXPECT_EQ(2, steps());
    EXPECT_EQ((Names{"a", "b"}), primaryNames());
    EXPECT_EQ(&notified, selection.getRefreshTarget());
    EXPECT_EQ(2u, selectionListener.told.size());

    // The target is set at once, without a step.
    selection.setSecondarySelectionTarget(&scene.owner);
    EXPECT_EQ(2, steps());
    EXPECT_EQ(&scene.owner, stack.getTarget());
    selection.setSecondarySelectionTarget(nullptr);
    EXPECT_EQ(nullptr, stack.getTarget());
    // The first two entries come from the two changes, made while no target was set; true and the
    // last false come from setting the target and taking it away.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), statusListener.told);
}

TEST_F(SelectionStackTest, SubmitDeselectAllOnAnEmptyBufferRecordsAStepThatChangesNothing)
{
    // This buffer is not one of the stack's, so an empty result stays empty and no default objects
    // come in. Its step still lands in the same history.
    SelectionBuffer buffer;
    BaseEventDispatcher target;
    selectiontest::RecordingRefreshListener refreshed;
    target.addBaseListener(&refreshed);
    submitDeselectAll(buffer, &target);
    EXPECT_EQ((Names{"Select"}), history.getUndoDescriptions());
    EXPECT_TRUE(buffer.objects.empty());
    history.undo();
    EXPECT_TRUE(buffer.objects.empty());
    history.redo();
    EXPECT_TRUE(buffer.objects.empty());
    // There is one refresh each for the submit, the undo and the redo, even though the list was
    // empty throughout.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), refreshed.codes);
    EXPECT_TRUE(selectionListener.told.empty());
}

TEST_F(SelectionStackTest, ASelectionChangeOfAnotherBufferIsComputedOnceAndRestored)
{
    SelectionBuffer buffer;
    SelectionBufferData data;
    data.objects = scene.sources({"a"});
    buffer.setData(data);
    buffer.highlight();
    submitSelectionChange(buffer, scene.sources({"c", "b"}), nullptr, SelectionEventSource::SelectAdd,
                          SelectionFilter(), SelectionFilter());
    // Added objects follow the existing ones in the order they were given: {a} with c and b added
    // becomes a, c, b.
    EXPECT_EQ((Names{"a", "c", "b"}), SelectionScene::namesOf(buffer.objects));
    // The objects that were selected lost their marks when the new state
    // was computed; the command marks nothing.
    EXPECT_EQ(kStackCleared, scene.a.marks);
    EXPECT_EQ(Marks{}, scene.c.marks);
    history.undo();
    EXPECT_EQ((Names{"a"}), SelectionScene::namesOf(buffer.objects));
    // Undo clears the marks of the objects it takes out, which moves c from never marked to the
    // normal mode.
    EXPECT_EQ(kStackCleared, scene.c.marks);
    EXPECT_EQ(1, history.getNumRedo());
}

// The live scene of the animation tests: Bob with the joint "arm", whose
// names resolve from the World.
class SelectionWithCharactersTest : public animationtest::ResolvingAnimationFixture {
protected:
    void SetUp() override
    {
        ResolvingAnimationFixture::SetUp();
        auto joint = std::make_unique<QXData::NullRelationshipData>();
        joint->setName("arm");
        // The raw pointer is taken before the unique_ptr is moved into bob's relationships;
        // afterwards joint is null and arm is the way to reach the node.
        arm = joint.get();
        bob->addChild(arm, false);
        bob->addRelationship(std::move(joint));
        stack.addSelectionListener(&selectionListener);
    }

    CommandHistory history;
    SelectionBufferStack stack;
    selectiontest::RecordingSelectionListener selectionListener;
    QXData::NullRelationshipData* arm = nullptr;
};

TEST_F(SelectionWithCharactersTest, ACharactersSelectedNodesAreADirectChange)
{
    // Nothing is selected yet, and asking for the character's selected nodes selects bob. The
    // query can therefore change the primary selection, and it does so without a step or a
    // listener call.
    EditingSelection& selection = stack.getPrimary();
    EXPECT_EQ((std::vector<ObjectNode*>{bob}), selection.getCharacterSelectedNodes(*bob));
    EXPECT_EQ((std::vector<PropertySource*>{bob}), stack.getPrimary().objects);
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_TRUE(selectionListener.told.empty());
}

TEST_F(SelectionWithCharactersTest, AScratchBufferChangesOnlyItselfAndConvertsOldObjectNames)
{
    // A second registration throws, as the next check shows, so the flag keeps this one from
    // running again if the test is repeated in the same process.
    static std::once_flag registered;
    std::call_once(registered, [] { registerToolClasses(); });
    EXPECT_THROW(registerToolClasses(), QXException);

    stack.getPrimary().changeSelection({arm}, EditingSelection::Change::Replace);
    selectionListener.told.clear();
    // The change to arm above was a submitted step, so the count is taken after it and the
    // listener's list is emptied. Nothing that follows may alter either.
    const int recorded = history.getNumUndo();

    std::unique_ptr<EditingSelection> scratch = EditingSelection::makeScratch();
    ASSERT_NE(nullptr, scratch);
    scratch->changeSelection({bob}, EditingSelection::Change::Replace);
    scratch->setSecondarySelectionTarget(nullptr);
    EXPECT_EQ((std::vector<ObjectNode*>{bob}), scratch->getSelectedObjectNodes());
    EXPECT_EQ((std::vector<PropertySource*>{arm}), stack.getPrimary().objects);
    EXPECT_EQ(recorded, history.getNumUndo());
    EXPECT_TRUE(selectionListener.told.empty());

    QXData::AnimationEventData& event = makeEvent(10, 40);
    // Bob.arm loses its character prefix and becomes arm. ghost resolves to nothing and is
    // dropped, and so is the bare character name Bob.
    event.getObjectNames() = {"Bob.arm", "ghost", "Bob"};
    event.convertLegacyObjectNames();
    EXPECT_EQ((Names{"arm"}), event.getObjectNames());
    EXPECT_EQ(recorded, history.getNumUndo());
}

TEST_F(SelectionStackTest, TheSelectionAndItsMarksChangeUnderTheRendererLockWhileAnotherThreadDraws)
{
    // The renderer's thread reads the selection and the selected objects'
    // marks for each frame (the selection tool's cross), under the renderer
    // lock; this thread changes them as the window's commands do. A mark
    // given outside the lock is counted; unordered reads of the list are
    // what the thread sanitizer reports.
    nodetest::FakeWorld world;
    // Each node is given the renderer's lock to watch, so that marks written without it show up in
    // marksOutsideLock at the end.
    for (selectiontest::MarkedNode* node : scene.nodes())
        node->watchedLock = &world.renderer.getCriticalSection();
    // Atomic because this thread reads it without the lock. drawing is declared after world and
    // lastCount and is therefore destroyed before them, which matters because its lambda refers to
    // both.
    std::atomic<std::size_t> lastCount{0};
    const RepeatingThread drawing([&] {
        const RendererLock locked(world.renderer);
        lastCount = stack.getPrimary().getSelectedObjectNodes().size();
    });
    // The order gives each change something to act on: the toggle takes b out, undo and redo move
    // it back and forth, and the two target calls start and end the editing. The final clear()
    // empties the primary selection, which is why the last count must be 0.
    const std::function<void()> changes[] = {
        [&] { change({"a", "b"}, SelectionEventSource::SelectReplace); },
        [&] { change({"b"}, SelectionEventSource::SelectToggle); },
        [&] { history.undo(); },
        [&] { history.redo(); },
        [&] { stack.setSecondarySelectionTarget(&scene.owner); },
        [&] { stack.setSecondarySelectionTarget(nullptr); },
        [&] { change({"c"}, SelectionEventSource::SelectReplace); },
        [&] { stack.getPrimary().clear(); },
    };
    for (const std::function<void()>& step : changes) {
        // Waiting for a new round before each change makes sure the drawing thread is really
        // running alongside; without it all changes could finish before the first read.
        EXPECT_TRUE(drawing.waitForANewRound()) << "the drawing thread reads the selection";
        step();
    }
    EXPECT_TRUE(drawing.waitForANewRound());
    EXPECT_EQ(0u, lastCount.load()) << "a read after the last change sees it";
    for (selectiontest::MarkedNode* node : scene.nodes())
        EXPECT_EQ(0, node->marksOutsideLock) << node->getName();
}

} // namespace
