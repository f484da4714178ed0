/*
 * Reads a stored scene with one animation event, checks the values the reader put into it, and
 * saves it again to compare the text.
 */
#include "events/animation/AnimationEventData.h"
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AnimationSceneFileTest : public eventtest::EventSceneFileFixture {};

TEST_F(AnimationSceneFileTest, ASceneWithAnAnimationEventOpensAndSavesByteForByte)
{
    const std::string text =
        TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/scenes/animation-events.kps");
    QXData::SceneData scene;
    open(scene, text);

    ASSERT_EQ(1u, scene.getEvents().size());
    // A cast to a reference throws on a wrong type, so an event of another class fails the test
    // here.
    auto& walk = dynamic_cast<QXData::AnimationEventData&>(*scene.getEvents()[0]);
    EXPECT_EQ(scene.findCharacter("Zorv"), walk.getCharacter());
    EXPECT_EQ(2, walk.getFrameOffset());
    EXPECT_EQ(1u, walk.getAnimation().getChannels().size());
    EXPECT_EQ(9, walk.getMotionStartFrameNumber());

    // The expected text is what onThisMachine makes of the file's text, not the raw text.
    EXPECT_EQ(scenefile::onThisMachine(text), saved(scene));
}

} // namespace
