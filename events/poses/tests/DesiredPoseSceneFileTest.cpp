/*
 * Writes scenes holding a desired-pose event to disk, reads them back and compares the texts, then
 * has the symbol source factory make and copy the same event. The fixture loads a project with one
 * background file ahead of each test. The scene test is a chain: first.kps is saved and reopened,
 * second.kps is saved from that and reopened, so each stage needs the file the stage before left
 * in the temporary directory.
 */
#include "events/poses/DesiredPoseEventData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using posetest::rotationAboutZ;
using QXData::DesiredPoseEventData;
using QXData::SceneData;

namespace {

// Takes the text from the opening tag up to the closing tag, which is left out. If either tag is
// missing the result is empty, so two texts without the event would compare equal; callers must
// first know that the event is there.
std::string eventElement(const std::string& file)
{
    // The blank after the tag name keeps a longer element name with the same beginning from
    // matching.
    const auto begin = file.find("<DesiredPoseEvent ");
    const auto end = file.find("</DesiredPoseEvent>");
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return file.substr(begin, end - begin);
}

class DesiredPoseSceneFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs for each test, but the pose bindings behind it sit in a std::call_once, so a repeat
        // does not register them again.
        posetest::registerOnce();
        // The joined string is a temporary that lives to the end of this statement, so the pointer
        // from c_str() stays valid during the load.
        project.loadFromString(("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                                std::string(KESTROVA_TEST_DATA_DIR) +
                                "/background.kpc\"/></ProjectFiles></Project>")
                                   .c_str());
    }

    // Returns what reached the disk, and leaves the file in the directory so that a later step can
    // load it by name.
    std::string saved(SceneData& scene, const std::string& name)
    {
        const std::string path = (dir / name).string();
        scene.save(path, 0);
        return TempDir::readFile(path);
    }

    // Joins the environment's body parts while a scene loads.
    characterfile::FileJointCreator joints;
    // Declared after the joint creator, so it is destroyed before it.
    FileProject project;
    TempDir dir;
};

TEST_F(DesiredPoseSceneFileTest, AScenesDesiredPoseEventsOpenAndSaveByteForByte)
{
    std::string first;
    {
        // The first scene ends with this block, so the reopened one can draw on nothing but the
        // file.
        SceneData scene;
        auto event = std::make_unique<DesiredPoseEventData>("ActivePose01", 5, 25, 2);
        event->setCharacter(scene.findCharacter("background"));
        event->setStrength("0.75");
        event->setEntryBlendPeriod(0.5f);
        event->getObjectNames() = {"background.Joints.root"};
        event->getPose().addRelationship("root", rotationAboutZ(0.25f, 0.0f, 0.5f, 0.0f));
        event->getPoseToolOptions().friction = true;
        scene.addEvent(std::move(event));
        first = saved(scene, "first.kps");
    }
    // Must hold before the elements are compared below, as a text without the opening tag yields
    // an empty element.
    ASSERT_NE(std::string::npos, first.find("<DesiredPoseEvent name=\"ActivePose01\""));

    SceneData reopened;
    reopened.load((dir / "first.kps").string());
    auto* event = dynamic_cast<DesiredPoseEventData*>(reopened.findEvent("ActivePose01"));
    ASSERT_NE(nullptr, event);
    EXPECT_EQ("0.75", event->getStrength());
    EXPECT_EQ(0.5f, event->getEntryBlendPeriod());
    EXPECT_TRUE(event->getPoseToolOptions().friction);
    // Compares addresses: the event must point at the character of the reopened scene, not at an
    // equal one elsewhere.
    EXPECT_EQ(reopened.findCharacter("background"), event->getCharacter());
    EXPECT_EQ(rotationAboutZ(0.25f, 0.0f, 0.5f, 0.0f), *event->getPose().relationships.find("root"));
    // A new scene gains its defaults on the first save; from then on the
    // file opens and saves unchanged, and the event's element never changes.
    const std::string second = saved(reopened, "second.kps");
    EXPECT_EQ(eventElement(first), eventElement(second));
    SceneData again;
    again.load((dir / "second.kps").string());
    EXPECT_EQ(second, saved(again, "third.kps"));
}

TEST_F(DesiredPoseSceneFileTest, TheSymbolSourceFactoryMakesAndCopiesTheEvent)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    // With a null source the factory makes a fresh event. The unique_ptr keeps ownership, and the
    // cast pointer only borrows it.
    std::unique_ptr<SymbolSource> fresh = factory.create(DesiredPoseEventData::kClassName, nullptr, true);
    auto* made = dynamic_cast<DesiredPoseEventData*>(fresh.get());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ("", made->getName());
    EXPECT_EQ("", made->getStrength());

    DesiredPoseEventData source("Pose", 2, 6, 1);
    source.setStrength("3");
    // The same call with a source gives a copy. Checking the end frame 6 as well as the strength
    // shows that the frame range is carried over too.
    std::unique_ptr<SymbolSource> copy = factory.create(DesiredPoseEventData::kClassName, &source, true);
    auto* copied = dynamic_cast<DesiredPoseEventData*>(copy.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ("3", copied->getStrength());
    EXPECT_EQ(6, copied->getEndFrameNumber());
}

} // namespace
