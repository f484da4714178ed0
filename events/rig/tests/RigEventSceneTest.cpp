#include "events/rig/tests/RigEventTestSupport.h"

#include "base/core/threads/CpuInfo.h"
#include "scene/model/document/SceneData.h"

namespace {

using QXData::RigEventData;
using QXData::SceneData;

// The text a fixture saves back as on this machine: the saving machine's
// processor replaces the fixture's "OtherCPU".
std::string onThisMachine(std::string text)
{
    const std::string written = "cpuType=\"OtherCPU\"";
    const auto at = text.find(written);
    if (at != std::string::npos)
        text.replace(at, written.size(), "cpuType=\"" + CpuInfo::getName() + "\"");
    return text;
}

// The live scene opened from a file and saved again.
class RigEventSceneTest : public rigtest::RigProject {
protected:
    std::string saved()
    {
        const auto path = dir / "saved.kps";
        world->getScene().save(path.string(), 0);
        return TempDir::readFile(path);
    }
    void open(const std::string& text)
    {
        const auto path = dir / "opened.kps";
        TempDir::writeFile(path, text);
        world->getScene().load(path.string());
    }
    RigEventData& event(const std::string& name)
    {
        auto* found = dynamic_cast<RigEventData*>(world->getScene().findEvent(name));
        if (!found)
            throw std::runtime_error("no rig event " + name);
        return *found;
    }
};

TEST_F(RigEventSceneTest, ASceneWithRigEventsSavesBackByteExactly)
{
    const std::string text = TempDir::readFile(rigtest::fixture("scenes/rig.kps"));
    open(text);
    EXPECT_EQ(onThisMachine(text), saved());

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

} // namespace
