/*
 * Checks how a character turns its stored effector records into run-time effectors: the numbering,
 * the settings carried over, group membership, script names, repeated incarnation, failures, and
 * the default effectors that joints make. Most tests build a Robot, incarnate it while console
 * output is captured, and reach the results through runtimeOf, which casts a record's run-time
 * effector to the expected class. The joints must be in the character and a run-time character
 * must be set before the effectors are incarnated. Taking the run-time character away again leaves
 * the records without run-time effectors.
 */
#include "base/core/errors/NotFoundException.h"
#include "control/Effector.h"
#include "control/EffectorData.h"
#include "control/EffectorGroup.h"
#include "control/EffectorGroupData.h"
#include "control/EffectorSkeletal.h"
#include "control/EffectorSkeletalData.h"
#include "control/EffectorWithMemory.h"
#include "control/EffectorWithMemoryData.h"
#include "control/EffectorWithModes.h"
#include "control/EffectorWithModesData.h"
#include "control/RuntimeCharacter.h"
#include "base/expr/values/StandardTypes.h"
#include "control/tests/ControlTestSupport.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::EffectorBaseData;
using QXData::EffectorData;
using QXData::EffectorGroupData;
using QXData::EffectorSkeletalData;
using QXData::EffectorWithMemoryData;
using QXData::EffectorWithModesData;

namespace {

// Stores a new record under the same string as its m_name and hands ownership to the character.
// The returned reference stays usable because moving a unique_ptr does not relocate the object,
// but it must not outlive the character.
template <typename Kind>
Kind& addEffector(CharacterData& character, const std::string& name, const std::string& jointName)
{
    auto record = std::make_unique<Kind>();
    record->m_name = name;
    record->m_jointName = jointName;
    // Taken before the move, since record is null afterwards.
    Kind& added = *record;
    character.addEffector(name, std::move(record));
    return added;
}

// Members are stored as plain names and are not looked up here, so a group may list effectors that
// are added later or not at all.
EffectorGroupData& addGroup(CharacterData& character, const std::string& name, std::vector<std::string> members)
{
    EffectorGroupData& group = addEffector<EffectorGroupData>(character, name, "");
    group.m_childEffectorNames = std::move(members);
    return group;
}

// A character whose joints exist (not incarnated: the effectors get no
// run-time joint) with effectors of every kind and two groups, the outer
// one sorting before the inner one it holds.
struct Robot {
    // Has to stay the first member: members are initialised in declaration order, and the
    // initialisers below add their records to this character.
    CharacterData character;
    EffectorWithMemoryData& knee = addEffector<EffectorWithMemoryData>(character, "Knee", "KneeJoint");
    EffectorWithModesData& wrist = addEffector<EffectorWithModesData>(character, "Wrist", "WristJoint");
    EffectorData& elbow = addEffector<EffectorData>(character, "Elbow", "ElbowJoint");
    EffectorSkeletalData& hip = addEffector<EffectorSkeletalData>(character, "Hip", "HipJoint");
    // At this point "Limbs" has not been added yet, and "Ghost" is never added.
    EffectorGroupData& body = addGroup(character, "Body", {"Limbs", "Hip", "Ghost"});
    EffectorGroupData& limbs = addGroup(character, "Limbs", {"Wrist", "Elbow"});

    // The joints go in after the effectors that name them. That works because joint names are
    // looked up when incarnateEffectors runs, not when a record is added.
    Robot()
    {
        for (const char* joint : {"KneeJoint", "WristJoint", "ElbowJoint", "HipJoint"})
            character.addRelationship(std::make_unique<nodetest::TestStoredJoint>(joint));
        knee.m_memorySpan = 7;
        knee.m_integralGradient = 0.5f;
        wrist.m_memorySpan = 4;
        wrist.m_windowFunctionName = "DiagDown";
        wrist.m_windowGain = 2.0f;
        wrist.m_maxAccumulatedParameter = 6.0f;
        elbow.m_dof = 1;
        elbow.m_initialSettings.m_gradient = 3.0f;
        hip.m_settings.timeDelay = 0.5f;
    }

    // Installs a new run-time character on each call before building the effectors, so a second
    // call starts from an empty one instead of adding to the first.
    void incarnate()
    {
        character.setRuntimeCharacter(CharacterCreator::getInstance()->create());
        character.incarnateEffectors();
    }

    // Dereferences the pointer without a check, so call it only while a run-time character is set.
    // One of another class makes the reference cast throw std::bad_cast.
    RuntimeCharacter& runtime() { return dynamic_cast<RuntimeCharacter&>(*character.getRuntimeCharacter()); }
};

// The pointer cast gives null both when the record has no run-time effector and when it has one of
// an unrelated class, so both cases end in the same exception. A derived class passes, which is
// why runtimeOf<EffectorBase> works for groups and non-groups alike.
template <typename Runtime>
Runtime& runtimeOf(const EffectorBaseData& record)
{
    auto* runtime = dynamic_cast<Runtime*>(record.getRuntimeEffector());
    if (!runtime)
        throw std::logic_error("no run-time effector of the expected kind for " + record.m_name);
    return *runtime;
}

class EffectorIncarnationTest : public ::testing::Test {
protected:
    // Runs before each test, so the call must tolerate repeats within one process: registering the
    // effector kinds a second time throws DuplicateNameException.
    void SetUp() override { controltest::registerOnce(); }
};

// Numbers start at 1 and follow the names, not the order of adding: Knee is added first but gets
// 3. Body and Limbs sort before Wrist by name, yet come after it because groups are numbered last.
TEST_F(EffectorIncarnationTest, NonGroupsAreNumberedFirstInNameOrderThenTheGroups)
{
    Robot robot;
    // Incarnating a Robot prints a line about the unknown member "Ghost"; capturing it keeps it
    // out of the test output.
    testing::internal::CaptureStdout();
    robot.incarnate();
    testing::internal::GetCapturedStdout();

    const std::vector<std::pair<std::string, int>> expected = {
        {"Elbow", 1}, {"Hip", 2}, {"Knee", 3}, {"Wrist", 4}, {"Body", 5}, {"Limbs", 6}};
    for (const auto& [name, index] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(index, robot.character.getEffectorIndex(name));
        const EffectorBaseData& record = *robot.character.findEffector(name);
        // A group's run-time effector keeps index 0: it has no entries.
        EXPECT_EQ(record.isGroup() ? 0 : index, runtimeOf<EffectorBase>(record).getIndex());
    }
    // The run-time list holds the groups too and counts from 0, so the effector numbered n sits at
    // n - 1: Elbow with 1 at [0], Body with 5 at [4].
    ASSERT_EQ(6u, robot.runtime().getEffectors().size());
    EXPECT_EQ(&runtimeOf<EffectorBase>(robot.elbow), robot.runtime().getEffectors()[0]);
    EXPECT_EQ(&runtimeOf<EffectorBase>(robot.body), robot.runtime().getEffectors()[4]);
}

// Each value was set on the record in Robot's constructor and is read back from the run-time
// effector, so a setting that is not passed on shows up here.
TEST_F(EffectorIncarnationTest, EachKindMakesItsRunTimeEffectorWithItsSettings)
{
    Robot robot;
    testing::internal::CaptureStdout();
    robot.incarnate();
    testing::internal::GetCapturedStdout();

    const Effector& elbow = runtimeOf<Effector>(robot.elbow);
    // The cast in runtimeOf would also accept a class derived from Effector. Comparing the name of
    // the dynamic type pins the class exactly.
    EXPECT_EQ("Effector", getTypeName(typeid(elbow)));
    EXPECT_EQ(1u, elbow.getDof());
    EXPECT_EQ(3.0f, elbow.getInitialSettings().m_gradient);

    const EffectorWithMemory& knee = runtimeOf<EffectorWithMemory>(robot.knee);
    EXPECT_EQ(7u, knee.getMemorySpan());
    EXPECT_EQ(0.5f, knee.getIntegralGradient());

    const EffectorWithModes& wrist = runtimeOf<EffectorWithModes>(robot.wrist);
    EXPECT_EQ(4u, wrist.getMemorySpan());
    EXPECT_EQ("DiagDown", wrist.getWindowFunctionName());
    EXPECT_EQ(2.0f, wrist.getWindowGain());
    EXPECT_EQ(6.0f, wrist.getMaxAccumulation());
    // The window made from the span, function and gain, in that order.
    ASSERT_EQ(4u, wrist.getWindowWeights().size());
    // "DiagDown" falls from the gain at the first logical position to zero at the last: with span
    // 4 and gain 2, position 0 holds 2 and position 3 holds 0.
    EXPECT_EQ(2.0f, wrist.getWindowWeights().logical(0));
    EXPECT_EQ(0.0f, wrist.getWindowWeights().logical(3));

    EXPECT_EQ(0.5f, runtimeOf<EffectorSkeletal>(robot.hip).getSettings().timeDelay);
}

// Member order is the order of the stored names, not that of the numbering. Body lists Limbs, Hip,
// Ghost and ends up with Limbs, Hip, although Hip has the lower number.
TEST_F(EffectorIncarnationTest, GroupsHoldMembersInFileOrderAndSkipUnknownNamesWithOneLine)
{
    Robot robot;
    testing::internal::CaptureStdout();
    robot.incarnate();
    // The whole captured text is compared, so any further output during incarnation fails this
    // test as well.
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Effector group Body has no effector named Ghost.\n", console);

    // The inner group sorts after the outer one and is a real member.
    EXPECT_EQ((std::vector<EffectorBase*>{&runtimeOf<EffectorBase>(robot.limbs), &runtimeOf<EffectorBase>(robot.hip)}),
              runtimeOf<EffectorGroup>(robot.body).getMembers());
    // Sorting by name or number would put Elbow first; the list gives Wrist first.
    EXPECT_EQ((std::vector<EffectorBase*>{&runtimeOf<EffectorBase>(robot.wrist), &runtimeOf<EffectorBase>(robot.elbow)}),
              runtimeOf<EffectorGroup>(robot.limbs).getMembers());
}

// A record's getSymbol finds the run-time effector's names, so it answers with a null value until
// the record has been incarnated.
TEST_F(EffectorIncarnationTest, RecordsLendTheirRunTimeEffectorsNamesOnlyWhileTheyHaveOne)
{
    Robot robot;
    EXPECT_TRUE(ExprParser::isNullValue(robot.elbow.getSymbol("Gradient")));
    EXPECT_EQ(nullptr, robot.elbow.getParent(false));
    // Class names come from the record and need no run-time effector. The knee, a record with
    // memory, answers "Effector" like a plain one.
    EXPECT_EQ("Effector", robot.knee.getClassName());
    EXPECT_EQ("EffectorGroup", robot.body.getClassName());
    EXPECT_EQ("EffectorSkeletal", robot.hip.getClassName());
    EXPECT_EQ("Elbow", robot.elbow.getName());

    testing::internal::CaptureStdout();
    robot.incarnate();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ExprParser::isNullValue(robot.elbow.getSymbol("Gradient")));
    // A group answers its own names and does not pass on those of its members: "scaleForceCaps" is
    // found, "Gradient" is not.
    EXPECT_FALSE(ExprParser::isNullValue(robot.body.getSymbol("scaleForceCaps")));
    EXPECT_TRUE(ExprParser::isNullValue(robot.body.getSymbol("Gradient")));
}

TEST_F(EffectorIncarnationTest, ReleasingTheRunAndIncarnatingAgainReplacesTheRunTimeEffectors)
{
    Robot robot;
    testing::internal::CaptureStdout();
    robot.incarnate();
    // Replaces the run-time character while the records still point to the effectors of the first
    // run.
    robot.incarnate();
    testing::internal::GetCapturedStdout();
    // Six and not twelve: the effectors of the first run are not carried over, and the elbow
    // record below points to its new one.
    EXPECT_EQ(6u, robot.runtime().getEffectors().size());
    EXPECT_EQ(&runtimeOf<EffectorBase>(robot.elbow), robot.runtime().getEffectors()[0]);

    // Releasing the run must also clear the pointers in the records, groups included, or they
    // would be left dangling.
    robot.character.setRuntimeCharacter(nullptr);
    for (const auto& [name, record] : robot.character.getEffectors())
        EXPECT_EQ(nullptr, record->getRuntimeEffector()) << name;
    EXPECT_EQ(1, robot.character.getEffectorIndex("Elbow")) << "the index of the last run stays";
}

TEST_F(EffectorIncarnationTest, AnEffectorOnAMissingJointOrAMissingNameThrows)
{
    CharacterData character;
    addEffector<EffectorData>(character, "Elbow", "Nowhere");
    // With a run-time character in place, the joint "Nowhere" is the one thing missing, so the
    // exception comes from the joint lookup.
    character.setRuntimeCharacter(CharacterCreator::getInstance()->create());
    EXPECT_THROW(character.incarnateEffectors(), NotFoundException);

    testing::internal::CaptureStdout();
    try {
        character.getEffectorIndex("Ghost");
        FAIL();
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("Effector with the name 'Ghost' could not be found.", e.what());
    }
    // The console line and the exception text differ: the name stands in quotes only in the
    // exception, and the line ends with a newline.
    EXPECT_EQ("Effector with the name Ghost could not be found.\n", testing::internal::GetCapturedStdout());
}

// A default effector is named after its joint with "Effector" appended, so "Elbow" gives
// "ElbowEffector". Its record class follows the kind of joint.
TEST_F(EffectorIncarnationTest, JointsMakeTheirDefaultEffectorsAndCalibrationEntries)
{
    CharacterData character;
    auto hinge = std::make_unique<QXData::HingeData>();
    hinge->setName("Elbow");
    QXData::HingeData& elbow = *hinge;
    character.addRelationship(std::move(hinge));
    auto skeletal = std::make_unique<QXData::SkeletalJointData>();
    skeletal->setName("Hip");
    QXData::SkeletalJointData& hip = *skeletal;
    character.addRelationship(std::move(skeletal));

    // Takes no character as an argument and yet adds a record to it, so the joint must already
    // belong to the character.
    elbow.createDefaultEffector();
    hip.createDefaultEffector();

    auto* elbowEffector = dynamic_cast<EffectorData*>(character.findEffector("ElbowEffector"));
    ASSERT_NE(nullptr, elbowEffector);
    EXPECT_EQ("EffectorData", getTypeName(typeid(*elbowEffector)));
    EXPECT_EQ("Elbow", elbowEffector->m_jointName);
    EXPECT_EQ(0u, elbowEffector->m_dof);
    auto* hipEffector = dynamic_cast<EffectorSkeletalData*>(character.findEffector("HipEffector"));
    ASSERT_NE(nullptr, hipEffector);
    EXPECT_EQ("Hip", hipEffector->m_jointName);

    // The test adds neither "DesiredPoseCalibration" nor "Default" itself. Both have an entry for
    // each new effector, with different values and with variables that fit the joint: gradient and
    // force cap for the hinge, stiffness and damping for the skeletal joint.
    const QXData::CalibrationData& desired = character.getCalibration("DesiredPoseCalibration");
    EXPECT_EQ(20.0f, desired.findVariables("ElbowEffector")->getBaseForceCap());
    EXPECT_EQ(10000.0f, desired.findVariables("HipEffector")->getSwingStiffness());
    const QXData::CalibrationData& defaults = character.getCalibration("Default");
    EXPECT_EQ(0.0f, defaults.findVariables("ElbowEffector")->getGradient());
    EXPECT_EQ(10.0f, defaults.findVariables("HipEffector")->getTwistDamping());
}

TEST_F(EffectorIncarnationTest, StoredSpansOf0IncarnateWithOneSampleAndStayAsWritten)
{
    Robot robot;
    // Overrides the spans 7 and 4 from Robot's constructor; it must happen before incarnate, which
    // passes them on.
    robot.knee.m_memorySpan = 0;
    robot.wrist.m_memorySpan = 0;
    testing::internal::CaptureStdout();
    ASSERT_NO_THROW(robot.incarnate());
    testing::internal::GetCapturedStdout();

    const EffectorWithMemory& knee = runtimeOf<EffectorWithMemory>(robot.knee);
    EXPECT_EQ(1u, knee.getErrorWindow().size());
    const EffectorWithModes& wrist = runtimeOf<EffectorWithModes>(robot.wrist);
    EXPECT_EQ(1u, wrist.getErrorSamples().size());
    // "DiagDown" over one sample: the gain.
    EXPECT_EQ((std::vector<float>{2.0f}), wrist.getWindowWeights().elements());
    // The raise from 0 to 1 happens on the run-time side only, so the records keep the stored
    // value.
    EXPECT_EQ(0u, robot.knee.m_memorySpan);
    EXPECT_EQ(0u, robot.wrist.m_memorySpan);
}

} // namespace
