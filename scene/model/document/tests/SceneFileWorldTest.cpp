/*
 * Checks that a scene belonging to a world saves and loads the world's nodes and expressions along
 * with its own content. The tests therefore use the scene from getScene() instead of a document of
 * their own.
 */
#include "scene/model/document/World.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

using QXData::SceneData;
using scenefile::fixture;
using scenefile::onThisMachine;

namespace {

class SceneFileWorldTest : public scenefile::SceneFileTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so the types, event creator and project are in place when the
        // world is made.
        scenefile::SceneFileTest::SetUp();
        worldtest::registerOnce();
        world = std::make_unique<World>();
    }
    void TearDown() override
    {
        // Destroys the world before the base class takes the event creator away, the reverse of
        // the order in SetUp().
        world.reset();
        scenefile::SceneFileTest::TearDown();
    }

    std::unique_ptr<World> world;
};

TEST_F(SceneFileWorldTest, ASceneWithAWorldSavesBackByteExactly)
{
    SceneData& scene = world->getScene();
    open(scene, fixture("world.kps"));
    EXPECT_EQ(saved(scene), onThisMachine(fixture("world.kps")));
}

TEST_F(SceneFileWorldTest, TheWorldReadsItsNodesAndExpressionsAndPublishesTheEvents)
{
    SceneData& scene = world->getScene();
    open(scene, fixture("world.kps"));
    EXPECT_NE(world->getChild("Lamp"), nullptr);
    EXPECT_TRUE(world->ownsChild(world->getChild("Lamp")));
    EXPECT_EQ(world->getExpressionManager().size(), 1u);
    SymbolSource* events = world->getChildSymbol(SceneData::kEventsNodeName);
    ASSERT_NE(events, nullptr);
    // Compares addresses: the lookup through the world must reach the event's own node in the
    // scene, not a copy.
    EXPECT_EQ(events->getChildSymbol("Force01"), &event(scene, "Force01").getEventNode());
}

TEST_F(SceneFileWorldTest, AWorldWithoutOwnedNodesIsWrittenAsAnEmptyElement)
{
    SceneData& scene = world->getScene();
    // None of the elements checked below is in this text; the save writes each as an empty one.
    open(scene, "<Scene releaseVersion=\"18\"/>");
    const std::string text = saved(scene);
    EXPECT_NE(text.find("\t<World/>\n"), std::string::npos);
    EXPECT_NE(text.find("\t<Materials/>\n"), std::string::npos);
    EXPECT_NE(text.find("\t<ExpressionManager/>\n"), std::string::npos);
}

} // namespace
