/*
 * Checks the step from stored records, which key calibrations and desired rotations by effector
 * name, to run-time forms keyed by effector index. EffectorIndices plays the character's part: the
 * create calls ask it for the index of each stored name and place a copy of the data under that
 * index. A name it does not know, or two names that share an index, makes the creation throw. The
 * last test fills the run-time forms directly, without records or name lookups.
 */
#include "scene/model/characters/CalibrationData.h"
#include "scene/model/characters/DesiredPoseData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using QXData::CalibrationData;
using QXData::DesiredPoseData;
using QXData::HingeCalibrationVariables;

namespace {

// Only QXException counts; anything else thrown escapes to the test.
std::string qxMessageOf(const std::function<void()>& action)
{
    return testsupport::messageOf<QXException>(action);
}

// The indices a run gave a character's effectors; an unknown name fails as
// the character's lookup does.
class EffectorIndices : public QXData::EffectorIndexSource {
public:
    explicit EffectorIndices(std::map<std::string, int> indices) : m_indices(std::move(indices)) {}

    int getEffectorIndex(const std::string& effectorName) const override
    {
        auto it = m_indices.find(effectorName);
        // The kind and the name given here make up the text expected later, "Effector with the
        // name 'wing' could not be found."
        if (it == m_indices.end())
            throw NotFoundException("Effector", effectorName);
        return it->second;
    }

private:
    std::map<std::string, int> m_indices;
};

// The gradient serves as a mark by which the tests recognise an entry after it was copied or
// moved.
std::unique_ptr<HingeCalibrationVariables> hingeWithGradient(float gradient)
{
    auto variables = std::make_unique<HingeCalibrationVariables>();
    variables->setGradient(gradient);
    return variables;
}

// Does not sort, so the result shows the order in which the pose itself holds its entries.
std::vector<int> indicesOf(const RuntimeDesiredPose& pose)
{
    std::vector<int> indices;
    for (const DesiredPoseEntry& entry : pose.getEntries())
        indices.push_back(entry.effectorIndex);
    return indices;
}

} // namespace

TEST(RuntimeFormsTest, ARuntimeCalibrationHoldsCopiesUnderTheEffectorIndices)
{
    CalibrationData calibration;
    calibration.addVariables("elbow", hingeWithGradient(0.5f));
    calibration.addVariables("ankle", std::make_unique<QXData::SkeletalCalibrationVariables>());
    // The knee has an index but no calibration, so looking up 3 must give null although the
    // character knows the effector.
    const EffectorIndices indices({{"ankle", 7}, {"elbow", 2}, {"knee", 3}});

    std::unique_ptr<RuntimeCalibration> runtime = calibration.createRuntimeCalibration(indices);
    ASSERT_NE(nullptr, runtime);
    EXPECT_EQ(2u, runtime->getEntries().size());
    ASSERT_NE(nullptr, runtime->find(2));
    EXPECT_EQ(0.5f, runtime->find(2)->getGradient());
    // A different address shows that the run got an object of its own and not the stored one.
    EXPECT_NE(calibration.findVariables("elbow"), runtime->find(2));
    ASSERT_NE(nullptr, runtime->find(7));
    // The copy keeps the concrete kind of the stored object, beside a hinge in the same
    // calibration.
    EXPECT_EQ("SkeletalCalibrationVariables", runtime->find(7)->getTypeName());
    EXPECT_EQ(nullptr, runtime->find(3));

    // The stored record is untouched by what the run does with its copy.
    runtime->find(2)->setGradient(8.0f);
    EXPECT_EQ(0.5f, calibration.findVariables("elbow")->getGradient());
}

TEST(RuntimeFormsTest, ARuntimeDesiredPoseIsOrderedByIndexNotByName)
{
    DesiredPoseData pose;
    pose.addValue("ankle", QX::Vector4(0.3f, 0.0f, 0.0f, 0.0f));
    pose.addValue("elbow", QX::Vector4(0.1f, 0.0f, 0.0f, 0.0f));
    pose.addValue("hip", QX::Vector4(0.2f, 0.5f, 0.5f, 0.5f));
    // The order by name, ankle, elbow, hip, would give 9, 1, 4. Only sorting by index gives 1, 4,
    // 9.
    const EffectorIndices indices({{"ankle", 9}, {"elbow", 1}, {"hip", 4}});

    std::unique_ptr<RuntimeDesiredPose> runtime = pose.createRuntimeDesiredPose(indices);
    ASSERT_NE(nullptr, runtime);
    EXPECT_EQ((std::vector<int>{1, 4, 9}), indicesOf(*runtime));
    ASSERT_NE(nullptr, runtime->find(4));
    EXPECT_EQ(QX::Vector4(0.2f, 0.5f, 0.5f, 0.5f), runtime->find(4)->value);
    EXPECT_EQ(0.3f, runtime->find(9)->value[0]);
    // 2 lies between the stored 1 and 4, and 10 lies past the last. A search that settled for the
    // next higher index, or ran off the end, would show here.
    EXPECT_EQ(nullptr, runtime->find(2));
    EXPECT_EQ(nullptr, runtime->find(10));
}

TEST(RuntimeFormsTest, TwoNamesLeadingToOneIndexAreRefused)
{
    // The records accept both names, since they differ; the clash appears only once they are
    // turned into indices.
    const EffectorIndices indices({{"leftKnee", 2}, {"rightKnee", 2}});
    CalibrationData calibration;
    calibration.addVariables("leftKnee", hingeWithGradient(1.0f));
    calibration.addVariables("rightKnee", hingeWithGradient(2.0f));
    DesiredPoseData pose;
    pose.addValue("leftKnee", QX::Vector4());
    pose.addValue("rightKnee", QX::Vector4());

    // The message carries the shared index as its name, not either effector name.
    EXPECT_EQ("Calibration with the name '2' already exists.",
              qxMessageOf([&] { calibration.createRuntimeCalibration(indices); }));
    EXPECT_EQ("Vector4 with the name '2' already exists.",
              qxMessageOf([&] { pose.createRuntimeDesiredPose(indices); }));
    // The messages above are caught by the base type; this pins the exact one.
    EXPECT_THROW(pose.createRuntimeDesiredPose(indices), DuplicateNameException);
}

TEST(RuntimeFormsTest, AnEffectorTheCharacterLacksFailsTheLookup)
{
    const EffectorIndices indices({{"elbow", 1}});
    CalibrationData calibration;
    // Storing a name the character lacks is accepted, as names are looked up only on creation.
    calibration.addVariables("wing", hingeWithGradient(1.0f));
    DesiredPoseData pose;
    pose.addValue("wing", QX::Vector4());

    EXPECT_EQ("Effector with the name 'wing' could not be found.",
              qxMessageOf([&] { calibration.createRuntimeCalibration(indices); }));
    EXPECT_EQ("Effector with the name 'wing' could not be found.",
              qxMessageOf([&] { pose.createRuntimeDesiredPose(indices); }));
}

TEST(RuntimeFormsTest, EmptyRecordsGiveEmptyRuntimeForms)
{
    const EffectorIndices indices({});
    // An empty record still gives an object, not null, and looks up no name, so an empty index
    // source is enough.
    EXPECT_TRUE(CalibrationData().createRuntimeCalibration(indices)->getEntries().empty());
    EXPECT_TRUE(DesiredPoseData().createRuntimeDesiredPose(indices)->getEntries().empty());
}

TEST(RuntimeFormsTest, DirectInsertionsKeepTheIndexOrderAndRefuseARepeat)
{
    RuntimeDesiredPose pose;
    // This order inserts at the front (1, 0) and in the middle (3, 4). Each value repeats its
    // index in x, so a mixed-up pair would be seen.
    for (int index : {5, 1, 3, 0, 4})
        pose.insert(DesiredPoseEntry{index, QX::Vector4(float(index), 0.0f, 0.0f, 0.0f)});
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4, 5}), indicesOf(pose));
    EXPECT_THROW(pose.insert(DesiredPoseEntry{3, QX::Vector4()}), DuplicateNameException);
    EXPECT_EQ(3.0f, pose.find(3)->value[0]);
    EXPECT_EQ(5u, pose.getEntries().size());

    RuntimeCalibration calibration;
    calibration.add(3, hingeWithGradient(1.0f));
    auto refused = hingeWithGradient(2.0f);
    EXPECT_THROW(calibration.add(3, std::move(refused)), DuplicateNameException);
    // The caller gives up the pointer even when add throws; the refused object does not come back.
    EXPECT_EQ(nullptr, refused);
    EXPECT_EQ(1.0f, calibration.find(3)->getGradient());
}
