#include "events/rig/tests/RigEventTestSupport.h"

#include "base/core/errors/QXException.h"
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "tests/support/ThrownMessage.h"

namespace {

using QXData::RigEventData;
using QXData::SceneData;

// The live scene opened from a file and saved again.
class RigEventSceneTest : public rigtest::RigProject {
protected:
    std::string saved() { return eventtest::savedSceneText(world->getScene(), dir); }
    void open(const std::string& text) { eventtest::openSceneText(world->getScene(), dir, text); }
    RigEventData& event(const std::string& name)
    {
        return eventtest::sceneEventOfKind<RigEventData>(world->getScene(), name, "rig");
    }
};

TEST_F(RigEventSceneTest, ASceneWithRigEventsSavesBackByteExactly)
{
    const std::string text = TempDir::readFile(rigtest::fixture("scenes/rig.kps"));
    open(text);
    EXPECT_EQ(scenefile::onThisMachine(text), saved());

    // The events are the rig kind, with their choices and target rig nodes.
    RigEventData& follow = event("Rig01");
    EXPECT_EQ("Arm", follow.getRigTypeName());
    EXPECT_EQ("Loose", follow.getTweakName());
    EXPECT_EQ("Villain", follow.getSourceName());
    EXPECT_EQ("World", follow.getUserRetargetRefFrame());
    EXPECT_EQ(3, follow.getPhysicsTicks());
    EXPECT_EQ(rigtest::Names{"Shoulder"}, rigtest::childNames(follow.getRigRoot()));
    ASSERT_EQ(1u, follow.getTargetRigNodes().size());
    EXPECT_EQ("Loose", follow.getTargetRigNodes().front()->getParent()->getName());
    RigEventData& standard = event("Rig02");
    EXPECT_EQ("Standard Character Rig", standard.getRigTypeName());
    EXPECT_EQ("Unspecified Source", standard.getSourceName());
    ASSERT_EQ(1u, standard.getTargetRigNodes().size());
    EXPECT_FALSE(standard.getTargetRigNodes().front()->getVisibility());
    // The template is no part of the scene file: the environment's skeleton
    // is the only one.
    const std::string again = saved();
    EXPECT_EQ(again.find("<Skeleton"), again.rfind("<Skeleton"));
}

TEST_F(RigEventSceneTest, ARigEventAimedAtNoCharacterIsRefusedEvenWhenItsTypeIsNotListed)
{
    // Rig02's type is no rig file of the project and its target is no
    // character of the scene. Opening it once would save the default type,
    // and that scene would then refuse to open.
    const std::string text = TempDir::readFile(rigtest::fixture("scenes/rig-retired-type-missing-target.kps"));
    const std::string message = testsupport::messageOf<QXException>([&] { open(text); });
    EXPECT_NE(std::string::npos, message.find("'Nobody' could not be found")) << message;
}

} // namespace
