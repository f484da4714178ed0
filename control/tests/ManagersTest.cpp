/*
 * Checks how the two managers store named entries, look them up by name and effector index, and
 * take ownership. They differ on a miss: CalibrationManager returns null, while DesiredPoseManager
 * throws an exception that names what was missing. Both refuse a second entry under a used name,
 * free it and keep the first.
 */
#include "control/CalibrationManager.h"
#include "control/DesiredPoseManager.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/characters/HingeCalibrationVariables.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using controltest::messageOf;

namespace {

// Hinge variables that tell when they are freed.
class TrackedVariables : public QXData::HingeCalibrationVariables {
public:
    explicit TrackedVariables(bool& freed) : m_freed(freed) {}
    // The override compiles only because the base destructor is virtual, so deleting through a
    // base pointer also sets the flag.
    ~TrackedVariables() override { m_freed = true; }

private:
    // A reference to the test's own variable, which must still exist when the destructor writes to
    // it.
    bool& m_freed;
};

// Builds a calibration with a single entry; the gradient serves as the mark by which a test tells
// one calibration from another.
std::unique_ptr<RuntimeCalibration> calibrationWith(int effectorIndex, float gradient)
{
    auto calibration = std::make_unique<RuntimeCalibration>();
    auto variables = std::make_unique<QXData::HingeCalibrationVariables>();
    variables->setGradient(gradient);
    calibration->add(effectorIndex, std::move(variables));
    return calibration;
}

std::unique_ptr<RuntimeDesiredPose> poseWith(std::initializer_list<DesiredPoseEntry> entries)
{
    auto pose = std::make_unique<RuntimeDesiredPose>();
    for (const DesiredPoseEntry& entry : entries)
        pose->insert(entry);
    return pose;
}

} // namespace

// Both calibrations use effector index 2, so the name alone decides which gradient comes back.
TEST(CalibrationManagerTest, FindsTheVariablesOfAnEffectorInANamedCalibration)
{
    CalibrationManager manager;
    manager.addCalibration("Walk", calibrationWith(2, 0.5f));
    manager.addCalibration("Run", calibrationWith(2, 4.0f));

    ASSERT_NE(nullptr, manager.findCalibration(2, "Walk"));
    EXPECT_EQ(0.5f, manager.findCalibration(2, "Walk")->getGradient());
    EXPECT_EQ(4.0f, manager.findCalibration(2, "Run")->getGradient());
}

// The three misses are an unknown index in a known calibration, an unknown name, and a known name
// in different case: names are matched case-sensitively.
TEST(CalibrationManagerTest, AMissingCalibrationOrEntryGivesNull)
{
    CalibrationManager manager;
    manager.addCalibration("Walk", calibrationWith(2, 0.5f));
    EXPECT_EQ(nullptr, manager.findCalibration(3, "Walk"));
    EXPECT_EQ(nullptr, manager.findCalibration(2, "Jump"));
    EXPECT_EQ(nullptr, manager.findCalibration(2, "walk"));
}

TEST(CalibrationManagerTest, ARefusedCalibrationIsFreedAndTheFirstKept)
{
    CalibrationManager manager;
    manager.addCalibration("Walk", calibrationWith(2, 0.5f));
    bool freed = false;
    auto second = std::make_unique<RuntimeCalibration>();
    second->add(2, std::make_unique<TrackedVariables>(freed));

    // The manager takes the pointer over before it throws, so the caller's is null afterwards and
    // the refused variables are already gone, while the manager itself lives on.
    EXPECT_EQ("Calibrations with the name 'Walk' already exists.",
              messageOf([&] { manager.addCalibration("Walk", std::move(second)); }));
    EXPECT_TRUE(freed);
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(0.5f, manager.findCalibration(2, "Walk")->getGradient());
}

TEST(CalibrationManagerTest, TheManagerFreesItsCalibrationsWithTheirVariables)
{
    bool freed = false;
    {
        // The inner scope destroys the manager before the last check, while the flag outlives it.
        // The check inside the scope shows that adding alone frees nothing.
        CalibrationManager manager;
        auto calibration = std::make_unique<RuntimeCalibration>();
        calibration->add(1, std::make_unique<TrackedVariables>(freed));
        manager.addCalibration("Walk", std::move(calibration));
        EXPECT_FALSE(freed);
    }
    EXPECT_TRUE(freed);
}

// getDesiredValue gives the first component of the stored vector, so index 3 yields 1 from (1,
// 0.5, -0.5, 0.25).
TEST(DesiredPoseManagerTest, GivesTheFirstComponentOrAllFour)
{
    DesiredPoseManager manager;
    manager.addDesiredPose("Crouch", poseWith({{1, QX::Vector4(0.25f, 0.0f, 0.0f, 0.0f)},
                                               {3, QX::Vector4(1.0f, 0.5f, -0.5f, 0.25f)}}));
    EXPECT_EQ(0.25f, manager.getDesiredValue(1, "Crouch"));
    EXPECT_EQ(1.0f, manager.getDesiredValue(3, "Crouch"));
    EXPECT_EQ(QX::Vector4(1.0f, 0.5f, -0.5f, 0.25f), manager.getDesiredVector(3, "Crouch"));
}

TEST(DesiredPoseManagerTest, AMissingPoseOrEntryThrowsNamingIt)
{
    DesiredPoseManager manager;
    // Entries 1 and 3 leave gaps below, between and above them; the cases ask for 0, 2 and 4, so a
    // lookup that settled for a neighbouring entry would fail.
    manager.addDesiredPose("Crouch", poseWith({{1, QX::Vector4()}, {3, QX::Vector4()}}));
    struct Case {
        int effectorIndex;
        const char* pose;
        const char* message;
    } cases[] = {
        {1, "Stand", "DesiredPose with the name 'Stand' could not be found."},
        {2, "Crouch", "Vector4 with the name '2' could not be found."},
        {4, "Crouch", "Vector4 with the name '4' could not be found."},
        {0, "Crouch", "Vector4 with the name '0' could not be found."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, messageOf([&] { manager.getDesiredValue(c.effectorIndex, c.pose); }))
            << c.effectorIndex << c.pose;
        EXPECT_EQ(c.message, messageOf([&] { manager.getDesiredVector(c.effectorIndex, c.pose); }))
            << c.effectorIndex << c.pose;
        // The comparisons above look at the message; this one pins the exception's type.
        EXPECT_THROW(manager.getDesiredValue(c.effectorIndex, c.pose), NotFoundException);
    }
}

TEST(DesiredPoseManagerTest, ARefusedPoseIsFreedAndTheFirstKept)
{
    DesiredPoseManager manager;
    manager.addDesiredPose("Crouch", poseWith({{1, QX::Vector4(0.25f, 0.0f, 0.0f, 0.0f)}}));
    // The same index with 0.75 instead of 0.25, so an overwritten or merged pose would show in the
    // last check.
    auto second = poseWith({{1, QX::Vector4(0.75f, 0.0f, 0.0f, 0.0f)}});

    EXPECT_EQ("DesiredPose with the name 'Crouch' already exists.",
              messageOf([&] { manager.addDesiredPose("Crouch", std::move(second)); }));
    // Freed by the manager, not left with the caller (AddressSanitizer
    // reports a leak otherwise).
    EXPECT_EQ(nullptr, second);
    EXPECT_EQ(0.25f, manager.getDesiredValue(1, "Crouch"));
}
