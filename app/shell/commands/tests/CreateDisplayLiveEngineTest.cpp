#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/DocumentCreateDisplayServices.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "events/EventKind.h"
#include "events/TriggeredEventData.h"
#include "events/TriggeredEventFactory.h"
#include "physics/joints/RelationshipData.h"
#include "scene/nodes/bodies/CollisionModelDataBase.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// The frame over a loaded engine whose view manager is the tests' own, its
// display commands reaching the engine through the program's services.
class CreateDisplayLiveEngineTest : public mainframetest::LiveEngineMainFrameTest {
protected:
    void SetUp() override
    {
        LiveEngineMainFrameTest::SetUp();
        makeLiveFrame();
        OrvSEngine* facade = engine.get();
        frame->commands().setCreateDisplayServices(
            std::make_unique<DocumentCreateDisplayServices>([facade] { return facade; }, [] { return nullptr; }));
    }

    bool checked(int id) { return frame->getCommandState(id).checked; }
};

void collectSubtree(ObjectNode& node, std::vector<ObjectNode*>& nodes)
{
    nodes.push_back(&node);
    for (ObjectNode* child : node.getChildren())
        collectSubtree(*child, nodes);
}

// A code past the last event kind.
constexpr int kPastEventKinds = 64;

// The presets and Toggle Display Mode through the engine's view manager,
// the View menu's check marks following it.
TEST_F(CreateDisplayLiveEngineTest, PresetsAndToggleDisplayModeReachTheViewManager)
{
    ASSERT_NE(engine->getViewManager(), nullptr);
    frame->getCommandRouter().execute(CommandIds::kSkeletalView);
    EXPECT_TRUE(frame->commands().createDisplay().isSkeletonOnlyDisplay());
    EXPECT_TRUE(checked(CommandIds::kShowJoints));
    EXPECT_TRUE(checked(CommandIds::kShowBones));
    EXPECT_FALSE(checked(CommandIds::kShowMassObjects));

    frame->getCommandRouter().execute(CommandIds::kToggleDisplayMode);
    EXPECT_FALSE(frame->commands().createDisplay().isSkeletonOnlyDisplay());
    EXPECT_TRUE(engine->isRenderableTypeVisible(OrvSEngine::MassObjects));
    EXPECT_FALSE(engine->isRenderableTypeVisible(OrvSEngine::Joints));

    frame->getCommandRouter().execute(CommandIds::kToggleDisplayMode);
    EXPECT_TRUE(frame->commands().createDisplay().isSkeletonOnlyDisplay());

    const bool fluidBefore = checked(CommandIds::kShowFluidObjects);
    frame->getCommandRouter().execute(CommandIds::kShowFluidObjects);
    EXPECT_NE(checked(CommandIds::kShowFluidObjects), fluidBefore);
    EXPECT_EQ(engine->isRenderableTypeVisible(OrvSEngine::FluidObjects), !fluidBefore);
}

// Each View menu display toggle hides, in the viewports, every node of the
// kind it names, and nothing else, and shows it again. The nodes are the
// loaded scene's and one of each kind the node, joint and event factories
// make, with their parts.
TEST_F(CreateDisplayLiveEngineTest, EachDisplayToggleHidesTheKindItNamesAndShowsItAgain)
{
    World& world = *engine->getRuntimeEngine()->getWorld();
    std::vector<std::unique_ptr<ObjectNode>> made;
    for (const std::string& key : ClassFactory<ObjectNode>::getInstance().getKeys())
        made.push_back(ClassFactory<ObjectNode>::getInstance().create(key, nullptr, true));
    const ClassFactory<QXData::CollisionModelDataBase>& models = ClassFactory<QXData::CollisionModelDataBase>::getInstance();
    for (const std::string& key : models.getKeys())
        made.push_back(models.create(key, nullptr, true));
    const ClassFactory<QXData::RelationshipData>& joints = ClassFactory<QXData::RelationshipData>::getInstance();
    for (const std::string& key : joints.getKeys())
        made.push_back(joints.create(key, nullptr, true));
    // A kind that needs data this project lacks (a behaviour) is left out.
    for (int code = 0; code < kPastEventKinds; ++code) {
        if (!QXData::EventKind::find(code))
            continue;
        try {
            made.push_back(QXData::TriggeredEventFactory::createTriggeredEvent("event", code, 0, 10, 0));
        } catch (const QXException&) {
        }
    }
    std::vector<ObjectNode*> nodes;
    for (const std::unique_ptr<ObjectNode>& node : made)
        if (node)
            collectSubtree(*node, nodes);
    for (const auto& [name, character] : world.getScene().getCharacters())
        collectSubtree(*character, nodes);
    collectSubtree(*world.getEnvironmentCharacter(), nodes);

    auto shown = [&](ObjectNode& node) {
        return node.isShownFor(0, engine->getViewManager()->getVisibility().getBits());
    };
    int toggles = 0;
    for (const MainCommandRow& entry : MainCommandMap::rows()) {
        const auto* toggle =
            entry.action.createRule ? std::get_if<CreateDisplayRules::ToggleRenderable>(&*entry.action.createRule) : nullptr;
        if (!toggle)
            continue;
        ++toggles;
        SCOPED_TRACE("command " + std::to_string(entry.first) + ", type " + std::to_string(toggle->type));
        std::vector<ObjectNode*> named;
        std::vector<ObjectNode*> others;
        for (ObjectNode* node : nodes)
            if (shown(*node))
                (node->getRenderableType() == toggle->type ? named : others).push_back(node);
        // Bones are drawn by their joints, whose draw flag shows them; no
        // node is of their kind.
        if (toggle->type == OrvSEngine::Bones) {
            EXPECT_TRUE(named.empty());
            continue;
        }
        if (named.empty()) {
            ADD_FAILURE() << "the scene has nodes of the kind the command names";
            continue;
        }
        ASSERT_TRUE(checked(entry.first));
        frame->getCommandRouter().execute(entry.first);
        EXPECT_FALSE(checked(entry.first));
        for (ObjectNode* node : named)
            EXPECT_FALSE(shown(*node)) << node->getName() << " is hidden";
        for (ObjectNode* node : others)
            EXPECT_TRUE(shown(*node)) << node->getName() << " of type " << node->getRenderableType() << " stays";
        frame->getCommandRouter().execute(entry.first);
        EXPECT_TRUE(checked(entry.first));
        for (ObjectNode* node : named)
            EXPECT_TRUE(shown(*node)) << node->getName() << " shows again";
    }
    EXPECT_GT(toggles, 0);
}

} // namespace
