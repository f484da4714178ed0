/*
 * Exercises the posing side of ToolEngine: pinning and dragging bodies of a figure, rebuilding the
 * rig of magnets that holds them, and playing moves through it. Most tests run over a recording
 * physics backend, which keeps the calls made to it but does no dynamics, so they check requests,
 * handles and saved poses. The two PoseOnOde tests simulate for real and check where the bodies
 * end up. The usual order is poseToolActivated, picks for pins and drags, rebuildPoseRig, then
 * moves between beginPoseEdit and endPoseEdit, and poseToolDeactivated last. Scenes come from
 * small .kps fixtures, and EventPosing adds a desired-pose event that the engine takes over from
 * the scene's own pose.
 */
#include "tools/tests/PoseToolTestSupport.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/math/Vector4.h"
#include "events/poses/DesiredPoseEventData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/sim/Relationship.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/tree/RuntimeBody.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/Translation.h"
#include "platform/ui/keys/MouseKeyFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::physics::Op;
using posetest::PoseEngineScene;
using testsupport::nearMatrix;
using testsupport::translation;

namespace {

// A pin is picked with the right button: no left bit, one object a pick.
constexpr int kPinPick = 0;
// Picks meant for dragging carry the left bit, in contrast to kPinPick.
constexpr int kDragPick = platform::ui::MouseKeyFlags::kLeft;
// For poses that are only computed or restored, never simulated, so just float rounding has to fit
// in it.
constexpr float kPoseTolerance = 1e-4f;
// The ODE drag: four pulls to the side.
constexpr int kOdeMoves = 4;
// Over kOdeMoves pulls this asks for 4 * 0.05 = 0.2 in all.
constexpr float kOdeStep = 0.05f;
// Looser than kPoseTolerance because a solver holds joints and pins only approximately.
constexpr float kOdeJointTolerance = 1e-2f;
// The fixtures' gravity.
constexpr float kSceneGravityY = -9.8f;

// Keeps the order of the calls, so front() is the earliest and back() the one still in force. The
// arguments are copied, which lets a test clear the recording and go on using them.
std::vector<std::vector<double>> recordedArgumentsOf(platform::physics::RecordingBackend& backend, Op op)
{
    std::vector<std::vector<double>> found;
    for (const platform::physics::RecordedCall& call : backend.calls())
        if (call.op == op)
            found.push_back(call.args);
    return found;
}

// Counts since the last clear of the recording, so a test clears it just before the action it
// measures.
int recordedCountOf(platform::physics::RecordingBackend& backend, Op op)
{
    return static_cast<int>(recordedArgumentsOf(backend, op).size());
}

// Matrices here hold the translation in row 3, as the row-vector convention has it, not in column
// 3.
QX::Vector3 posePositionOf(const QX::Matrix4& matrix)
{
    return QX::Vector3(matrix(3, 0), matrix(3, 1), matrix(3, 2));
}

// Gives the place the physics body has, not the scene's current transform. It is a reference, so a
// test that needs the place from before a drag copies it into a matrix first.
const QX::Matrix4& poseKitPlace(QXData::MetaBodyData& body)
{
    return body.getInertialBody()->getRuntimeBody()->getTransform();
}

// The world place the magnet pulls its body toward. It can differ from where the body is, and on
// the recording backend it does after every move.
QX::Matrix4 poseMagnetTarget(BodyHoldMagnet& handle)
{
    QX::Matrix4 target;
    handle.getMagnet()->computeWorldTransform(target);
    return target;
}

// Keeps the engine's order, so comparing the result with a list also checks the order of the
// joints.
std::vector<std::string> poseNamesOf(const std::vector<QXData::RelationshipData*>& joints)
{
    std::vector<std::string> names;
    for (QXData::RelationshipData* joint : joints)
        names.push_back(joint->getName());
    return names;
}

// The same for handles, which are named after the body they hold.
std::vector<std::string> poseNamesOf(const PoseToolEngine::Handles& handles)
{
    std::vector<std::string> names;
    for (const auto& handle : handles)
        names.push_back(handle->getBodyName());
    return names;
}

// Sorted, so the order of picking does not matter; the expected lists must therefore be
// alphabetical, as in {"Lower", "Upper"}.
std::vector<std::string> pinnedNames(PoseToolEngine& pose)
{
    std::vector<std::string> names;
    for (ObjectNode* node : pose.getPinSelection().getSelectedObjectNodes())
        names.push_back(node->getName());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts every time the channels' refresh target is told.
class PoseChannelsTarget : public BaseEventDispatcher {
public:
    // Both ways of being told add to one count, since the test asks only whether the target heard
    // anything, not by which call.
    void dispatch(int) override { ++told; }
    void notify() override { ++told; }
    int told = 0;
};

// The recording is declared before the scene because members are built in order and destroyed in
// reverse: the backend is in place when the scene is loaded and still there while the scene goes.
// The two references point into the scene and share its lifetime.
struct PoseOnRecording : ::testing::Test {
    platform::physics::ScopedRecordingBackend recording;
    PoseEngineScene scene{"arm.kps"};
    PoseToolEngine& pose = scene.pose();
    ToolEngine& tools = *scene.tools;
};

// A body can be pinned or dragged in the selection and still get no handle. Tag appears among the
// pinned names, yet only Upper has a pin handle, and dragging Tag alone leaves the drag handles
// empty.
TEST_F(PoseOnRecording, OnlyBodiesWithAnInertialBodyGetHandles)
{
    tools.poseToolActivated();
    tools.pickPoseObjects(scene.picks("Arm", {"Upper"}), kPinPick);
    // The control flag adds Tag to the pins; a plain pick would have replaced Upper.
    tools.pickPoseObjects(scene.picks("Arm", {"Tag"}), platform::ui::MouseKeyFlags::kControl);
    tools.changePoseSelection(scene.picks("Arm", {"Tag"}), kDragPick);
    tools.rebuildPoseRig();
    EXPECT_EQ((std::vector<std::string>{"Tag", "Upper"}), pinnedNames(pose));
    EXPECT_EQ(std::vector<std::string>{"Upper"}, poseNamesOf(pose.getPinHandles()));
    EXPECT_TRUE(pose.getDragHandles().empty());
    tools.poseToolDeactivated();
}

// With a pin but no dragged part, both kinds of move must return without stepping the world or
// shifting any transform.
TEST_F(PoseOnRecording, ADragWithOnlyPinnedPartsMovesNothing)
{
    tools.poseToolActivated();
    tools.pickPoseObjects(scene.picks("Arm", {"Upper"}), kPinPick);
    tools.rebuildPoseRig();
    // A copy, since getCurrentTMRef() hands out the live matrix and a reference would compare
    // equal to itself.
    const QX::Matrix4 before = scene.body("Arm", "Lower").getCurrentTMRef();
    // Drops what activation and the rig build recorded, so a count of zero world steps speaks for
    // the moves alone.
    recording->clear();
    tools.beginPoseEdit();
    tools.translatePose(QX::Vector3(0.0f, -0.2f, 0.0f));
    tools.rotatePose(QX::Vector3(0.0f, 0.0f, 1.0f), QX::Vector3(0.0f, 1.5f, 0.0f), 0.5f);
    tools.endPoseEdit();
    EXPECT_TRUE(tools.isPoseSelectionEmpty());
    EXPECT_EQ(0, recordedCountOf(recording.backend(), Op::WorldStep));
    EXPECT_TRUE(nearMatrix(scene.body("Arm", "Lower").getCurrentTMRef(), before, kPoseTolerance));
    tools.poseToolDeactivated();
}

// Each move must set the handle's hold level, put the magnet's target at the moved place and step
// the world kSettleSteps times. The drag handles are asserted to hold exactly Lower first, since
// front() on an empty list would be undefined.
TEST_F(PoseOnRecording, EachMoveStepsTheKitFifteenTimesPullingTheDragHandle)
{
    tools.poseToolActivated();
    tools.pickPoseObjects(scene.picks("Arm", {"Upper"}), kPinPick);
    tools.changePoseSelection(scene.picks("Arm", {"Lower"}), kDragPick);
    tools.rebuildPoseRig();
    ASSERT_EQ(std::vector<std::string>{"Lower"}, poseNamesOf(pose.getDragHandles()));
    BodyHoldMagnet& handle = *pose.getDragHandles().front();
    QXData::MetaBodyData& lower = scene.body("Arm", "Lower");
    const QX::Vector3 delta(0.1f, -0.2f, 0.05f);
    const QX::Vector3 axis(0.0f, 0.0f, 1.0f);
    const QX::Vector3 centre(0.0f, 1.25f, 0.0f);
    constexpr float kAngle = 0.3f;
    // One kind of move: the hold level it should leave on the handle, the call that makes it, and
    // the same motion worked out by hand from the body's place.
    struct Move {
        const char* what;
        int level;
        std::function<void()> drag;
        std::function<QX::Matrix4(QX::Matrix4)> target;
    };
    const Move moves[] = {
        {"translatePose", PoseToolEngine::kMoveHoldLevel, [&] { tools.translatePose(delta); },
         [&](QX::Matrix4 place) {
             // The delta is added to the translation row in world axes, leaving the rotation as it
             // was.
             for (int axisIndex = 0; axisIndex < 3; ++axisIndex)
                 place(3, axisIndex) += delta[axisIndex];
             return place;
         }},
        {"rotatePose", PoseToolEngine::kTurnHoldLevel, [&] { tools.rotatePose(axis, centre, kAngle); },
         [&](QX::Matrix4 place) {
             // The axis has w = 0, being a direction, and the centre has w = 1, being a point.
             place.rotateAbout(QX::Vector4(axis[0], axis[1], axis[2], 0.0f),
                               QX::Vector4(centre[0], centre[1], centre[2], 1.0f), kAngle);
             return place;
         }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        // Cleared for each move, so the count below is that of one move and not the sum of both.
        recording->clear();
        // The recording kit does no dynamics: the body stays where it is.
        const QX::Matrix4 expected = move.target(poseKitPlace(lower));
        move.drag();
        EXPECT_EQ(PoseToolEngine::kSettleSteps, recordedCountOf(recording.backend(), Op::WorldStep));
        EXPECT_EQ(move.level, handle.getLevel());
        EXPECT_TRUE(nearMatrix(poseMagnetTarget(handle), expected, kPoseTolerance));
    }
    // The handle frames, in the world: the dragged body's place, and the
    // dragged joint's (a skeletal joint, not a null one), whose own
    // transform is kept in its parent's frame; world axes while local
    // coordinates are off.
    FrameBufferIterator* cursor = &scene.world().getSimulationCursor();
    // The places are worked out after both moves, and the anonymous struct pairs each with the
    // tool kind that should report it: moving goes by the body, turning by the joint.
    const struct {
        int kind;
        QX::Matrix4 place;
    } frames[] = {{ToolEngine::kPoseMoveToolKind, lower.getWorldTM(cursor)},
                  {ToolEngine::kPoseRotateToolKind, scene.joint("Arm", "Elbow").getWorldTM(cursor)}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.kind);
        // Only the position is kept, which gives a frame with unturned axes.
        QX::Matrix4 expected = translation(frame.place(3, 0), frame.place(3, 1), frame.place(3, 2));
        EXPECT_TRUE(nearMatrix(tools.getToolMatrix(frame.kind), expected, kPoseTolerance));
    }
    tools.poseToolDeactivated();
}

// Each case activates and deactivates the tool and reads the recorded gravity and contact calls on
// both sides. The scene's gravity must be back after posing even when it was zero meanwhile.
TEST_F(PoseOnRecording, GravityAndFrictionGoOffAndBackAsTheOptionsSay)
{
    struct Case {
        const char* what;
        bool gravity;
        bool friction;
    };
    const Case cases[] = {{"the defaults: both off", false, false},
                          {"an event with gravity on", true, false},
                          {"an event with friction on", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QXData::DesiredPoseEventData event("posed", 1, 10, QXData::DesiredPoseEventData::kDefaultPriority);
        event.setCharacter(&scene.character("Arm"));
        event.getPoseToolOptions().gravity = c.gravity;
        event.getPoseToolOptions().friction = c.friction;
        // The case with both options off passes no event at all, so it checks the engine's default
        // options rather than an event that happens to have them off.
        const bool fromEvent = c.gravity || c.friction;
        tools.editEventPose(fromEvent ? &event : nullptr);
        // Leaves only what activation does in the recording.
        recording->clear();
        tools.poseToolActivated();
        EXPECT_EQ(c.gravity, pose.getOptions().gravity);
        // Collision is on in every case.
        EXPECT_EQ(PoseToolEngine::kPosingWithCollisionMode, scene.character("Arm").getInteractionMode());
        // Gravity is checked by its last call, back(), because activation may set it more than
        // once and the last one holds while posing. Argument 1 is the vertical component.
        const auto gravityCalls = recordedArgumentsOf(recording.backend(), Op::WorldGravity);
        ASSERT_FALSE(gravityCalls.empty());
        EXPECT_FLOAT_EQ(c.gravity ? kSceneGravityY : 0.0f, static_cast<float>(gravityCalls.back().at(1)))
            << "while posing";
        // Taken out before the clear below, and compared only once the calls of deactivation are
        // known.
        const auto frictionCalls = recordedArgumentsOf(recording.backend(), Op::ContactType);
        recording->clear();
        tools.poseToolDeactivated();
        // After deactivation the first call, front(), is the one examined: it has to carry the
        // restored value at once.
        const auto restoredGravity = recordedArgumentsOf(recording.backend(), Op::WorldGravity);
        const auto restoredFriction = recordedArgumentsOf(recording.backend(), Op::ContactType);
        EXPECT_EQ(PoseToolEngine::kEditingInteractionMode, scene.character("Arm").getInteractionMode());
        ASSERT_FALSE(restoredGravity.empty());
        EXPECT_FLOAT_EQ(kSceneGravityY, static_cast<float>(restoredGravity.front().at(1))) << "after posing";
        // Friction has no fixed expected number. With friction on, the contact type while posing
        // equals the one set after it; with friction off the two must differ.
        ASSERT_FALSE(restoredFriction.empty());
        ASSERT_FALSE(frictionCalls.empty());
        // The contact type is the call's last number.
        EXPECT_EQ(c.friction, frictionCalls.back().back() == restoredFriction.front().back());
        // The event lives only for this pass of the loop, so the engine has to let go of it before
        // it is destroyed.
        tools.editEventPose(nullptr);
    }
}

// A plain pick replaces the pins, unless it names exactly the pinned body, which empties them. A
// control pick toggles one body and keeps the others.
TEST_F(PoseOnRecording, PickingTheSamePinsAgainUnpinsThem)
{
    struct Pick {
        std::string body;
        int flags;
        std::vector<std::string> pinned;
    };
    // The steps build on each other: Upper on, off, on again; control adds Lower, then takes Upper
    // away, leaving Lower; the last plain pick replaces Lower with Upper. Reordering them changes
    // the expected pins.
    const Pick steps[] = {
        {"Upper", kPinPick, {"Upper"}},
        {"Upper", kPinPick, {}},
        {"Upper", kPinPick, {"Upper"}},
        {"Lower", platform::ui::MouseKeyFlags::kControl, {"Lower", "Upper"}},
        {"Upper", platform::ui::MouseKeyFlags::kControl, {"Lower"}},
        {"Upper", kPinPick, {"Upper"}},
    };
    for (const Pick& step : steps) {
        SCOPED_TRACE(step.body + " with flags " + std::to_string(step.flags));
        tools.pickPoseObjects(scene.picks("Arm", {step.body}), step.flags);
        EXPECT_EQ(step.pinned, pinnedNames(pose));
    }
    // Each pick is an undoable step.
    scene.history.undo();
    // Undoing the last pick returns to the pins before it, Lower alone, and not to an empty
    // selection.
    EXPECT_EQ(std::vector<std::string>{"Lower"}, pinnedNames(pose));
}

// The drag and root joint lists must pass over RPRO joints. Dragging Hand alone gives no drag
// joint, while dragging Lower gives Elbow. The root joint depends on the pins: "root" with nothing
// pinned, Elbow when Upper is pinned above a dragged Lower, none when the pinned Lower is followed
// by Hand.
TEST_F(PoseOnRecording, RPROJointsNeverBecomeDraggedOrRootJoints)
{
    struct Case {
        const char* what;
        std::vector<std::string> pins;
        std::vector<std::string> dragged;
        std::vector<std::string> dragJoints;
        std::vector<std::string> rootJoints;
    };
    const Case cases[] = {
        {"the hand alone", {}, {"Hand"}, {}, {"root"}},
        {"the hand with its forearm", {}, {"Lower", "Hand"}, {"Elbow"}, {"root"}},
        {"the hand below a pinned forearm", {"Lower"}, {"Hand"}, {}, {}},
        {"the forearm below a pinned upper arm", {"Upper"}, {"Lower"}, {"Elbow"}, {"Elbow"}},
    };
    tools.poseToolActivated();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tool stays active through all cases, so each one starts by dropping the selection of
        // the case before.
        tools.clearSelection();
        tools.pickPoseObjects(scene.picks("Arm", c.pins), platform::ui::MouseKeyFlags::kLeft);
        if (c.pins.empty())
            pose.getPinSelection().clear();
        // The rig is rebuilt only after both pins and dragged parts are set, because the joint
        // lists are read from that rebuild.
        tools.changePoseSelection(scene.picks("Arm", c.dragged), kDragPick);
        tools.rebuildPoseRig();
        EXPECT_EQ(c.dragJoints, poseNamesOf(pose.getDragJoints()));
        EXPECT_EQ(c.rootJoints, poseNamesOf(pose.getRootJoints()));
        // Checks the type itself as well, so the rule holds even if the expected names in the
        // table were changed.
        for (const auto* joints : {&pose.getDragJoints(), &pose.getRootJoints()})
            for (QXData::RelationshipData* joint : *joints)
                EXPECT_EQ(nullptr, dynamic_cast<QXData::RPROJointData*>(joint)) << joint->getName();
    }
    tools.poseToolDeactivated();
}

// One undo must take back the pose edit, and also tell the channels when frames were recorded
// beyond the current one: with three frames that is so at frame 2, but not at frame 3, the last.
TEST_F(PoseOnRecording, ADragInMidBufferUndoesPoseAndChannelsInOneStep)
{
    struct Case {
        const char* what;
        int frame;
        bool channelsRecorded;
    };
    const Case cases[] = {{"mid-buffer", 2, true}, {"on the last frame", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.recordFrames(3, c.frame);
        PoseChannelsTarget channelsTarget;
        tools.setSelectionRefreshTarget(&channelsTarget);
        tools.poseToolActivated();
        tools.changePoseSelection(scene.picks("Arm", {"Lower"}), kDragPick);
        // Picking is undoable too, so the history is emptied to leave the pose edit as its only
        // step.
        scene.history.clear();
        QX::Matrix4& elbow = scene.joint("Arm", "Elbow").getCurrentTMRef();
        // Copied before the edit; elbow above is a live reference and will change.
        const QX::Matrix4 before = elbow;
        tools.beginPoseEdit();
        // Written straight into the joint in place of a drag. It has to fall between begin and
        // end, which bracket what the undo step covers.
        elbow = translation(0.3f, 1.0f, 0.2f);
        tools.endPoseEdit();
        ASSERT_EQ(1, scene.history.getNumUndo());
        EXPECT_EQ(std::vector<std::string>{"Edit Pose"}, scene.history.getUndoDescriptions());
        // Counts from the edit itself do not matter; only what the undo sends is checked.
        channelsTarget.told = 0;
        scene.history.undo();
        EXPECT_TRUE(nearMatrix(scene.joint("Arm", "Elbow").getCurrentTMRef(), before, kPoseTolerance));
        EXPECT_EQ(c.channelsRecorded, channelsTarget.told > 0);
        tools.poseToolDeactivated();
        // The target is a local of this pass, so the engine must forget it before it goes out of
        // scope.
        tools.setSelectionRefreshTarget(nullptr);
    }
}

// Handles are keyed by body name alone, so Upper of Arm and Upper of Twin collide. The first
// handle remains after the exception, which shows that the rebuild stops partway and does not roll
// back.
TEST(PoseHandles, ASecondHandleOfTheSameNameIsRefused)
{
    // Declared ahead of the scene for the same reason as in PoseOnRecording.
    platform::physics::ScopedRecordingBackend recording;
    PoseEngineScene scene("twins.kps");
    ToolEngine& tools = *scene.tools;
    tools.poseToolActivated();
    tools.pickPoseObjects(scene.picks("Arm", {"Upper"}), kPinPick);
    tools.pickPoseObjects(scene.picks("Twin", {"Upper"}), platform::ui::MouseKeyFlags::kControl);
    EXPECT_EQ("PoseMagnet with the name 'Upper' already exists.",
              testsupport::messageOf<DuplicateNameException>([&] { tools.rebuildPoseRig(); }));
    EXPECT_EQ(std::vector<std::string>{"Upper"}, poseNamesOf(scene.pose().getPinHandles()));
    tools.poseToolDeactivated();
}

// An event posing the Arm's elbow (and, for some cases, its root) away
// from where the scene has it.
struct EventPosing : PoseOnRecording {
    // The matrices and events are declared further down but are already initialised here, since a
    // constructor's body runs after all member initialisers. The other event gets a character but
    // no relationships, so it poses nothing itself.
    EventPosing()
    {
        event.setCharacter(&scene.character("Arm"));
        event.getPose().addRelationship("Elbow", kEventElbow);
        event.getPose().addRelationship("root", kEventRoot);
        other.setCharacter(&scene.character("Arm"));
    }

    // Live references into the scene: tests copy them when they want a value to compare with
    // later.
    QX::Matrix4& elbow() { return scene.joint("Arm", "Elbow").getCurrentTMRef(); }
    QX::Matrix4& root() { return scene.joint("Arm", "root").getCurrentTMRef(); }

    // The two places differ clearly from the scene's, so a pose that was not applied cannot pass
    // by coincidence.
    const QX::Matrix4 kEventElbow = translation(0.4f, 1.1f, 0.0f);
    const QX::Matrix4 kEventRoot = translation(2.0f, 3.0f, 4.0f);
    QXData::DesiredPoseEventData event{"posed", 1, 10, QXData::DesiredPoseEventData::kDefaultPriority};
    QXData::DesiredPoseEventData other{"other", 1, 10, QXData::DesiredPoseEventData::kDefaultPriority};
};

// Activation applies the event's elbow; handing over a different event must first bring back the
// scene's elbow. As the second event sets no elbow of its own, any remainder of the first would
// show.
TEST_F(EventPosing, AnotherEventBringsBackThePosesSavedForThePreviousOne)
{
    const QX::Matrix4 sceneElbow = elbow();
    tools.editEventPose(&event);
    tools.poseToolActivated();
    EXPECT_TRUE(nearMatrix(elbow(), kEventElbow, kPoseTolerance));
    tools.poseToolDeactivated();
    tools.editEventPose(&other);
    EXPECT_EQ(&other, pose.getEvent());
    EXPECT_TRUE(nearMatrix(elbow(), sceneElbow, kPoseTolerance));
}

// With projectRoot on, the event's root is ignored and the scene's kept; the elbow takes the
// event's place either way.
TEST_F(EventPosing, AProjectedRootStaysWhereItIs)
{
    for (bool project : {true, false}) {
        SCOPED_TRACE(project ? "projectRoot on" : "projectRoot off");
        // Read anew on each pass, and the check at the end of the pass makes sure that the next
        // one starts from the same root.
        const QX::Matrix4 sceneRoot = root();
        event.getPoseToolOptions().projectRoot = project;
        tools.editEventPose(&event);
        tools.poseToolActivated();
        EXPECT_TRUE(nearMatrix(root(), project ? sceneRoot : kEventRoot, kPoseTolerance));
        EXPECT_TRUE(nearMatrix(elbow(), kEventElbow, kPoseTolerance));
        tools.poseToolDeactivated();
        // Passing no event puts the scene's poses back, which matters when projectRoot was off and
        // the root had moved to (2, 3, 4).
        tools.editEventPose(nullptr);
        EXPECT_TRUE(nearMatrix(root(), sceneRoot, kPoseTolerance));
    }
}

// Restoring looks up a saved pose for each character by name, so one without a saved pose raises
// NotFoundException carrying that name.
TEST_F(EventPosing, ACharacterWithoutASavedPoseIsNamed)
{
    // A first round of posing makes the engine save the poses of the characters present at that
    // time.
    tools.editEventPose(&event);
    tools.poseToolActivated();
    tools.poseToolDeactivated();
    // A character that joins the scene after the poses were saved.
    auto late = std::make_unique<QXData::CharacterData>();
    late->setName("Late");
    // Ownership moves to the scene on the next line, so the plain pointer is taken while the
    // unique_ptr still holds the character.
    QXData::CharacterData* joined = late.get();
    scene.world().getScene().insertCharacter("Late", std::move(late));
    scene.world().addCharacter(joined);
    EXPECT_EQ("PoseData with the name 'Late' could not be found.",
              testsupport::messageOf<NotFoundException>([&] { tools.restoreCharacterPoses(); }));
    // Takes the character out of the world again, so the fixture is torn down without it.
    scene.world().removeCharacter("Late");
}

// Moving the cursor and then changing the frame buffer's state while posing must leave the tool
// posing the same event, with its elbow applied on frame 3 instead of frame 1.
TEST_F(EventPosing, AFrameBufferEventWhilePosingStartsItAgainOnTheNewFrame)
{
    scene.recordFrames(3, 1);
    tools.editEventPose(&event);
    tools.poseToolActivated();
    // Posing has to begin on frame 1, or reaching frame 3 below would prove nothing.
    ASSERT_EQ(1, scene.world().getSimulationCursor().getFrameNumber());
    scene.engine->goToFrame(3);
    // Any change of the frame buffer's state tells its listeners.
    scene.engine->setTimeZoomFactor(1.0f);
    EXPECT_EQ(3, scene.world().getSimulationCursor().getFrameNumber());
    EXPECT_EQ(World::PHYSICAL, scene.world().getSimulationState());
    EXPECT_TRUE(nearMatrix(elbow(), kEventElbow, kPoseTolerance));
    EXPECT_EQ(&event, pose.getEvent());
    tools.poseToolDeactivated();
}

// On ODE: the dragged forearm follows its handle while the pinned upper
// arm stays where it is.
TEST(PoseOnOde, TheDraggedPartFollowsWhileThePinnedOneStays)
{
    // No recording backend is installed here, so the scene runs on real physics.
    PoseEngineScene scene("arm.kps");
    ToolEngine& tools = *scene.tools;
    tools.poseToolActivated();
    tools.pickPoseObjects(scene.picks("Arm", {"Upper"}), kPinPick);
    tools.changePoseSelection(scene.picks("Arm", {"Lower"}), kDragPick);
    tools.rebuildPoseRig();
    QXData::MetaBodyData& upper = scene.body("Arm", "Upper");
    QXData::MetaBodyData& lower = scene.body("Arm", "Lower");
    // Copies of the places before the drag; poseKitPlace gives references that may move with the
    // bodies.
    const QX::Matrix4 upperStart = poseKitPlace(upper);
    const QX::Matrix4 lowerStart = poseKitPlace(lower);
    // Read before the drag and used as a fixed centre afterwards, which is valid because the
    // pinned upper arm keeps the elbow in place.
    const QX::Vector3 elbow = posePositionOf(scene.joint("Arm", "Elbow").getWorldTM(&scene.world().getSimulationCursor()));
    tools.beginPoseEdit();
    for (int move = 0; move < kOdeMoves; ++move)
        tools.translatePose(QX::Vector3(kOdeStep, 0.0f, 0.0f));
    tools.endPoseEdit();
    // The forearm swings toward the pull about the elbow, which keeps it
    // at its distance; the pinned upper arm does not move.
    EXPECT_GT(poseKitPlace(lower)(3, 0) - lowerStart(3, 0), kOdeStep);
    // A joint that came apart would still let the forearm follow the pull, so its distance from
    // the elbow is compared as well.
    EXPECT_NEAR((posePositionOf(poseKitPlace(lower)) - elbow).calcNorm(), (posePositionOf(lowerStart) - elbow).calcNorm(),
                kOdeJointTolerance);
    EXPECT_TRUE(nearMatrix(poseKitPlace(upper), upperStart, kOdeJointTolerance));
    tools.poseToolDeactivated();
}

// On ODE, a figure lying free (nothing pinned, no gravity) whose limbs
// overlap the parts they hang from at their joints: turning the selected
// forearm about its elbow's axis bends the elbow, the rest of the figure
// staying where it lay, whether the elbow turns freely or its drive holds
// it (as its effector holds the pose the drag began from). The pose tool's
// activation builds the rig twice, the second time after the figure's parts
// dropped to collision only and came back: the parts joined at a joint must
// still not push each other apart there, which had thrown the figure metres
// away; and a held elbow had swung the whole arm instead of bending.
TEST(PoseOnOde, TurningTheSelectedForearmBendsItsElbowAndLeavesTheRestOfTheFigure)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "elbow held by its drive" : "elbow free");
        PoseEngineScene scene("lyingArms.kps");
        ToolEngine& tools = *scene.tools;
        FrameBufferIterator* cursor = &scene.world().getSimulationCursor();
        tools.poseToolActivated();
        tools.changePoseSelection(scene.picks("Figure", {"LeftForearm"}), kDragPick);
        // As the pose tool's activation does.
        tools.updatePoseRig();
        tools.rebuildPoseRig();
        // Fetched and held after both rig builds, so the drive holds the pose from which the turn
        // begins.
        QXData::RelationshipData& elbow = scene.joint("Figure", "LeftElbow");
        if (held)
            elbow.holdRuntimePose();
        const QX::Matrix4 elbowPlace = elbow.getWorldTM(cursor);
        // The hinge turns about the first axis of its frame.
        const QX::Vector3 hingeAxis(elbowPlace(0, 0), elbowPlace(0, 1), elbowPlace(0, 2));
        const QX::Vector3 elbowCentre = posePositionOf(elbowPlace);
        QXData::MetaBodyData& forearm = scene.body("Figure", "LeftForearm");
        const QX::Matrix4 forearmStart = poseKitPlace(forearm);
        // Every listed body is outside the turned part; LeftForearm is left out on purpose.
        const std::vector<std::string> resting = {"Pelvis", "Torso", "LeftUpperArm", "RightUpperArm", "RightForearm"};
        std::vector<QX::Vector3> restingStart;
        for (const std::string& name : resting)
            restingStart.push_back(posePositionOf(poseKitPlace(scene.body("Figure", name))));
        // The joint's own angle before the turn, since the elbow need not start at zero.
        const float bentStart = elbow.getRuntimeJoint()->getActual(0);

        // Three turns of 0.1 rad ask for 0.3 rad; with the factor 0.7 below, at least 0.21 rad has
        // to arrive.
        constexpr int kTurns = 3;
        constexpr float kTurn = 0.1f;
        tools.beginPoseEdit();
        for (int turn = 0; turn < kTurns; ++turn)
            tools.rotatePose(hingeAxis, elbowCentre, kTurn);
        tools.endPoseEdit();

        // The elbow bends by most of the turn, the forearm keeping its
        // distance from it.
        constexpr float kMostOfTheTurn = 0.7f * kTurns * kTurn;
        // Takes the absolute value, so the check does not depend on which sign the joint gives to
        // this bend.
        EXPECT_GT(std::fabs(elbow.getRuntimeJoint()->getActual(0) - bentStart), kMostOfTheTurn);
        const QX::Matrix4& forearmEnd = poseKitPlace(forearm);
        // The bend is measured a second time from the body itself: the angle between its first
        // axis before and after. This works because that axis does not lie along the hinge, where
        // a turn would leave it unchanged.
        const QX::Vector3 axisStart(forearmStart(0, 0), forearmStart(0, 1), forearmStart(0, 2));
        const QX::Vector3 axisEnd(forearmEnd(0, 0), forearmEnd(0, 1), forearmEnd(0, 2));
        // Rounding can push the dot product of two unit vectors just past 1, and acos would then
        // give NaN, so it is clamped.
        EXPECT_GT(std::acos(std::clamp(axisStart.dot(axisEnd), -1.0f, 1.0f)), kMostOfTheTurn);
        EXPECT_NEAR((posePositionOf(forearmEnd) - elbowCentre).calcNorm(),
                    (posePositionOf(forearmStart) - elbowCentre).calcNorm(), kOdeJointTolerance);
        // The rest takes up only the reaction to the turn.
        constexpr float kRestStays = 0.01f;
        // Each body is compared with the start stored at the same index, so restingStart must be
        // filled in the order of resting.
        for (std::size_t i = 0; i < resting.size(); ++i) {
            SCOPED_TRACE(resting[i]);
            EXPECT_LT((posePositionOf(poseKitPlace(scene.body("Figure", resting[i]))) - restingStart[i]).calcNorm(),
                      kRestStays);
        }
        tools.poseToolDeactivated();
    }
}

} // namespace
