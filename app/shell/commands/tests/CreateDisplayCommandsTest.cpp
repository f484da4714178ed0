/*
 * Sends command ids through the main frame and checks what the commands did to a scene that writes
 * the calls it receives into a journal as short texts. A test usually sets the scene's state first
 * (current frame, hidden types, wireframe flag, a call that shall fail), runs a command and
 * compares the whole journal, so a missing, extra or reordered call fails it. The journal keeps
 * growing across commands, which is why loops clear it before the next one. Effects outside the
 * scene are read elsewhere: message boxes through a hook, node view updates through a refresh
 * counter, and pane visibility through the dock layout or the command's check mark.
 */
#include "app/shell/commands/tests/CreateDisplayTestSupport.h"

#include "app/views/CommandIds.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/OrvSEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using createdisplaytest::CreateDisplayTest;
using DisplayTypes = OrvSEngine;
namespace commandIds = CommandIds;

// The types that the display presets act on. Passed to showOnly as the full set, next to the
// subset that shall be visible, so a test starts from a known state for these six types.
const std::vector<int> kPresetTypes = {DisplayTypes::MassObjects, DisplayTypes::CollisionObjects, DisplayTypes::FluidObjects, DisplayTypes::GraphicalObjects,
                                       DisplayTypes::Joints,      DisplayTypes::Bones};

// Each creation command's call with its arguments, the events' spans taken
// from the current frame 10.
TEST_F(CreateDisplayTest, CreationCommandsPassTheirArgumentsAndEventSpans)
{
    // The call is the complete journal expected after the command, not just one entry of it.
    struct Case {
        int id;
        std::string call;
    };
    // In the event rows the number after "event" is the kind, followed by the start and end
    // frames. With the current frame at 10, four kinds end 60 frames later (10..70) and the
    // transition 15 later (10..25). Force, sever and simulation events pass 0 as their end
    // whatever the start is, so their end lies before the start here.
    const Case cases[] = {
        {commandIds::kCreateActivePoseEvent, "event 6 10..70 row 0"},
        {commandIds::kCreateBehaviourEvent, "event 2 10..70 row 0"},
        {commandIds::kCreateConstraintEvent, "event 4 10..70 row 0"},
        {commandIds::kCreateMotionTransferEvent, "event 7 10..70 row 0"},
        {commandIds::kCreateTransitionEvent, "event 9 10..25 row 0"},
        {commandIds::kCreateForceEvent, "event 3 10..0 row 0"},
        {commandIds::kCreateSeverEvent, "event 5 10..0 row 0"},
        {commandIds::kCreateSimulationEvent, "event 0 10..0 row 0"},
        {commandIds::kCreateMassBox, "mass box"},
        {commandIds::kCreateMassSphere, "mass sphere"},
        {commandIds::kCreateMassCylinder, "mass cylinder"},
        {commandIds::kCreateMassSphyl, "mass sphyl"},
        {commandIds::kCreateChildMassBox, "mass box child"},
        {commandIds::kCreateChildMassSphere, "mass sphere child"},
        {commandIds::kCreateChildMassCylinder, "mass cylinder child"},
        {commandIds::kCreateChildMassSphyl, "mass sphyl child"},
        {commandIds::kCreateLooseCollisionBox, "collision box"},
        {commandIds::kCreateLooseCollisionSphere, "collision sphere"},
        {commandIds::kCreateLooseCollisionCylinder, "collision cylinder"},
        {commandIds::kCreateLooseCollisionSphyl, "collision sphyl"},
        {commandIds::kCreateCollisionBox, "collision box child"},
        {commandIds::kCreateCollisionSphere, "collision sphere child"},
        {commandIds::kCreateCollisionCylinder, "collision cylinder child"},
        {commandIds::kCreateCollisionSphyl, "collision sphyl child"},
        {commandIds::kCreateFluidBox, "fluid box child"},
        {commandIds::kCreateFluidSphere, "fluid sphere child"},
        {commandIds::kCreateFluidCylinder, "fluid cylinder child"},
        {commandIds::kCreateFluidSphyl, "fluid sphyl child"},
        {commandIds::kCreateHingeJoint, "hinge joint"},
        {commandIds::kCreateJointKind0, "joint 0"},
        {commandIds::kCreateJointKind1, "joint 1"},
        {commandIds::kCreateJointKind2, "joint 2"},
        {commandIds::kCreateJointKind3, "joint 3"},
        {commandIds::kCreateJointKind4, "joint 4"},
        {commandIds::kCreateCamera, "camera"},
        {commandIds::kCreateKey, "key"},
        {commandIds::kResetPose, "reset pose"},
        {commandIds::kUseDefaultGround, "default ground"},
        {commandIds::kSelectionOperationA, "selection edit A"},
        {commandIds::kSelectionOperationB, "selection edit B"},
        {commandIds::kEditDisabledCollisionPairs, "disabled pairs"},
    };
    // The frame is set again in every round so that the spans don't depend on what an earlier
    // command did to it.
    for (const Case& c : cases) {
        scene->journal.clear();
        scene->currentFrame = 10;
        frame->OnCommand(c.id);
        // The fluid rows expect a single entry because fluid objects are visible here; were they
        // hidden, a "show 2" would follow the creation.
        EXPECT_EQ(scene->journal, std::vector<std::string>{c.call}) << c.id;
    }
    // Checked once after the loop, so it covers the whole table: none of these commands may have
    // asked the user anything.
    EXPECT_TRUE(questions.empty());
}

// These ids must still be accepted, with run() returning true, although they leave no trace in the
// scene.
TEST_F(CreateDisplayTest, TheIdleJointCommandsDoNothing)
{
    // The journal is not cleared between rounds, since it has to stay empty throughout.
    for (int id : {commandIds::kIdleJointCommand1, commandIds::kIdleJointCommand2, commandIds::kIdleJointCommand3}) {
        EXPECT_TRUE(run(id)) << id;
        EXPECT_TRUE(scene->journal.empty()) << id;
    }
}

// A QXException of a creation, guarded or not, is shown once, in a plain
// box of the program's title, and nothing the mode did is undone.
TEST_F(CreateDisplayTest, TheGuardShowsTheExceptionTextOnce)
{
    // The call selects where the scene fails, and the message is the exception text it fails with.
    struct Case {
        int id;
        std::string call;
        std::string message;
    };
    // The texts are handed to the scene and expected back unchanged, so the test checks that the
    // text is passed on and not how the program words it. The event row spans 0..60 because this
    // test leaves the current frame at 0, and the behaviour event adds 60 to it.
    const Case cases[] = {
        {commandIds::kCreateCollisionBox, "collision box child", "Exceeded Maximum Number of Collision Surfaces."},
        {commandIds::kCreateCamera, "camera", "Exceeded Maximum Number of Custom Cameras."},
        {commandIds::kCreateMassSphere, "mass sphere", "Exceeded maximum mumber of allowed mass objects."},
        {commandIds::kCreateKey, "key", "no key"},
        {commandIds::kCreateBehaviourEvent, "event 2 0..60 row 0", "no behaviour"},
    };
    for (const Case& c : cases) {
        std::vector<platform::ui::MessageRequest> shown;
        // The hook records the request and answers it at once, so the command goes on without a
        // user.
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            shown.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
        scene->journal.clear();
        // The failing call is matched by its journal text, so it must be spelled exactly as the
        // scene would write it, span included.
        scene->failingCall = c.call;
        scene->failure = c.message;
        frame->OnCommand(c.id);
        // Stops the test here on any other count, because the next lines read the first element.
        ASSERT_EQ(shown.size(), 1u) << c.id;
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].buttons, platform::ui::MessageButtons::Ok);
        // The call is journaled even though it failed. A second entry would mean that the command
        // tried to undo it or carried on after the exception.
        EXPECT_EQ(scene->journal, std::vector<std::string>{c.call});
    }
}

// A new fluid object is never hidden; visible fluid objects stay visible.
TEST_F(CreateDisplayTest, FluidCreationMakesFluidObjectsVisible)
{
    // The count is compared with its value before the command, as the node view may have been
    // refreshed earlier.
    const int refreshesBefore = frame->panes().getNodeView()->getRefreshCount();
    scene->hiddenTypes[DisplayTypes::FluidObjects] = true;
    run(commandIds::kCreateFluidSphere);
    // The object is created first and its type shown afterwards, which costs one node view
    // refresh.
    EXPECT_EQ(scene->journal, (std::vector<std::string>{"fluid sphere child", "show 2"}));
    EXPECT_TRUE(scene->isRenderableTypeVisible(DisplayTypes::FluidObjects));
    EXPECT_EQ(frame->panes().getNodeView()->getRefreshCount(), refreshesBefore + 1);

    // The type is visible by now, so the second creation must not send another "show 2".
    scene->journal.clear();
    run(commandIds::kCreateFluidBox);
    EXPECT_EQ(scene->journal, std::vector<std::string>{"fluid box child"});
    EXPECT_TRUE(scene->isRenderableTypeVisible(DisplayTypes::FluidObjects));
}

// The warning depends on the result of the mirror call: the scene is asked first, and the user is
// told only when it reports failure.
TEST_F(CreateDisplayTest, MirrorTellsWhenThereIsNoCharacter)
{
    services->documentKind = OrvActionDoc::kCharacterDocument;
    // The order matters: the index is the operation number expected in the journal, so left to
    // right is "mirror 0" and selected right to left is "mirror 3".
    const int mirrors[] = {commandIds::kMirrorLeftToRight, commandIds::kMirrorRightToLeft, commandIds::kMirrorSelectedLeftToRight,
                           commandIds::kMirrorSelectedRightToLeft};
    for (int operation = 0; operation < 4; ++operation) {
        for (bool succeeds : {true, false}) {
            std::vector<platform::ui::MessageRequest> shown;
            platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
                shown.push_back(request);
                return platform::ui::MessageAnswer::Ok;
            });
            scene->journal.clear();
            scene->mirrorSucceeds = succeeds;
            // The command counts as handled whether or not the mirroring worked.
            EXPECT_TRUE(run(mirrors[operation]));
            EXPECT_EQ(scene->journal, std::vector<std::string>{"mirror " + std::to_string(operation)});
            if (succeeds) {
                EXPECT_TRUE(shown.empty());
                continue;
            }
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Please select the character to be mirrored.");
            EXPECT_EQ(shown[0].icon, platform::ui::MessageIcon::Warning);
            EXPECT_EQ(shown[0].buttons, platform::ui::MessageButtons::Ok);
        }
    }
}

// Strobing starts enabled, so the first run passes off and the second passes on. A command that
// sent a fixed value would give the same entry twice.
TEST_F(CreateDisplayTest, ToggleStrobingInvertsTheEnabledFlag)
{
    run(commandIds::kToggleStrobing);
    run(commandIds::kToggleStrobing);
    EXPECT_EQ(scene->journal, (std::vector<std::string>{"strobing off", "strobing on"}));
}

// Each preset from the opposite state: the wireframe flag first, then the
// types in the preset's order.
TEST_F(CreateDisplayTest, PresetsShowAndHideInTheirOrder)
{
    // The wireframe member is the flag's value after the preset, and the toggles are the
    // visibility calls in the order they must arrive.
    struct Case {
        int id;
        bool wireframe;
        std::vector<std::string> toggles;
    };
    // The numbers are the renderable types: 0 mass, 1 collision, 2 fluid, 4 joints, 5 graphical
    // and 12 bones. All rows but the last name the six types; the character document preset leaves
    // out 2.
    const Case cases[] = {
        {commandIds::kShadedView, false, {"show 0", "show 1", "show 5", "hide 2", "hide 4", "hide 12"}},
        {commandIds::kSkeletalView, false, {"hide 0", "hide 1", "hide 5", "hide 2", "show 4", "show 12"}},
        {commandIds::kWireframeView, true, {"show 0", "show 1", "show 5", "show 4", "show 12", "hide 2"}},
        {commandIds::kMassWithSkeletonView, false, {"show 0", "show 4", "show 12", "hide 1", "hide 2", "hide 5"}},
        {commandIds::kCollisionWithSkeletonView, false, {"show 1", "show 4", "show 12", "hide 0", "hide 2", "hide 5"}},
        {commandIds::kFluidWithSkeletonView, false, {"show 2", "show 4", "show 12", "hide 0", "hide 1", "hide 5"}},
        {commandIds::kCharacterDocumentView, false, {"hide 0", "hide 1", "show 4", "show 12", "show 5"}},
    };
    services->documentKind = OrvActionDoc::kCharacterDocument;
    for (const Case& c : cases) {
        // Everything the preset shows is hidden and the rest shown.
        std::vector<int> opposite;
        // A type goes into the opposite set unless the preset shows it. For the shaded view, which
        // shows 0, 1 and 5, that makes 2, 4 and 12 visible, so all six types have to change. For
        // the character document preset type 2 is made visible too, and the journal then proves
        // that it is left alone.
        for (int type : kPresetTypes)
            if (std::find(c.toggles.begin(), c.toggles.end(), "show " + std::to_string(type)) == c.toggles.end())
                opposite.push_back(type);
        scene->showOnly(opposite, kPresetTypes);
        // Starting from the inverse flag forces a wireframe toggle in every row, so the expected
        // journal can open with it unconditionally.
        scene->wireframe = !c.wireframe;
        scene->journal.clear();
        const int refreshesBefore = frame->panes().getNodeView()->getRefreshCount();
        EXPECT_TRUE(run(c.id)) << c.id;
        std::vector<std::string> expected{"toggle wireframe"};
        expected.insert(expected.end(), c.toggles.begin(), c.toggles.end());
        EXPECT_EQ(scene->journal, expected) << c.id;
        EXPECT_EQ(scene->wireframe, c.wireframe) << c.id;
        // The node view is refreshed once per changed type: six times for the shaded view, five
        // for the character document preset. The wireframe toggle adds none.
        EXPECT_EQ(frame->panes().getNodeView()->getRefreshCount(), refreshesBefore + static_cast<int>(c.toggles.size()));
    }
}

// Presets compare the wanted state with the current one and call the scene only where they differ.
// The first run brings the scene into the shaded state, so the second finds nothing to change, the
// wireframe flag included.
TEST_F(CreateDisplayTest, APresetAppliedTwiceChangesNothingTheSecondTime)
{
    run(commandIds::kShadedView);
    scene->journal.clear();
    run(commandIds::kShadedView);
    EXPECT_TRUE(scene->journal.empty());
}

// The 33230 preset leaves fluid objects as they are; without a view the
// wireframe step is skipped.
TEST_F(CreateDisplayTest, TheCharacterPresetKeepsFluidObjectsAndNeedsNoView)
{
    services->documentKind = OrvActionDoc::kCharacterDocument;
    scene->viewPresent = false;
    // The preset wants wireframe off, so with a view present it would toggle this flag. It staying
    // true shows that the step was skipped.
    scene->wireframe = true;
    // Hidden here, while the test of all presets starts with fluid objects visible; together they
    // show that the preset changes neither state.
    scene->hiddenTypes[DisplayTypes::FluidObjects] = true;
    run(commandIds::kCharacterDocumentView);
    EXPECT_TRUE(scene->wireframe);
    EXPECT_FALSE(scene->isRenderableTypeVisible(DisplayTypes::FluidObjects));
    // Counts the one entry instead of comparing the whole journal, since show and hide calls are
    // still allowed without a view.
    EXPECT_EQ(std::count(scene->journal.begin(), scene->journal.end(), "toggle wireframe"), 0);
}

TEST_F(CreateDisplayTest, ToggleDisplayModeAppliesShadedFromSkeletonOnlyAndSkeletalOtherwise)
{
    struct Case {
        const char* state;
        std::vector<int> shown;
        bool skeletonOnly;
    };
    // Skeleton only means that joints and bones are both visible and nothing else of the preset
    // types is. Adding fluid objects breaks it, and so does showing bones without joints.
    const Case cases[] = {
        {"skeleton only", {DisplayTypes::Joints, DisplayTypes::Bones}, true},
        {"shaded", {DisplayTypes::MassObjects, DisplayTypes::CollisionObjects, DisplayTypes::GraphicalObjects}, false},
        {"everything", kPresetTypes, false},
        {"nothing", {}, false},
        {"skeleton and fluid", {DisplayTypes::Joints, DisplayTypes::Bones, DisplayTypes::FluidObjects}, false},
        {"bones without joints", {DisplayTypes::Bones}, false},
    };
    for (const Case& c : cases) {
        scene->showOnly(c.shown, kPresetTypes);
        EXPECT_EQ(frame->commands().createDisplay().isSkeletonOnlyDisplay(), c.skeletonOnly) << c.state;
        run(commandIds::kToggleDisplayMode);
        // From skeleton only the toggle must bring back the shaded types; from any other row, even
        // with nothing shown, it must end in skeleton only. A second toggle therefore leads from
        // there to the shaded view.
        if (c.skeletonOnly) {
            for (int type : {DisplayTypes::MassObjects, DisplayTypes::CollisionObjects, DisplayTypes::GraphicalObjects})
                EXPECT_TRUE(scene->isRenderableTypeVisible(type)) << c.state;
            EXPECT_FALSE(frame->commands().createDisplay().isSkeletonOnlyDisplay()) << c.state;
        } else {
            EXPECT_TRUE(frame->commands().createDisplay().isSkeletonOnlyDisplay()) << c.state;
        }
    }
}

TEST_F(CreateDisplayTest, VisibilityCommandsInvertOneTypeEach)
{
    struct Case {
        int id;
        int type;
    };
    // Besides the six preset types this covers 7 markers, 9 events, 10 joint limits and 11
    // character cubes. No type appears twice, and all start visible, so each command is expected
    // to hide its type.
    const Case cases[] = {{commandIds::kShowMassObjects, 0},      {commandIds::kShowCollisionObjects, 1}, {commandIds::kShowFluidObjects, 2},
                          {commandIds::kShowGraphicalObjects, 5}, {commandIds::kShowBones, 12},           {commandIds::kShowJoints, 4},
                          {commandIds::kShowJointLimits, 10},     {commandIds::kShowCharacterCubes, 11},  {commandIds::kShowMarkers, 7},
                          {commandIds::kShowEvents, 9}};
    for (const Case& c : cases) {
        scene->journal.clear();
        run(c.id);
        EXPECT_EQ(scene->journal, std::vector<std::string>{"hide " + std::to_string(c.type)}) << c.id;
        EXPECT_FALSE(scene->isRenderableTypeVisible(c.type)) << c.id;
    }
}

// Four commands leave five entries. The journal is not cleared in between, so the order across the
// commands is checked as well.
TEST_F(CreateDisplayTest, ViewCommandsReachTheViewAndTheEngine)
{
    run(commandIds::kApplyRenderableVisibility);
    run(commandIds::kToggleGrid);
    run(commandIds::kToggleCameraTracking);
    run(commandIds::kClearSelectionShowProperties);
    EXPECT_EQ(scene->journal, (std::vector<std::string>{"apply visibility", "redraw", "toggle grid",
                                                        "toggle camera tracking", "deselect all"}));
}

TEST_F(CreateDisplayTest, TheNodeViewIsRefreshedEachTimeItIsShown)
{
    platform::ui::DockLayout& layout = *frame->panes().getDockLayout();
    platform::ui::DockPane& pane = *frame->panes().getNodeView()->pane();
    // Hides the pane first so that the first toggle in the loop is sure to show it.
    layout.showPane(pane, false, false);
    int refreshes = frame->panes().getNodeView()->getRefreshCount();
    for (int round = 0; round < 2; ++round) {
        run(commandIds::kToggleNodeView);
        EXPECT_TRUE(layout.paneShown(pane));
        // The increment raises the expected count for good, so the check after hiding compares
        // with the new value. Starting from n, the counts run n+1, n+1, n+2, n+2: showing
        // refreshes, hiding does not.
        EXPECT_EQ(frame->panes().getNodeView()->getRefreshCount(), ++refreshes);
        run(commandIds::kToggleNodeView);
        EXPECT_FALSE(layout.paneShown(pane));
        EXPECT_EQ(frame->panes().getNodeView()->getRefreshCount(), refreshes);
    }
}

TEST_F(CreateDisplayTest, PaneCommandsToggleTheirPanes)
{
    platform::ui::DockLayout& layout = *frame->panes().getDockLayout();
    const int paneCommands[] = {commandIds::kToggleOutput,      commandIds::kTogglePropertyEditor,        commandIds::kToggleMainToolbar,
                                commandIds::kToggleNodeView,    commandIds::kToggleMotionTransferEditor, commandIds::kToggleSceneNotes};
    // The starting state of a pane doesn't matter: the first run must flip its check mark and the
    // second must restore it, which also leaves the pane as it was for the next round.
    for (int id : paneCommands) {
        const bool before = frame->getCommandState(id).checked;
        run(id);
        EXPECT_NE(frame->getCommandState(id).checked, before) << id;
        run(id);
        EXPECT_EQ(frame->getCommandState(id).checked, before) << id;
    }
    // The property editor is shown, never hidden, by the selection command.
    layout.showPane(*frame->panes().getPropertyViewFrame()->pane(), false, false);
    // Run twice on purpose: a command that toggled the pane would show it and then hide it again.
    run(commandIds::kClearSelectionShowProperties);
    run(commandIds::kClearSelectionShowProperties);
    EXPECT_TRUE(layout.paneShown(*frame->panes().getPropertyViewFrame()->pane()));
}

} // namespace
