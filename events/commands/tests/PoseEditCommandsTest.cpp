#include "base/core/commands/CommandHistory.h"
#include "events/commands/BufferChannelsCommand.h"
#include "events/commands/BufferPoseCommand.h"
#include "events/commands/tests/CommandTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/RealChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using commandtest::Journal;

namespace {

// A prepared World with the character "Robot": a hip and a knee below it,
// the knee recorded in the frame buffer and a node of the robot.
class PoseEditCommandsTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    PoseEditCommandsTest()
    {
        QXData::CharacterData* robot = addCharacter("Robot");
        robot->addTopLevelRelationship(std::make_unique<charactertest::JournalJoint>("RobotHip", journal));
        auto knee = std::make_unique<charactertest::JournalJoint>("RobotKnee", journal);
        knee->setAddToFrameBuffer(true);
        this->knee = knee.get();
        robot->findRelationship("RobotHip")->addChildJoint(knee.get());
        // The knee hangs in the World's node tree, as a character's nodes do.
        robot->addChild(knee.get(), false);
        robot->addRelationship(std::move(knee));
        world->loadFromString("<Element/>");
        world->setSimulationState(World::PREPARED);
    }
    ~PoseEditCommandsTest() override { history.clear(); }

    void placeKnee(float z) { knee->getLocalTMRef()(3, 2) = z; }
    // The knee's z in the scene's stored pose of the robot.
    float storedKnee()
    {
        const QX::Matrix4* stored = scene().getPose("Robot").relationships.find("RobotKnee");
        return stored ? (*stored)(3, 2) : -1.0f;
    }
    // What the knee's x translation slot reads now.
    float kneeSlotX()
    {
        const ExprParser::ValuePtr& slot = knee->getChannelSource(AnimatableTransform::TX);
        return slot.getType()->getReal(slot);
    }

    AnimatableTransform* knee = nullptr;
    commandtest::RecordingDispatcher listener;
    CommandHistory history;
};

// As the pose tool submits an edit that ends before the buffer's last
// frame: the pose command and the channel command in one macro.
TEST_F(PoseEditCommandsTest, PoseAndChannelsComeBackInOneUndoStep)
{
    placeKnee(0.0f);
    auto pose = std::make_unique<Commands::BufferPoseCommand>(&listener, nullptr);
    auto channels = std::make_unique<Commands::BufferChannelsCommand>(scene(), &listener);
    ASSERT_EQ(1u, pose->getBefore().size());
    EXPECT_TRUE(pose->getAfter().empty());

    // The edit: the knee moves and gets a keyed channel.
    placeKnee(4.0f);
    knee->createChannelFor(&scene(), AnimatableTransform::TX, true);
    const std::string channelName = knee->getChannelName(AnimatableTransform::TX);
    QXData::Channel* edited = scene().findChannel(channelName);
    ASSERT_NE(nullptr, edited);
    edited->setKeyFrameAt(0.0f, 7.0f);
    pose->captureAfter();
    channels->captureAfter();
    {
        CommandHistory::MacroScope scope(history, "Edit Pose");
        history.submit(std::move(pose));
        history.submit(std::move(channels));
    }
    // The first run keeps the channels the edit made.
    EXPECT_EQ(edited, scene().findChannel(channelName));
    EXPECT_FLOAT_EQ(4.0f, storedKnee());
    EXPECT_EQ((std::vector<std::string>{"Edit Pose"}), history.getUndoDescriptions());
    EXPECT_EQ(2u, listener.codes.size()) << "each command tells the listener";

    history.undo();
    EXPECT_FLOAT_EQ(0.0f, storedKnee());
    EXPECT_EQ(nullptr, scene().findChannel(channelName));
    EXPECT_FLOAT_EQ(knee->getTX(), kneeSlotX()) << "the slot reads the knee again";

    history.redo();
    EXPECT_FLOAT_EQ(4.0f, storedKnee());
    QXData::Channel* restored = scene().findChannel(channelName);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(scene().getTimeSource(), restored->getTimeSource());
    EXPECT_FLOAT_EQ(7.0f, kneeSlotX()) << "the slot reads the restored channel";
    EXPECT_EQ(6u, listener.codes.size());
}

// An event's pose edit stores the pose in the event, not in the scene.
TEST_F(PoseEditCommandsTest, AnEventsPoseEditLetsTheEventTakeThePose)
{
    class CapturingEvent : public eventtest::TestEvent {
    public:
        using TestEvent::TestEvent;
        void captureFromCharacter() override { ++captures; }
        int captures = 0;
    };
    CapturingEvent event("Pose01", QXData::TriggeredEventInterface::DESIRED_POSE);
    placeKnee(2.0f);
    world->storeCharacterPoses();
    auto pose = std::make_unique<Commands::BufferPoseCommand>(&listener, &event);
    placeKnee(5.0f);
    pose->captureAfter();
    placeKnee(2.0f);
    history.submit(std::move(pose));
    EXPECT_EQ(1, event.captures);
    EXPECT_FLOAT_EQ(2.0f, storedKnee()) << "the scene's pose stays as it was";
    history.undo();
    EXPECT_EQ(2, event.captures);
}

} // namespace
