/*
 * Checks how a desired-pose event drives joints over its frame range, releases them, and reacts to
 * its setters, scripts, the scene and the selection tools. A rig builds a small hero whose
 * effectors write each call they receive into a journal, and the tests compare that journal with
 * the expected calls tick by tick. Driving needs a blender, which incarnate() builds and
 * stopSimulation() frees, so the tests call incarnate() before they expect any rotation. The
 * remaining tests work on the event's data: names, strength, pose, overlap mark and the scene's
 * dirty flag.
 */
#include "events/poses/DesiredPoseEventData.h"

#include "base/core/errors/NotFoundException.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/SelectionFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using posetest::Journal;
using posetest::PoseRig;
using posetest::rotationAboutZ;
using QX::Matrix4;
using QXData::DesiredPoseEventData;
using Names = std::vector<std::string>;

namespace {

// Allowed difference per quaternion component, since blended rotations are computed in floats and
// need not match exactly.
constexpr float kTolerance = 1e-4f;

// The hero with a top-level root joint Base > Hip > Knee > Ankle and
// Hip > Tail, an effector on each joint below the root, and an event over the
// range on the knee whose pose turns it by 1 radian.
struct LegRig : PoseRig {
    // The time step decides how many ticks a blend period lasts; the blend test passes its own to
    // get round numbers.
    explicit LegRig(float timeStep = 0.01f) : PoseRig(timeStep)
    {
        auto root = std::make_unique<jointtest::TestJoint>();
        root->setName("Base");
        root->root = true;
        // The raw pointer is taken before the move, because the hero owns the joint afterwards and
        // root is then empty.
        base = root.get();
        hero->addTopLevelRelationship(std::move(root));
        hip = addJoint("Hip", base);
        knee = addJoint("Knee", hip);
        ankle = addJoint("Ankle", knee);
        tail = addJoint("Tail", hip);
        // The order matters: effectors[1] is read as the knee's below, and a full release lists
        // the joints in this same order.
        for (jointtest::TestJoint* joint : {hip, knee, ankle, tail})
            addEffector(*joint);
    }

    std::unique_ptr<DesiredPoseEventData> kneeEvent(int start, int end)
    {
        // The pose also holds the hip, but only the knee is named as an object, so a hip rotation
        // in the journal would mean that the pose and not the object names chose the joints.
        auto event = makeEvent(start, end, {{"Knee", rotationAboutZ(1.0f)}, {"Hip", Matrix4()}});
        event->getObjectNames() = {"Hero.Joints.Knee"};
        return event;
    }

    // The calls of one tick.
    Journal tick(DesiredPoseEventData& event, int frame)
    {
        // Cleared first, so the result holds the calls of this tick alone and an empty journal
        // means that the tick did nothing.
        journal.clear();
        event.update(frame);
        return journal;
    }

    // Borrowed pointers; the joints belong to the character, so they are valid only as long as the
    // rig's world is.
    jointtest::TestJoint* base = nullptr;
    jointtest::TestJoint* hip = nullptr;
    jointtest::TestJoint* knee = nullptr;
    jointtest::TestJoint* ankle = nullptr;
    jointtest::TestJoint* tail = nullptr;
};

// Takes the first journal by value, so the shared constants passed in stay as they are.
Journal concat(Journal first, const Journal& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The release of every effector of the hero, in the order in which LegRig adds them.
const Journal kAllDefault = {"Hip calibration Default", "Knee calibration Default", "Ankle calibration Default",
                            "Tail calibration Default"};

// The end frame is exclusive: a range of 10 to 20 drives on frames 10 to 19, and frame 19 both
// drives and releases.
TEST(DesiredPoseEventDataTest, UpdateDrivesOverTheRangeAndReleasesOnTheLastFrame)
{
    struct Case {
        const char* name;
        bool overlapped;
        Journal lastFrame;
    };
    // An event that runs alone hands back all effectors of the character on its last frame. An
    // overlapped one hands back only the joints it drove, since another event still drives the
    // character after it.
    const Case cases[] = {
        {"alone", false, concat(Journal{"Knee rotation"}, kAllDefault)},
        {"overlapped", true, {"Knee rotation", "Knee calibration Default"}},
    };
    for (const Case& c : cases) {
        LegRig rig;
        auto event = rig.kneeEvent(10, 20);
        // The kind flag is what isOverlapped() reports; it is set by hand here because the event
        // is in no scene that would mark it.
        event->setKindFlag(c.overlapped);
        event->incarnate();
        EXPECT_TRUE(rig.tick(*event, -1).empty()) << c.name;
        EXPECT_TRUE(rig.tick(*event, 9).empty()) << c.name;
        // Nine frames that only drive; the tenth, 19, is checked on its own because the release
        // follows the rotation there.
        for (int frame = 10; frame < 19; ++frame)
            EXPECT_EQ(Journal{"Knee rotation"}, rig.tick(*event, frame)) << c.name << " " << frame;
        EXPECT_EQ(c.lastFrame, rig.tick(*event, 19)) << c.name;
        EXPECT_TRUE(rig.tick(*event, 20).empty()) << c.name;
    }
}

TEST(DesiredPoseEventDataTest, ADisabledEventDoesNothingAndAnEventWithoutJointsStillReleases)
{
    {
        LegRig rig;
        auto event = rig.kneeEvent(10, 20);
        event->incarnate();
        event->setEnabled(false);
        for (int frame : {10, 15, 19})
            EXPECT_TRUE(rig.tick(*event, frame).empty()) << frame;
    }
    {
        LegRig rig;
        auto event = rig.kneeEvent(10, 20);
        // One name resolves to nothing and the other is a character, not a joint, so the blender
        // exists but has no entries. The release still reaches all four effectors, as it goes by
        // the character and not by the entries.
        event->getObjectNames() = {"Hero.Joints.Nowhere", "Hero"};
        event->incarnate();
        ASSERT_NE(nullptr, event->getBlender());
        EXPECT_TRUE(event->getBlender()->getEntries().empty());
        EXPECT_TRUE(rig.tick(*event, 10).empty());
        EXPECT_EQ(kAllDefault, rig.tick(*event, 19));
    }
    {
        // Without a blender, nothing at all.
        LegRig rig;
        // The event is not incarnated, so even the last frame, which would otherwise release,
        // leaves the journal empty.
        auto event = rig.kneeEvent(10, 20);
        EXPECT_TRUE(rig.tick(*event, 19).empty());
    }
}

// The period of 0.5 s is 60 ticks of 1/120 s, so the blend runs from frame 10 to frame 70. Frame
// 40 is 30 ticks in, half way, and the knee that started at 0 stands at 0.5 of the 1 radian.
TEST(DesiredPoseEventDataTest, APeriodBlendsInFromThePoseCapturedAtTheStart)
{
    // Period 0.5 s at 120 steps a second: the target is reached at tick 70.
    LegRig rig(1.0f / 120.0f);
    auto event = rig.kneeEvent(10, 100);
    event->setEntryBlendPeriod(0.5f);
    event->incarnate();
    posetest::PoseRecordingEffector& knee = *rig.effectors[1];
    for (int frame = 10; frame < 100; ++frame)
        event->update(frame);
    // One rotation for each frame from 10 to 99. This is an ASSERT because the lookups below index
    // the vector by frame minus 10 and would run past a shorter one.
    ASSERT_EQ(90u, knee.rotations.size());
    struct Case {
        int frame;
        float angle;
    };
    // The start, the middle, the first frame at the target and the last frame, which shows that
    // the angle holds at 1 once the period is over.
    for (const Case& c : {Case{10, 0.0f}, Case{40, 0.5f}, Case{70, 1.0f}, Case{99, 1.0f}}) {
        const QX::Vector4 expected = rotationAboutZ(c.angle).getRotationQuaternion();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(expected[i], knee.rotations[static_cast<size_t>(c.frame - 10)][i], kTolerance) << c.frame;
    }
    // A stop frees the blender.
    event->stopSimulation();
    EXPECT_EQ(nullptr, event->getBlender());
    EXPECT_TRUE(rig.tick(*event, 50).empty());
}

// Both events drive the knee and start on frame 0, so the one that ends first gets the mark. The
// marks are worked out again when a range or the enabled state changes.
TEST(DesiredPoseEventDataTest, TheSceneMarksTheEventThatAnotherOneOutlasts)
{
    LegRig rig;
    QXData::SceneData& scene = rig.world->getScene();
    auto made = rig.kneeEvent(0, 30);
    // The scene takes ownership in addEvent, so a plain pointer is kept for the checks.
    DesiredPoseEventData* a = made.get();
    scene.addEvent(std::move(made));
    made = rig.kneeEvent(0, 10);
    DesiredPoseEventData* b = made.get();
    scene.addEvent(std::move(made));

    // B now ends at 20 and A at 30, so A outlasts B and only B is marked.
    b->setFrameRange(0, 20);
    EXPECT_FALSE(a->isOverlapped());
    EXPECT_TRUE(b->isOverlapped());
    // B outlasts A now.
    a->setStartFrameNumber(0);
    a->setFrameRange(0, 15);
    EXPECT_TRUE(a->isOverlapped());
    EXPECT_FALSE(b->isOverlapped());
    // A disabled event neither is marked nor marks another.
    b->setEnabled(false);
    EXPECT_FALSE(a->isOverlapped());
    EXPECT_FALSE(b->isOverlapped());
    b->setEnabled(true);
    EXPECT_TRUE(a->isOverlapped());
    // Setting one end alone marks nothing.
    a->setEndFrameOnly(40);
    EXPECT_TRUE(a->isOverlapped());
    EXPECT_EQ(40, a->getEndFrameNumber());

    // Without a current scene the flags stay.
    DesiredPoseEventData loose("Loose", 0, 5, 2);
    loose.setKindFlag(true);
    rig.world.reset();
    loose.setFrameRange(0, 50);
    loose.setEnabled(false);
    EXPECT_TRUE(loose.isOverlapped());
}

// Each case makes one change to a fresh event and checks the strength, the period and whether the
// scene became dirty. The script setters leave the scene clean, and so does the blend period
// through its ordinary setter.
TEST(DesiredPoseEventDataTest, SettersAndScriptSetters)
{
    PoseRig rig;
    QXData::SceneData& scene = rig.world->getScene();
    struct Case {
        const char* name;
        void (*change)(DesiredPoseEventData&);
        const char* strength;
        float period;
        bool modified;
    };
    // An empty text is handled in two ways: setStrength() keeps the old "1" and leaves the scene
    // clean, while the script setter stores the empty text.
    const Case cases[] = {
        {"strength", [](DesiredPoseEventData& e) { e.setStrength("3"); }, "3", 0.0f, true},
        {"empty strength", [](DesiredPoseEventData& e) { e.setStrength(""); }, "1", 0.0f, false},
        {"script strength", [](DesiredPoseEventData& e) { e.setStrengthFromFSM("0.5"); }, "0.5", 0.0f, false},
        {"empty script strength", [](DesiredPoseEventData& e) { e.setStrengthFromFSM(""); }, "", 0.0f, false},
        {"period", [](DesiredPoseEventData& e) { e.setEntryBlendPeriod(0.25f); }, "1", 0.25f, false},
        {"script period", [](DesiredPoseEventData& e) { e.setEntryBlendPeriodFromFSM(2.0f); }, "1", 2.0f, false},
        {"root", [](DesiredPoseEventData& e) { e.setRootFromFSM("Hip"); }, "1", 0.0f, false},
        {"start alone", [](DesiredPoseEventData& e) { e.setStartFrameOnly(3); }, "1", 0.0f, true},
        {"objects", [](DesiredPoseEventData& e) { e.setObjectNames({"A"}); }, "1", 0.0f, true},
    };
    for (const Case& c : cases) {
        DesiredPoseEventData event("Pose", 0, 10, 2);
        // Cleared after the event is constructed, so that only the change under test can set it.
        scene.setDirty(false);
        c.change(event);
        EXPECT_EQ(c.strength, event.getStrength()) << c.name;
        EXPECT_EQ(c.period, event.getEntryBlendPeriod()) << c.name;
        EXPECT_EQ(c.modified, scene.isDirty()) << c.name;
    }

    DesiredPoseEventData event("Pose", 0, 10, 2);
    EXPECT_EQ("", event.getCharacterName());
    event.setCharacterByName("Hero");
    EXPECT_EQ(rig.hero, event.getCharacter());
    EXPECT_EQ("Hero", event.getCharacterName());
    // The lookup fails before the character is replaced, so the event still refers to the hero.
    EXPECT_THROW(event.setCharacterByName("Nobody"), NotFoundException);
    EXPECT_EQ(rig.hero, event.getCharacter());
    event.setCharacterByName("background");
    EXPECT_EQ(scene.findCharacter("background"), event.getCharacter());

    // Both constructors' defaults.
    DesiredPoseEventData loaded("Loaded");
    // The constructor that takes only a name leaves the strength empty, while the one with a range
    // and priority starts at "1".
    EXPECT_EQ("", loaded.getStrength());
    EXPECT_EQ(0.0f, loaded.getEntryBlendPeriod());
    EXPECT_EQ("1", event.getStrength());
    loaded.setDefaultPriority();
    EXPECT_EQ(DesiredPoseEventData::kDefaultPriority, loaded.getPriority());
    EXPECT_EQ(QXData::TriggeredEventInterface::DESIRED_POSE, loaded.getEventType());
}

// A strength the drive cannot use is refused where it is set, naming the
// text, and the strength and the scene stay; an expression whose names
// resolve is taken, as a simulation then builds its drive.
TEST(DesiredPoseEventDataTest, AStrengthTheDriveCannotUseIsRefusedNamingTheText)
{
    PoseRig rig;
    QXData::SceneData& scene = rig.world->getScene();
    struct Case {
        const char* text;
        // Empty when taken; else the refusal, on one line.
        const char* refusal;
    };
    // Zero is the lowest number taken, and 1e40 is refused because it exceeds the largest float.
    // Accepted text is stored as typed: " 2.5 " keeps its spaces and "1+1" is not evaluated to 2.
    const Case cases[] = {
        {"abc", "Strength cannot be \"abc\": it must be a number or an expression: The symbol 'abc' could not be "
                "resolved"},
        {"12abc", "Strength cannot be \"12abc\": it must be a number or an expression: The symbol 'abc' could not "
                  "be resolved"},
        {"-5", "Strength cannot be \"-5\": it must be a number from 0 to 3.40282e+38"},
        {"1e40", "Strength cannot be \"1e40\": it must be a number from 0 to 3.40282e+38"},
        {"nan", "Strength cannot be \"nan\": it must be a finite number"},
        {"-inf", "Strength cannot be \"-inf\": it must be a finite number"},
        {"2*(", "Strength cannot be \"2*(\": it must be a number or an expression: InvalidSyntax"},
        {"0", ""},
        {" 2.5 ", ""},
        {"1+1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DesiredPoseEventData event("Pose", 0, 10, 2);
        scene.setDirty(false);
        // Looks at the first character only: an empty refusal text means that the strength is
        // expected to be taken.
        if (*c.refusal) {
            try {
                event.setStrength(c.text);
                // Reached only when nothing was thrown; it records the failure and lets the checks
                // on the strength and the scene run as well.
                ADD_FAILURE() << "taken";
            } catch (const QXException& error) {
                EXPECT_EQ(c.refusal, std::string(error.what()));
            }
            EXPECT_EQ(DesiredPoseEventData::kDefaultStrength, event.getStrength());
            EXPECT_FALSE(scene.isDirty());
        } else {
            event.setStrength(c.text);
            EXPECT_EQ(c.text, event.getStrength());
            EXPECT_TRUE(scene.isDirty());
        }
    }
}

TEST(DesiredPoseEventDataTest, ScriptNamesReachTheEvent)
{
    LegRig rig;
    auto event = rig.kneeEvent(0, 10);
    // Assigning to a script name runs its method.
    auto call = [&](const char* name, const ExprParser::ValuePtr& argument) {
        ExprParser::ValuePtr method = event->getSymbol(name);
        // A failed ASSERT leaves only this lambda, not the test, so the calls that follow would
        // still run.
        ASSERT_FALSE(ExprParser::isNullValue(method)) << name;
        method.getType()->assign(method, argument);
    };
    ExprParser::ValuePtr none;
    none.setInt(0);
    // Without a blender these do nothing.
    for (const char* name : {"fire", "endEvent", "capturePoseForBlend", "fireWithStrength"})
        call(name, none);
    EXPECT_TRUE(rig.journal.empty());

    ExprParser::ValuePtr text;
    text.setString("");
    call("strength", text);
    EXPECT_EQ("", event->getStrength());
    ExprParser::ValuePtr seconds;
    seconds.setReal(0.5f);
    call("entryBlendPeriod", seconds);
    EXPECT_EQ(0.5f, event->getEntryBlendPeriod());
    // An empty strength does not compile.
    EXPECT_THROW(call("incarnate", none), QXException);
    text.setString("1");
    call("strength", text);
    call("incarnate", none);
    ASSERT_NE(nullptr, event->getBlender());
    ExprParser::ValuePtr strength;
    strength.setReal(2.0f);
    rig.addStrengthCalibration();
    // Built again because the blender from incarnate() predates the strength calibration; the
    // journal below then names that calibration.
    event->getBlender()->build(*event, {rig.knee});
    call("fireWithStrength", strength);
    // The scale is the 2 passed by the call, not the event's own strength of "1".
    EXPECT_EQ((Journal{"Knee rotation", "Knee calibration DesiredPoseCalibration", "Knee scale 2", "Knee clamp 100"}),
              rig.journal);
    rig.journal.clear();
    call("endEvent", none);
    EXPECT_EQ(Journal{"Knee calibration Default"}, rig.journal);
}

// The first joint added also sets the character. Names come out in alphabetical order, not in the
// order of the hierarchy, so Ankle precedes its parent Knee.
TEST(DesiredPoseEventDataTest, AddJointWithChildrenKeepsTheNamesSortedAndSingle)
{
    LegRig rig;
    QXData::CharacterData* villain = rig.addCharacter("Villain");
    rig.addJoint("Claw", nullptr, villain);
    DesiredPoseEventData event("Pose", 0, 10, 2);

    event.addJointWithChildren("Hero.Joints.Knee");
    EXPECT_EQ(rig.hero, event.getCharacter());
    EXPECT_EQ((Names{"Hero.Joints.Ankle", "Hero.Joints.Knee"}), event.getObjectNames());
    // The hip brings the tail as a new name, while the knee and the ankle beneath it are already
    // listed and are not repeated.
    event.addJointWithChildren("Hero.Joints.Hip");
    EXPECT_EQ((Names{"Hero.Joints.Ankle", "Hero.Joints.Hip", "Hero.Joints.Knee", "Hero.Joints.Tail"}),
              event.getObjectNames());
    event.addJointWithChildren("Hero.Joints.Knee");
    EXPECT_EQ(4u, event.getObjectNames().size());
    // Not a joint.
    event.addJointWithChildren("Hero");
    event.addJointWithChildren("Hero.Joints.Nowhere");
    EXPECT_EQ(4u, event.getObjectNames().size());

    testing::internal::CaptureStdout();
    // A joint of another character is turned down with a warning on standard output, and both the
    // list and the character stay. The output is captured to compare the exact text.
    event.addJointWithChildren("Villain.Joints.Claw");
    EXPECT_EQ(std::string(DesiredPoseEventData::kOtherCharacterWarning) + "Villain.Joints.Claw\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ(4u, event.getObjectNames().size());
    EXPECT_EQ(rig.hero, event.getCharacter());
}

// The editing tools' selection of one character: the nodes the test gives.
class FixedSelection : public EditingSelection {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
    void changeSelection(const std::vector<ObjectNode*>&, Change) override {}
    void setSecondarySelectionTarget(HasDependentSelection*) override {}
    void selectByNames(const std::vector<std::string>&, Change, const SelectionFilter&) override {}
    // Returns the same nodes whatever character is given, and records that character so a test can
    // check which one was asked for.
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData& character) override
    {
        asked = &character;
        return nodes;
    }
    // Borrowed from the rig; nothing here deletes them.
    std::vector<ObjectNode*> nodes;
    QXData::CharacterData* asked = nullptr;
};

TEST(DesiredPoseEventDataTest, TheCharacterFromAScriptBringsTheJointsOfItsSelection)
{
    LegRig rig;
    DesiredPoseEventData event("Pose", 0, 10, 2);
    // Without the tools the character's own joints, each before its children.
    event.setCharacterNameFromFSM("Hero");
    EXPECT_EQ(rig.hero, event.getCharacter());
    // The top-level root is included, under a path without "Joints". The walk goes depth first, so
    // Knee and Ankle come before Tail.
    EXPECT_EQ((Names{"Hero.Base", "Hero.Joints.Hip", "Hero.Joints.Knee", "Hero.Joints.Ankle",
                     "Hero.Joints.Tail"}),
              event.getObjectNames());

    FixedSelection selection;
    selection.nodes = {rig.knee, rig.ankle};
    EditingSelection::setCurrent(&selection);
    event.setCharacterNameFromFSM("Hero");
    // The current selection is shared by the whole process and points at a local object, so it is
    // taken back before that object goes out of scope.
    EditingSelection::setCurrent(nullptr);
    EXPECT_EQ(rig.hero, selection.asked);
    // The selection's own order is kept; sorted names would put Ankle first.
    EXPECT_EQ((Names{"Hero.Joints.Knee", "Hero.Joints.Ankle"}), event.getObjectNames());
    EXPECT_THROW(event.setCharacterNameFromFSM("Nobody"), NotFoundException);

    // Unlike the script setter, the default choice leaves out the root joint Base and sorts the
    // names.
    event.chooseDefaultObjects();
    EXPECT_EQ((Names{"Hero.Joints.Ankle", "Hero.Joints.Hip", "Hero.Joints.Knee", "Hero.Joints.Tail"}),
              event.getObjectNames());
}

TEST(DesiredPoseEventDataTest, ACopyTakesTheDataButNotTheRunOrTheToolOptions)
{
    LegRig rig;
    auto event = rig.kneeEvent(3, 9);
    event->setStrength("0.5");
    event->setEntryBlendPeriod(0.25f);
    event->setKindFlag(true);
    // Gravity and ground collision are turned against their defaults, so the copy's values show
    // whether it took them over or started afresh.
    event->getPoseToolOptions().gravity = true;
    event->getPoseToolOptions().groundCollision = false;
    event->incarnate();

    DesiredPoseEventData copy(*event);
    EXPECT_EQ("0.5", copy.getStrength());
    EXPECT_EQ(0.25f, copy.getEntryBlendPeriod());
    EXPECT_EQ(Names{"Hero.Joints.Knee"}, copy.getObjectNames());
    EXPECT_EQ(rig.hero, copy.getCharacter());
    EXPECT_FALSE(copy.isOverlapped());
    EXPECT_EQ(nullptr, copy.getBlender());
    EXPECT_FALSE(copy.getPoseToolOptions().gravity);
    EXPECT_TRUE(copy.getPoseToolOptions().groundCollision);
    // The pose is its own.
    *copy.getPose().relationships.find("Knee") = Matrix4();
    EXPECT_EQ(rotationAboutZ(1.0f), *event->getPose().relationships.find("Knee"));

    std::unique_ptr<ObjectNode> clone = event->clone();
    auto* cloned = dynamic_cast<DesiredPoseEventData*>(clone.get());
    ASSERT_NE(nullptr, cloned);
    EXPECT_EQ("0.5", cloned->getStrength());
}

TEST(DesiredPoseEventDataTest, CapturesThePoseOfItsCharacter)
{
    LegRig rig;
    DesiredPoseEventData event("Pose", 0, 10, 2);
    // Without a character nothing happens.
    event.captureFromCharacter();
    event.capturePoseAt(&rig.world->getSimulationCursor());
    EXPECT_TRUE(event.getPose().relationships.empty());

    // Gives the knee a transform of its own before the capture, so the character is not simply in
    // its initial pose.
    rig.knee->getCurrentTMRef() = rotationAboutZ(0.3f);
    // With false only the character is set and the pose stays empty; with true the pose is
    // captured as well.
    event.setCharacterAndCapture(rig.hero, false);
    EXPECT_TRUE(event.getPose().relationships.empty());
    event.setCharacterAndCapture(rig.hero, true);
    EXPECT_EQ("Hero", event.getPose().characterName);
    ASSERT_NE(nullptr, event.getPose().relationships.find("Knee"));
}

} // namespace

namespace {

TEST(DesiredPoseEventDataTest, TheSelectionToolsPickJointsOfItsCharacter)
{
    LegRig rig;
    QXData::CharacterData* villain = rig.addCharacter("Villain");
    jointtest::TestJoint* claw = rig.addJoint("Claw", nullptr, villain);
    DesiredPoseEventData event("Pose", 0, 10, 2);
    event.setCharacter(rig.hero);

    // The two filters start with different numbers, 3 and 4, which must survive while the
    // categories and the character are replaced.
    SelectionFilter in(SelectionFilter::kAllCategories, 3, nullptr);
    SelectionFilter out(SelectionFilter::kAllCategories, 4, nullptr);
    int drawMode = 0;
    int secondaryDrawMode = 0;
    event.getSelectionSettings(in, out, drawMode, secondaryDrawMode);
    using F = SelectionFilter;
    // Both filters accept joints of the hero and keep parts, but only the inward one also climbs
    // to the owner.
    EXPECT_EQ(F(F::kJointCategory | F::kKeepParts | F::kClimbToOwner, 3, rig.hero), in);
    EXPECT_EQ(F(F::kJointCategory | F::kKeepParts, 4, rig.hero), out);
    EXPECT_EQ(DesiredPoseEventData::kSelectionGranularity, drawMode);
    EXPECT_EQ(DesiredPoseEventData::kSelectionGranularity, secondaryDrawMode);

    // The hero's joints become the objects by their full names.
    FixedSelection selection;
    // The claw belongs to the villain and the hero is a character, not a joint, so both are
    // dropped and two names remain.
    selection.nodes = {rig.knee, claw, rig.hero, rig.tail};
    rig.world->getScene().setDirty(false);
    event.setDependentSelection(&selection);
    EXPECT_EQ((Names{"Hero.Joints.Knee", "Hero.Joints.Tail"}), event.getObjectNames());
    EXPECT_TRUE(rig.world->getScene().isDirty());
}

} // namespace
