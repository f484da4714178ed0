/*
 * Runs an animation event on the ODE backend in two ways: active animation drives a simulated
 * joint through its effector, while passive animation poses the joint straight from the channel.
 * OdeShoulder builds the World, the bodies, the joint, the effector and the event, and takes them
 * down in a fixed order. Each test then adds a resolver, keys the channel and incarnates the event
 * before stepping through preUpdate, update and the physics step.
 */
#include "events/animation/AnimationEventData.h"

#include "base/math/Quat.h"
#include "control/EffectorSkeletal.h"
#include "control/RuntimeCharacter.h"
#include "events/animation/ActiveAnimationDriver.h"
#include "events/animation/PassiveAnimationPlayer.h"
#include "events/animation/tests/AnimationRunSupport.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/Backend.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/QuatChannel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two seconds at the default 1/120 s step.
constexpr int kTicks = 240;
// How near the driven joint comes to the keyed orientation, in radians per
// angle.
constexpr float kPoseTolerance = 0.02f;
// Tighter than the active test's tolerance, because a passive pose is compared with the channel
// directly and does not have to settle under gains.
constexpr float kOdeAnimationTolerance = 1e-4f;
// Gains that settle the light balls well within the run.
constexpr float kStiffness = 40.0f;
constexpr float kDamping = 4.0f;

// Both the keys and the expected poses come from here, so they share one quaternion convention.
QX::Vector4 quatAboutZ(float angle)
{
    return posetest::rotationAboutZ(angle).getRotationQuaternion();
}

// On ODE, in a World: a character "Hero" of two balls joined by a skeletal
// joint "shoulder" at (0, 1.5, 0) with a skeletal effector, and an
// animation event of the hero over the run whose channel turns the
// shoulder. The event's character copy holds a shoulder at the same place.
struct OdeShoulder {
    // The level applies to the joint alone: FullPhysics lets the effector drive it, NoPhysics
    // leaves it to the passive player.
    explicit OdeShoulder(int level)
    {
        animationrun::registerOnce();
        jointsim::registerOnce();
        platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        world = std::make_unique<World>();
        world->setPhysics(&adapter);
        world->getFrameBuffer().setFrameRate(30.0f);
        auto made = std::make_unique<QXData::CharacterData>();
        made->setName("Hero");
        // The plain pointer is taken before ownership moves to the scene, and stays usable until
        // the World is reset.
        hero = made.get();
        world->getScene().insertCharacter("Hero", std::move(made));
        world->addCharacter(hero);
        auto runtime = std::make_unique<RuntimeCharacter>();
        runtime->addEffector("shoulderEffector", &effector);
        hero->setRuntimeCharacter(std::move(runtime));

        FrameBufferIterator* cursor = &world->getSimulationCursor();
        upper->getLocalTMRef() = testsupport::translation(0.0f, 2.0f, 0.0f);
        lower->getLocalTMRef() = testsupport::translation(0.0f, -0.5f, 0.0f);
        auto shoulder = std::make_unique<QXData::SkeletalJointData>();
        // Kept for the same reason: the hero owns the joint from addRelationship on.
        joint = shoulder.get();
        joint->setName("shoulder");
        hero->addRelationship(std::move(shoulder));
        joint->setMetaBody0(upper.get());
        joint->setMetaBody1(lower.get());
        joint->getLocalTMRef() = kJointPlace;
        joint->getPrimaryFrame()->getLocalTMRef() = kJointPlace;
        // The bodies are incarnated before the joint that connects them.
        upper->incarnate(cursor);
        lower->incarnate(cursor);
        upper->setPhysicsLevel(FullPhysics, cursor);
        joint->incarnate(nullptr, cursor);
        joint->resetSubtree();
        joint->setPhysicsLevel(level, cursor);
        // This has to follow the joint's incarnation and the setting of its level, since the
        // effector is given the runtime joint that exists at that point.
        effector.setClient(joint->getRuntimeJoint());
        effector.setTwistStiffness(kStiffness);
        effector.setSwingStiffness(kStiffness);
        effector.setTwistDamping(kDamping);
        effector.setSwingDamping(kDamping);
        auto stored = std::make_unique<posetest::LinkedStoredEffector>();
        stored->setJointName("shoulder");
        // The stored effector points at the same runtime effector as the runtime character does,
        // so the event's driver and the test loop work on one object.
        stored->runtime = &effector;
        hero->addEffector("shoulderEffector", std::move(stored));

        // Ending at kTicks + 1 = 241 keeps the loop's frames 0 to 239 inside the event.
        event = std::make_unique<QXData::AnimationEventData>("Walk", 0, kTicks + 1, 0);
        event->setCharacter(hero);
        event->getObjectNames() = {"shoulder"};
        animationrun::copyJoint(*event, "shoulder").getLocalTMRef() = kJointPlace;
    }

    // Takes things down against their dependencies: the event stops while its joint and World
    // still exist, the joint leaves before its bodies, and the resolver goes before the World it
    // was given. The adapter is detached first and, being a member, outlives the World.
    ~OdeShoulder()
    {
        event->stopSimulation();
        event.reset();
        joint->disincarnate(&world->getSimulationCursor());
        lower->disincarnate();
        upper->disincarnate();
        resolver.reset();
        world->setPhysics(nullptr);
        world.reset();
    }

    // The event's orientation channel of the shoulder, keyed at the times.
    void keyShoulder(float firstAngle, float lastAngle)
    {
        // The channel name has to lead to the joint: "shoulder" is the object path and "quat" the
        // property.
        auto* turn = dynamic_cast<QXData::QuatChannel*>(
            event->getAnimation().getOrCreateChannel(QXData::CHANNEL_QUAT, "Hero.shoulder.quat"));
        turn->setKeyFrameAt(0.0f, quatAboutZ(firstAngle));
        turn->setKeyFrameAt(1.0f, quatAboutZ(lastAngle));
        // Must follow the keys, because the frame count comes from the length of the channels.
        event->updateDummyBufferFrames();
    }

    const QX::Matrix4 kJointPlace = testsupport::translation(0.0f, 1.5f, 0.0f);
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    std::unique_ptr<World> world;
    std::unique_ptr<SymbolResolver> resolver;
    std::unique_ptr<QXData::MetaBodyData> upper = jointsim::makeBodyPart("upper");
    std::unique_ptr<QXData::MetaBodyData> lower = jointsim::makeBodyPart("lower");
    // Outlives the character that lists it.
    EffectorSkeletal effector;
    QXData::CharacterData* hero = nullptr;
    QXData::SkeletalJointData* joint = nullptr;
    std::unique_ptr<QXData::AnimationEventData> event;
};

TEST(OdeAnimationTest, ActiveAnimationTurnsTheDrivenJointTowardItsKeyedOrientation)
{
    // One angle of each sign, so a drive that turns the wrong way cannot pass.
    for (float angle : {0.4f, -0.3f}) {
        SCOPED_TRACE(angle);
        OdeShoulder s(FullPhysics);
        s.resolver = std::make_unique<SymbolResolver>(s.world.get());
        // Equal first and last angles hold the target still, which gives the joint something to
        // settle on.
        s.keyShoulder(angle, angle);
        s.event->setIsPassiveAnimationEnabled(false);
        s.event->setIsActiveAnimationEnabled(true);
        s.event->incarnate();
        ASSERT_NE(nullptr, s.event->getActiveDriver());
        ASSERT_EQ(1u, s.event->getActiveDriver()->getJoints().size());

        // Read before any step, so the checks below can show that the run itself brought the joint
        // to the target.
        const QX::Vector3 start = s.effector.getActualTwistAndSwingAngleRaw();
        for (int frame = 0; frame < kTicks; ++frame) {
            // The event goes first in each tick, then the effector, and the physics step last, so
            // that the step works with this tick's target.
            s.event->preUpdate(frame);
            s.event->update(frame);
            s.effector.update();
            s.adapter.step();
        }
        // The keyed quaternion is converted to twist and swing angles, the form in which the
        // effector reports.
        const QX::Vector3 target = QX::Quat::toTSA(quatAboutZ(angle));
        const QX::Vector3 reached = s.effector.getActualTwistAndSwingAngleRaw();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(0.0f, start[i], kPoseTolerance) << "starts at rest";
            EXPECT_NEAR(target[i], reached[i], kPoseTolerance) << "component " << i;
        }
    }
}

TEST(OdeAnimationTest, PassiveAnimationPosesTheJointToTheChannelEachFrame)
{
    OdeShoulder s(NoPhysics);
    s.resolver = std::make_unique<SymbolResolver>(s.world.get());
    s.keyShoulder(0.0f, 1.0f);
    FrameBufferIterator& cursor = s.world->getSimulationCursor();
    // The joint is tied to the simulation cursor before the event is incarnated, and the loop
    // reads its pose back through the same cursor.
    s.joint->bindToFrameBuffer(&cursor);
    s.event->incarnate();
    ASSERT_NE(nullptr, s.event->getPassivePlayer());
    ASSERT_EQ(1u, s.event->getPassivePlayer()->getBindingCount());
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        s.event->preUpdate(frame);
        s.event->update(frame);
        s.adapter.step();
        // The frame is recorded before the pose is read, so the check sees what went into the
        // buffer.
        cursor.recordNextFrame();
        // The channel turns the joint by one radian a second, at its place.
        const QX::Matrix4& pose = s.joint->getTMForBuffer(&cursor);
        // The keys run from 0 to 1 radian over one second, so at 0.25 s the expected angle is 0.25
        // radians.
        const QX::Vector4 expected = quatAboutZ(s.event->getAnimationTime());
        const QX::Vector4 reached = pose.getRotationQuaternion();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(expected[i], reached[i], kOdeAnimationTolerance) << "component " << i;
        // Element (3, 1) is the height: the channel carries only orientation, so the joint must
        // stay at y = 1.5.
        EXPECT_NEAR(1.5f, pose(3, 1), kOdeAnimationTolerance);
    }
    // Thirty steps of 1/120 s come to 0.25 s. Without this check a clock stuck at zero would pass,
    // since pose and expectation would both stay at angle 0.
    EXPECT_GT(s.event->getAnimationTime(), 0.2f);
}

} // namespace
