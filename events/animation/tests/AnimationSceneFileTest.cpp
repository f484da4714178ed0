#include "base/core/persist/FileProject.h"
#include "events/animation/AnimationEventData.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnimationSceneFileTest, ASceneWithAnAnimationEventOpensAndSavesByteForByte)
{
    eventtest::registerOnce();
    characterfile::FileJointCreator joints;
    FileProject project;
    project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                           std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
    TempDir dir;
    const std::string text =
        TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/scenes/animation-events.kps");
    const auto opened = dir / "opened.kps";
    TempDir::writeFile(opened, text);
    QXData::SceneData scene;
    scene.load(opened.string());

    ASSERT_EQ(1u, scene.getEvents().size());
    auto& walk = dynamic_cast<QXData::AnimationEventData&>(*scene.getEvents()[0]);
    EXPECT_EQ(scene.findCharacter("Zorv"), walk.getCharacter());
    EXPECT_EQ(2, walk.getFrameOffset());
    EXPECT_EQ(1u, walk.getAnimation().getChannels().size());
    EXPECT_EQ(9, walk.getMotionStartFrameNumber());

    const auto saved = dir / "saved.kps";
    scene.save(saved.string(), 0);
    EXPECT_EQ(scenefile::onThisMachine(text), TempDir::readFile(saved));
}

} // namespace
