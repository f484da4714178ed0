#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/Channel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A World whose animation data the test fills.
class KeyTimesWorld : public charactertest::CharacterWorld {
public:
    QXData::AnimationData* getAnimationData() override { return &animation; }

    QXData::AnimationData animation;
};

class CharacterKeyTimesTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(CharacterKeyTimesTest, KeysAreThoseOfTheRootChannelOfTheLiveWorld)
{
    charactertest::JointCreatorScope joints;
    KeyTimesWorld live;
    QXData::CharacterData robot;
    robot.setName("Robot");
    robot.setWorld(&live);
    std::vector<float> times{9.0f};

    // No channel yet, then a channel without keys.
    robot.getKeyTimes(times);
    EXPECT_TRUE(times.empty());
    EXPECT_FLOAT_EQ(0.0f, robot.getAnimationLength());
    QXData::Channel* channel = live.animation.getOrCreateChannel(QXData::CHANNEL_REAL, "Robot.root.tx");
    ASSERT_NE(channel, nullptr);
    robot.getKeyTimes(times);
    EXPECT_TRUE(times.empty());
    EXPECT_FLOAT_EQ(0.0f, robot.getAnimationLength());

    // Keys set out of order come back ascending; another node's channel
    // counts for nothing.
    channel->setKeyFrameAt(1.5f, 1.0f);
    channel->setKeyFrameAt(0.25f, 2.0f);
    channel->setKeyFrameAt(0.75f, 3.0f);
    live.animation.getOrCreateChannel(QXData::CHANNEL_REAL, "Other.root.tx")->setKeyFrameAt(4.0f, 1.0f);
    robot.getKeyTimes(times);
    EXPECT_EQ((std::vector<float>{0.25f, 0.75f, 1.5f}), times);
    EXPECT_FLOAT_EQ(1.5f, robot.getAnimationLength());

    // Outside the live World the character has no keys.
    {
        charactertest::CharacterWorld other;
        robot.getKeyTimes(times);
        EXPECT_TRUE(times.empty());
        EXPECT_FLOAT_EQ(0.0f, robot.getAnimationLength());
    }
    QXData::CharacterData outside;
    outside.setName("Robot");
    outside.getKeyTimes(times);
    EXPECT_TRUE(times.empty());
}

} // namespace
