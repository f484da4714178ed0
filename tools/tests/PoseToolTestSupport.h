#pragma once

#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "control/RuntimeCharacterCreator.h"
#include "physics/joints/RelationshipDataCreator.h"
#include "physics/sim/PhysicsBodyCreator.h"
#include "physics/sim/PhysicsCollisionModelCreator.h"
#include "scene/nodes/bodies/RuntimeBodyCreator.h"
#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "events/tests/EventTestSupport.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/sim/BodyHoldMagnet.h"
#include "physics/sim/tests/SimTestSupport.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/TestDataDir.h"
#include "tools/ToolEngine.h"
#include "tools/pose/PoseToolEngine.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace posetest {

// What the posed scene needs registered, once per test program, through
// the same once-only helpers the other tests of this program use (each
// registration refuses a second call): value types, nodes, character
// files, events, joints and the simulation layer.
inline void registerPoseLibrariesOnce()
{
    valuetest::registerStandardTypesOnce();
    eventtest::registerOnce();
    jointtest::registerOnce();
    simtest::registerSimOnce();
}

// One process-wide maker slot holding the real maker for the length of a
// scope, whatever other tests of this program left in it; the previous one
// comes back at the end.
template <class Slot, class Maker>
class MakerSlotScope {
public:
    MakerSlotScope() : m_previous(Slot::getInstance()) { Slot::setInstance(&m_maker); }
    ~MakerSlotScope() { Slot::setInstance(m_previous); }
    MakerSlotScope(const MakerSlotScope&) = delete;
    MakerSlotScope& operator=(const MakerSlotScope&) = delete;

private:
    Slot* m_previous;
    Maker m_maker;
};

// The makers a scene of real joints, bodies and characters needs.
struct PoseMakers {
    MakerSlotScope<QXData::StoredJointCreator, QXData::RelationshipDataCreator> joints;
    MakerSlotScope<RuntimeBodyCreator, PhysicsBodyCreator> bodies;
    MakerSlotScope<RuntimeCollisionModelCreator, PhysicsCollisionModelCreator> collisionModels;
    MakerSlotScope<CharacterCreator, RuntimeCharacterCreator> characters;
};

inline std::string poseFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/pose/" + name;
}

// A runtime engine on the null renderer whose tool engine is the tools'
// own, with the scene of the fixture read into its World. The physics
// backend in force when the engine is made stays the one it uses.
class PoseEngineScene {
public:
    explicit PoseEngineScene(const std::string& sceneName) : m_registered((registerPoseLibrariesOnce(), true))
    {
        RuntimeEngine::setRegistrationRoutine([] {});
        m_graphicsWereDisabled = GraphicsSwitch::isGraphicsDisabled();
        GraphicsSwitch::setGraphicsDisabled(true);
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
        engine = std::make_unique<RuntimeEngine>();
        World& world = *engine->getWorld();
        QXData::SceneData& scene = world.getScene();
        scene.load(poseFixture(sceneName));
        world.addCharacter(&scene.getBackground());
        for (const auto& [name, character] : scene.getCharacters())
            world.addCharacter(character.get());
        world.loadFromString("<Element/>");
        engine->getPhysicsAdapter().setTimeStep(1.0f / scene.getEngine().m_simulationFrameRate);
        engine->getFrameBuffer()->setFrameRate(scene.getEngine().m_posBufferFrameRate);
        engine->createRenderer();
        // Where editing stands between runs.
        world.setSimulationState(World::PREPARED);
        tools = dynamic_cast<ToolEngine*>(engine->getToolEngine());
    }
    ~PoseEngineScene()
    {
        engine.reset();
        RuntimeCreators::setToolEngineCreator({});
        GraphicsSwitch::setGraphicsDisabled(m_graphicsWereDisabled);
    }
    PoseEngineScene(const PoseEngineScene&) = delete;
    PoseEngineScene& operator=(const PoseEngineScene&) = delete;

    World& world() { return *engine->getWorld(); }
    PoseToolEngine& pose() { return tools->getPoseEngine(); }
    QXData::CharacterData& character(const std::string& name)
    {
        return *world().getScene().findCharacter(name);
    }
    QXData::MetaBodyData& body(const std::string& characterName, const std::string& bodyName)
    {
        return *character(characterName).findMetaBody(bodyName);
    }
    QXData::RelationshipData& joint(const std::string& characterName, const std::string& jointName)
    {
        return dynamic_cast<QXData::RelationshipData&>(*character(characterName).findRelationship(jointName));
    }
    PoseToolEngine::Picks picks(const std::string& characterName, const std::vector<std::string>& bodies)
    {
        PoseToolEngine::Picks hits;
        for (const std::string& name : bodies)
            hits.push_back(PickHit{&body(characterName, name)});
        return hits;
    }
    // Frames 1 to count recorded from the scene as it stands, the cursors
    // then on the frame.
    void recordFrames(int count, int frame)
    {
        FrameBuffer& buffer = world().getFrameBuffer();
        FrameBufferIterator& cursor = world().getSimulationCursor();
        cursor.goToFrame(FrameBuffer::kFirstRecordedFrame);
        while (cursor.getFrameNumber() < count)
            cursor.advanceOrAppend();
        cursor.goToFrame(frame);
        buffer.copyRecordCursorToPlayCursor();
    }

    // Registered before the makers below take their slots.
    bool m_registered;
    bool m_graphicsWereDisabled = false;
    PoseMakers makers;
    CommandHistory history;
    std::unique_ptr<RuntimeEngine> engine;
    ToolEngine* tools = nullptr;
};

} // namespace posetest
