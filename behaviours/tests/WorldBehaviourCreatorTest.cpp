/*
 * Checks how a World gets its behaviours from the project's files through the behaviour creator
 * registered in WorldSetUpCreators. The fixture writes a world file and a scene into a temporary
 * folder, useProject loads a project that lists them beside one behaviour file, and
 * setUpFromDocument then makes the world read it. The project is not passed to the world, so
 * useProject has to come first. A good file has to arrive as a TopLevelState; a failing one has to
 * be named by its path and leave the world without behaviours or characters.
 */
#include "base/core/persist/FileProject.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "scene/model/services/BehaviourInterface.h"
#include "scene/model/document/World.h"
#include "scene/model/services/WorldSetUpCreators.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string kBehavioursDir = std::string(KESTROVA_TEST_DATA_DIR) + "/behaviours/";

// A project of a World file, a scene that brings its own environment, one
// behaviour file at the given path and the state file its reference reads.
class WorldBehaviourCreatorTest : public testing::Test {
protected:
    void SetUp() override
    {
        behaviourtest::registerOnce();
        world = std::make_unique<World>();
        TempDir::writeFile(dir / "world.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Element/>\n");
        TempDir::writeFile(dir / "scene.kps",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene releaseVersion=\"18\"><Environment/></Scene>\n");
    }
    void TearDown() override
    {
        // The world goes before the project it was set up from, and both go before dir, which
        // lasts until the fixture is destroyed.
        world.reset();
        project.reset();
    }

    void useProject(const std::string& behaviourPath)
    {
        // Drops the old project before the next one is made; the assignment below alone would
        // build the new one while the old still existed.
        project.reset();
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><ProjectFiles>"
                                "<File type=\"World\" name=\"world\" path=\"" + (dir / "world.xml").string() + "\"/>"
                                "<File type=\"Scene\" name=\"scene\" path=\"" + (dir / "scene.kps").string() + "\"/>"
                                "<File type=\"State\" name=\"walk\" path=\"" + behaviourPath + "\"/>"
                                "</ProjectFiles><Imports>"
                                "<File type=\"StateImport\" name=\"stride\" path=\"" + kBehavioursDir + "stride.xml\"/>"
                                "</Imports></Project>");
    }

    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<World> world;
};

TEST_F(WorldBehaviourCreatorTest, TheWorldReadsTheProjectsBehaviourAsATopLevelState)
{
    ASSERT_NE(nullptr, WorldSetUpCreators::getBehaviourCreator());
    useProject(kBehavioursDir + "walk.xml");
    world->setUpFromDocument();

    ASSERT_EQ(1u, world->getBehaviours().size());
    auto* behaviour = dynamic_cast<QXData::TopLevelState*>(world->getBehaviours()[0].get());
    ASSERT_NE(nullptr, behaviour);
    // The name is "Walk", not the "walk" under which the project lists the file.
    EXPECT_EQ("Walk", behaviour->getName());
    EXPECT_EQ("Walk", behaviour->getSymbolSource().getName());
    ASSERT_NE(nullptr, behaviour->findSubState("Stand"));
    EXPECT_EQ(1u, behaviour->getInitialTransitions().size());
    // Read through its file reference.
    ASSERT_NE(nullptr, behaviour->findSubState("Stride"));
    EXPECT_TRUE(behaviour->findSubState("Stride")->isFileReference());
}

TEST_F(WorldBehaviourCreatorTest, ABehaviourFileThatFailsToReadIsNamedAndTheWorldTakesNothing)
{
    struct Case {
        const char* name;
        const char* content; // null: the file is not there
    };
    const Case cases[] = {
        {"a file that is not there", nullptr},
        {"text that is no XML", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cc fk=\"Walk\"\n"},
        {"a document of another kind", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases is the case's index, so the paths run from broken-0.xml to broken-2.xml and
        // no case finds a file that another wrote.
        const std::string path = (dir / (std::string("broken-") + std::to_string(&c - cases) + ".xml")).string();
        if (c.content)
            TempDir::writeFile(path, c.content);
        useProject(path);
        const std::string message = testsupport::messageOf([this] { world->setUpFromDocument(); });
        EXPECT_NE(std::string::npos, message.find(path)) << message;
        // One world serves all the cases, so a behaviour kept from a failed read would also show
        // in the next.
        EXPECT_TRUE(world->getBehaviours().empty());
        EXPECT_TRUE(world->getCharacters().empty());
    }
}

} // namespace
