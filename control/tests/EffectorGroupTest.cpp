/*
 * Checks how an effector group spreads operations over its members, from C++ and through script
 * names. Logging effectors write every call they get into one shared journal, so a test can
 * compare both who was reached and in which order. Some operations go down into nested groups,
 * others stop at direct members, and a program-wide selection filter can narrow the former. The
 * fixture registers the control classes before each test, which the script lookups rely on, and
 * clears the filter after it.
 */
#include "control/Effector.h"
#include "control/EffectorGroup.h"
#include "base/expr/values/StandardTypes.h"
#include "control/tests/ControlTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using controltest::Journal;

namespace {

// Notes every passing operation and scale it is given.
class LoggingEffector : public controltest::RecordingEffector {
public:
    // The label is copied to the base before it is moved into this class, as bases are initialised
    // first. The base keeps its own label private, so note() needs this second one; both write to
    // the same journal.
    LoggingEffector(std::string label, Journal& journal)
        : RecordingEffector(label, journal), m_label(std::move(label)), m_log(journal)
    {
    }
    void setCalibration(const std::string& name) override { note("setCalibration " + name); }
    void setDesiredPose(const std::string& name) override { note("setDesiredPose " + name); }
    void setCalibrationScale(float s) override { note("setCalibrationScale " + std::to_string(s)); }
    void setForceLimitScale(float s) override { note("setForceLimitScale " + std::to_string(s)); }
    void setDampingScale(float s) override { note("setDampingScale " + std::to_string(s)); }
    void setStiffnessScale(float s) override { note("setStiffnessScale " + std::to_string(s)); }
    void scaleForceCap(float f) override { note("scaleForceCap " + std::to_string(f)); }
    void scaleGradientCap(float f) override { note("scaleGradientCap " + std::to_string(f)); }
    void scaleGradient(float f) override { note("scaleGradient " + std::to_string(f)); }
    void scaleCalibration(float f) override { note("scaleCalibration " + std::to_string(f)); }

private:
    void note(const std::string& what) { m_log.push_back(m_label + " " + what); }
    std::string m_label;
    Journal& m_log;
};

// Writes the way a script does: the name is looked up on the group, and assigning to the binding
// found runs the operation behind it.
void write(EffectorGroup& group, const char* name, float value)
{
    ExprParser::ValuePtr binding = group.getSymbol(name);
    binding.getType()->assign(binding, ExprParser::ValuePtr(value));
}

// A group of A, B and a nested group holding C.
struct Limb {
    // Must stay the first member: the effectors below take a reference to it when they are built,
    // and it has to outlive them.
    Journal journal;
    LoggingEffector a{"A", journal};
    LoggingEffector b{"B", journal};
    LoggingEffector c{"C", journal};
    EffectorGroup nested;
    EffectorGroup group;

    // The order of adding is the order the journals expect: A, B, then C by way of the nested
    // group.
    Limb()
    {
        nested.addMember(&c);
        group.addMember(&a);
        group.addMember(&b);
        group.addMember(&nested);
    }
};

// Clears the program-wide filter whatever a test leaves.
class EffectorGroupTest : public ::testing::Test {
protected:
    void SetUp() override { controltest::registerOnce(); }
    void TearDown() override { EffectorGroup::clearSelectionFilter(); }
};

TEST_F(EffectorGroupTest, PassingOperationsReachNestedMembersInOrder)
{
    Limb limb;
    limb.group.setCalibration("Walk");
    limb.group.setDesiredPose("Stand");
    limb.group.reset();
    limb.group.setForceLimitScale(2.0f);
    EXPECT_EQ((Journal{"A setCalibration Walk", "B setCalibration Walk", "C setCalibration Walk",
                       "A setDesiredPose Stand", "B setDesiredPose Stand", "C setDesiredPose Stand", "A reset",
                       "B reset", "C reset", "A setForceLimitScale 2.000000", "B setForceLimitScale 2.000000",
                       "C setForceLimitScale 2.000000"}),
              limb.journal);
}

// C never appears here. The outer group hands its members the single-effector call, such as
// scaleForceCap, and a group that receives that call does nothing, as the last test shows.
TEST_F(EffectorGroupTest, ScaleOperationsStopAtNestedGroups)
{
    Limb limb;
    limb.group.setForceCaps(0.5f);
    limb.group.setGradientCaps(2.0f);
    limb.group.setGradients(3.0f);
    // setAll arrives at the members as scaleCalibration, not as three separate scalings.
    limb.group.setAll(4.0f);
    EXPECT_EQ((Journal{"A scaleForceCap 0.500000", "B scaleForceCap 0.500000", "A scaleGradientCap 2.000000",
                       "B scaleGradientCap 2.000000", "A scaleGradient 3.000000", "B scaleGradient 3.000000",
                       "A scaleCalibration 4.000000", "B scaleCalibration 4.000000"}),
              limb.journal);
}

// Uses a real Effector, so the resulting parameters are checked and not just the calls.
TEST_F(EffectorGroupTest, ScaleForceCapsHalvesPlainMembersThroughItsScriptName)
{
    Effector plain;
    EffectorGroup group;
    group.addMember(&plain);
    write(group, "scaleForceCaps", 0.5f);
    // Factors of 0.5 and 2 scale a float exactly, so plain equality is enough here.
    EXPECT_EQ(EffectorParameters::kDefaultBaseForceCap * 0.5f, plain.getForceBaseCap());
    // The group's own "scaleCalibration" scales the members' calibration.
    write(group, "scaleCalibration", 2.0f);
    // One calibration write scales both the gradient and its cap by the same factor.
    EXPECT_EQ(EffectorParameters::kDefaultGradient * 2.0f, plain.getGradient());
    EXPECT_EQ(EffectorParameters::kDefaultGradientCap * 2.0f, plain.getGradientCap());
}

TEST_F(EffectorGroupTest, TheEightScriptNamesAreWriteOnlyAndReachTheirOperations)
{
    struct Case {
        const char* name;
        const char* logged; // by member A, for the value 2
    };
    const Case cases[] = {
        {"scaleForceCaps", "A scaleForceCap 2.000000"},
        {"scaleGradientCaps", "A scaleGradientCap 2.000000"},
        {"scaleGradients", "A scaleGradient 2.000000"},
        {"scaleCalibration", "A scaleCalibration 2.000000"},
        {"setForceLimitScale", "A setForceLimitScale 2.000000"},
        {"setDampingScale", "A setDampingScale 2.000000"},
        {"setStiffnessScale", "A setStiffnessScale 2.000000"},
        {"setCalibrationScale", "A setCalibrationScale 2.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new limb for each name keeps the journal free of earlier entries.
        Limb limb;
        ExprParser::ValuePtr binding = limb.group.getSymbol(c.name);
        ASSERT_FALSE(ExprParser::isNullValue(binding));
        EXPECT_FALSE(binding.getType()->isReadable());
        EXPECT_TRUE(binding.getType()->isWritable());
        write(limb.group, c.name, 2.0f);
        ASSERT_FALSE(limb.journal.empty());
        // A is the first member added, so its entry is at the front whether or not the operation
        // also goes on to C.
        EXPECT_EQ(c.logged, limb.journal.front());
    }
    // The base's names reach the group too.
    Limb limb;
    ExprParser::ValuePtr setCalibration = limb.group.getSymbol("setCalibration");
    setCalibration.getType()->assign(setCalibration, ExprParser::ValuePtr("Run"));
    EXPECT_EQ((Journal{"A setCalibration Run", "B setCalibration Run", "C setCalibration Run"}), limb.journal);
}

TEST_F(EffectorGroupTest, TheFilterNarrowsEveryPassingOperation)
{
    struct Case {
        const char* name;
        bool setFilter;
        std::vector<int> selected; // indices into A, B, C
        Journal expected;
    };
    // In the last case only C is selected. The outer group's own members are A, B and the nested
    // group, none of them selected, so the call stops before it gets to C.
    const std::vector<Case> cases = {
        {"no filter", false, {}, {"A setDesiredPose P", "B setDesiredPose P", "C setDesiredPose P"}},
        {"an empty filter is none", true, {}, {"A setDesiredPose P", "B setDesiredPose P", "C setDesiredPose P"}},
        {"one member", true, {1}, {"B setDesiredPose P"}},
        {"a nested member only through its group", true, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limb limb;
        LoggingEffector* members[] = {&limb.a, &limb.b, &limb.c};
        // The filter is given the address of this vector, so it is cleared below before the vector
        // goes out of scope.
        std::vector<EffectorBase*> selection;
        for (int i : c.selected)
            selection.push_back(members[i]);
        if (c.setFilter)
            EffectorGroup::setSelectionFilter(&selection);
        limb.group.setDesiredPose("P");
        EXPECT_EQ(c.expected, limb.journal);
        EffectorGroup::clearSelectionFilter();
        // Emptied so that the count below covers only the unfiltered call.
        limb.journal.clear();
        limb.group.setDesiredPose("P");
        EXPECT_EQ(3u, limb.journal.size()) << "after clearing, every member again";
    }
    // A null filter acts like none: A, B and C are all reached.
    EffectorGroup::setSelectionFilter(nullptr);
    Limb limb;
    limb.group.setCalibration("W");
    EXPECT_EQ(3u, limb.journal.size());
}

// A group is an effector itself and so has the single-effector interface too. These calls must not
// leak to the members, which the empty journal proves.
TEST_F(EffectorGroupTest, OperationsWithoutMeaningOnAGroupDoNothing)
{
    Limb limb;
    EffectorGroup& group = limb.group;
    group.setActive(true);
    group.tick();
    group.clampCalibration(1.0f);
    group.scaleForceCap(2.0f);
    group.scaleCalibration(2.0f);
    group.setRawDesiredPoseRotation(QX::Vector4(1, 2, 3, 4));
    group.setRawDesiredPoseAngVelocity(QX::Vector4(1, 2, 3, 4));
    group.setEnabled(false);
    EXPECT_TRUE(limb.journal.empty());
    EXPECT_FALSE(group.isActive());
    QX::Vector4 pose(1, 2, 3, 4);
    // The two getters differ: this one overwrites its argument with a default vector, while
    // getRawDesiredForTransform leaves its argument as it was.
    group.getPoseRawDesired(pose);
    EXPECT_EQ(QX::Vector4(), pose);
    QX::Vector4 untouched(1, 2, 3, 4);
    group.getRawDesiredForTransform(untouched, QX::Matrix4());
    EXPECT_EQ(QX::Vector4(1, 2, 3, 4), untouched);
    // No joint behind a group: its readings are zero.
    EXPECT_EQ(QX::Vector3(), group.getForce());
    EXPECT_EQ(QX::Vector3(), group.getTorque());
    EXPECT_EQ(0.0f, group.getTorqueZ());
    // The script name gives the same zero as the direct call.
    ExprParser::ValuePtr torqueZ = group.getSymbol("getTorqueZ");
    EXPECT_EQ(0.0f, torqueZ.getType()->getReal(torqueZ));

    // With no members the passing operations simply have nobody to call.
    EffectorGroup empty;
    empty.setCalibration("Walk");
    empty.reset();
    empty.setAll(2.0f);
    EXPECT_TRUE(empty.getMembers().empty());
}

} // namespace
