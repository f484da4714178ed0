#include "behaviours/BehaviourData.h"
#include "behaviours/StateMachineState.h"

#include "base/core/persist/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/EventsDir.h"
#include "control/DriveMode.h"
#include "control/EffectorSkeletal.h"
#include "control/EffectorSkeletalData.h"
#include "control/RuntimeCharacter.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/Backend.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "tests/support/UserInterfaceFlagScope.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using QXData::BehaviourData;

namespace {

using behaviourtest::kEventsDir;

// Two seconds at the default 1/120 s step.
constexpr int kTicks = 240;
// The swing the fixture's behaviour asks for, and how near the joint must
// come to it, in radians.
constexpr float kReach = 0.4f;
constexpr float kTolerance = 0.02f;
// Gains that settle the light balls well within the run.
constexpr float kStiffness = 40.0f;
constexpr float kDamping = 4.0f;

// On ODE, in the World: a character "Hero" of two balls joined by a
// skeletal joint "shoulder" at (0, 1.5, 0) with its skeletal effector
// "shoulderEffector", at full simulation, and the project's behaviour
// "reach", whose Entry code sets the effector's desired swing.
class OdeBehaviourRun : public testing::Test {
protected:
    OdeBehaviourRun()
    {
        behaviourtest::registerOnce();
        simtest::registerSimOnce();
        platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        world.setPhysics(&adapter);
        std::string imports;
        for (const char* name : {"reach", "reach-by-alias"})
            imports += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + kEventsDir +
                       name + ".xml\"/>";
        project.loadFromString("<Project><Imports>" + imports + "</Imports></Project>");

        auto owned = std::make_unique<QXData::CharacterData>();
        owned->setName("Hero");
        hero = owned.get();
        world.getScene().insertCharacter("Hero", std::move(owned));
        world.addCharacter(hero);

        FrameBufferIterator* position = &world.getSimulationCursor();
        upper->getLocalTMRef() = testsupport::translation(0.0f, 2.0f, 0.0f);
        auto made = std::make_unique<QXData::SkeletalJointData>();
        joint = made.get();
        joint->setName("shoulder");
        hero->addRelationship(std::move(made));
        joint->setMetaBody0(upper.get());
        joint->setMetaBody1(lower.get());
        joint->getLocalTMRef() = kJointPlace;
        lower->getLocalTMRef() = testsupport::translation(0.0f, -0.5f, 0.0f);
        joint->getPrimaryFrame()->getLocalTMRef() = kJointPlace;
        upper->incarnate(position);
        lower->incarnate(position);
        upper->setPhysicsLevel(FullPhysics, position);
        joint->incarnate(nullptr, position);
        joint->resetSubtree();
        joint->setPhysicsLevel(FullPhysics, position);

        // The run-time character first: replacing it lets go of the
        // effectors' run-time objects.
        auto character = std::make_unique<RuntimeCharacter>();
        RuntimeCharacter& runtime = *character;
        hero->setRuntimeCharacter(std::move(character));
        auto stored = std::make_unique<QXData::EffectorSkeletalData>();
        stored->setJointName("shoulder");
        QXData::EffectorSkeletalData& storedEffector = *stored;
        hero->addEffector("shoulderEffector", std::move(stored));
        effector = dynamic_cast<EffectorSkeletal*>(storedEffector.incarnate(*hero, 0));
        effector->setTwistStiffness(kStiffness);
        effector->setSwingStiffness(kStiffness);
        effector->setTwistDamping(kDamping);
        effector->setSwingDamping(kDamping);
        effector->setAngularDriveMode(DriveMode::kPosition);
        runtime.addEffector("shoulderEffector", effector);
        hero->setPhysicsLevel(BehaviourData::kFullSimulationLevel, nullptr);
    }

    void expectTheBehaviourTurnsTheJoint(const std::string& name);

    ~OdeBehaviourRun() override
    {
        world.getScene().clearEvents();
        joint->disincarnate(&world.getSimulationCursor());
        lower->disincarnate();
        upper->disincarnate();
        world.setPhysics(nullptr);
    }

    const QX::Matrix4 kJointPlace = testsupport::translation(0.0f, 1.5f, 0.0f);
    testsupport::UserInterfaceFlagScope flag{false};
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    FileProject project;
    // The body parts outlive the World, whose character's joint refers to
    // them until it goes.
    std::unique_ptr<QXData::MetaBodyData> upper = jointsim::makeBodyPart("upper");
    std::unique_ptr<QXData::MetaBodyData> lower = jointsim::makeBodyPart("lower");
    World world;
    // Scripts name objects from the World.
    SymbolResolver resolver{&world};
    QXData::CharacterData* hero = nullptr;
    QXData::SkeletalJointData* joint = nullptr;
    EffectorSkeletal* effector = nullptr;
};

// The event on "Hero" runs the behaviour `name` for the whole run: the
// joint starts at rest and reaches the swing the behaviour asks for.
void OdeBehaviourRun::expectTheBehaviourTurnsTheJoint(const std::string& name)
{
    ASSERT_TRUE(joint->isRuntimeEnabled());
    auto made = std::make_unique<BehaviourData>("Behaviour01", 0, kTicks + 10, 1, name);
    BehaviourData& event = *made;
    event.setCharacterByName("Hero");
    world.getScene().addEvent(std::move(made));
    event.incarnate();
    event.update(BehaviourData::kResetFrame);

    const QX::Vector3 start = effector->getActualTwistAndSwingAngleRaw();
    for (int tick = 0; tick < kTicks; ++tick)
        world.tick();
    const QX::Vector3 reached = effector->getActualTwistAndSwingAngleRaw();
    const QX::Vector3 wanted(0.0f, 0.0f, kReach);
    EXPECT_TRUE(event.getRuntimeState()->isActive());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(0.0f, start[i], kTolerance) << "starts at rest, component " << i;
        EXPECT_NEAR(wanted[i], reached[i], kTolerance) << "component " << i;
    }
    event.stopSimulation();
}

TEST_F(OdeBehaviourRun, TheBehavioursStateTurnsTheJointDuringTheWorldsTicks)
{
    expectTheBehaviourTurnsTheJoint("reach");
}

// The same behaviour naming its character "$character", the name the event
// gives it, from the code of a state below the top one.
TEST_F(OdeBehaviourRun, CodeBelowTheTopStateReachesTheEventsCharacterByItsAlias)
{
    expectTheBehaviourTurnsTheJoint("reach-by-alias");
}

} // namespace
