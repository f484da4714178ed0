/*
 * Loads a stored scene, saves it again and compares the texts byte for byte, then checks that the
 * loaded joints are linked. The stored text first gets this machine's processor name, since saving
 * writes that name into the file.
 */
#include "physics/joints/tests/JointTestSupport.h"

#include "base/core/threads/CpuInfo.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kFixtures = std::string(KESTROVA_TEST_DATA_DIR) + "/";

// The fixture's processor text is replaced by this machine's, which saves.
std::string onThisMachine(std::string text)
{
    const std::string written = "cpuType=\"OtherCPU\"";
    // Replaces the first occurrence only; if the text is absent, find gives npos and replace
    // throws std::out_of_range.
    text.replace(text.find(written), written.size(), "cpuType=\"" + CpuInfo::getName() + "\"");
    return text;
}

class SceneFileJointsTest : public ::testing::Test {
protected:
    void SetUp() override { jointtest::registerOnce(); }

    nodetest::FakeWorld world;
    TempDir dir;
};

TEST_F(SceneFileJointsTest, ASceneWhoseCharactersHoldRealJointsSavesBackByteExactly)
{
    QXData::SceneData scene;
    scene.load(kFixtures + "scenes/walker.kps");
    scene.save((dir / "walker.kps").string(), 0);
    EXPECT_EQ(TempDir::readFile(dir / "walker.kps"), onThisMachine(TempDir::readFile(kFixtures + "scenes/walker.kps")));
    QXData::CharacterData& walker = scene.getCharacter("Walker");
    // Compared by address: Knee must point at the scene's own Hip.
    EXPECT_EQ(walker.getRelationship("Knee").getParent(), &walker.getRelationship("Hip"));
}

} // namespace
