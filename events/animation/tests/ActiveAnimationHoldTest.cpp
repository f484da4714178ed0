/*
 * Checks how the active animation driver holds a character's root in place and moves those holds
 * along the recorded root path. The first tests cover which holds each mode creates, when they
 * pull, and the case of a missing root body. The last one records a path on the copy's pelvis,
 * reads it back as root channels, and follows the hold's target through plain and blended drives.
 * The expected order is init, prepare, drive, finish and reset, with init creating the holds and
 * prepare switching them on.
 */
#include "events/animation/ActiveAnimationDriver.h"
#include "events/animation/AnimationEventData.h"
#include "events/transitions/tests/TransitionsTestSupport.h"
#include "events/tests/MagnetProbe.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

using QXData::ActiveAnimationDriver;
using QXData::AnimationEventData;
using QXData::RigNode;

namespace {

// The full strength that the hold mode cases expect is the largest finite float.
constexpr float kLargestHoldStrength = std::numeric_limits<float>::max();
constexpr float kHoldTolerance = 1e-4f;

// A driver of Bob's animation event on the kit's recording backend: Bob's
// root joint holds the simulated body "pelvis".
class ActiveAnimationHold : public transitionstest::Figure {
public:
    ActiveAnimationHold() { world->setPhysics(&adapter); }
    ~ActiveAnimationHold() override
    {
        // The events go while the world still has its physics adapter; the adapter is detached
        // only afterwards.
        events.clear();
        world->setPhysics(nullptr);
    }

    AnimationEventData& makeEvent(int holdMode)
    {
        auto event = std::make_unique<AnimationEventData>("Walk", 10, 20, 0);
        event->setCharacter(character);
        RigNode& rig = event->getTargetRigNode();
        rig.setHoldMode(holdMode);
        // Each axis gets a different number, so a swapped axis, or a position strength used for an
        // angular one, shows up in the comparison.
        rig.setPositionStrength(QX::Vector3(1.0f, 2.0f, 3.0f));
        rig.setAngularStrength(QX::Vector3(4.0f, 5.0f, 6.0f));
        return keep(std::move(event));
    }

};

TEST_F(ActiveAnimationHold, TheHoldModeChoosesTheHoldsAndTheirStrengths)
{
    const platform::physics::Vec3 held{1.0f, 2.0f, 3.0f};
    const platform::physics::Vec3 angular{4.0f, 5.0f, 6.0f};
    const platform::physics::Vec3 full{kLargestHoldStrength, kLargestHoldStrength, kLargestHoldStrength};
    for (const eventtest::HoldModeCase& c : eventtest::holdModeCases(held, angular, full)) {
        SCOPED_TRACE(c.mode);
        // Counted anew for each mode, because the check is on the constraints that init adds and
        // not on the total.
        const std::size_t before = kitConstraintCount();
        AnimationEventData& event = makeEvent(c.mode);
        ActiveAnimationDriver driver;
        driver.init(event, {});
        // A fatal failure inside a helper only leaves the helper. The wrapper ends the test as
        // well, before the holds are used below.
        ASSERT_NO_FATAL_FAILURE(
            eventtest::expectHoldMagnets(c, driver.getTranslationHold(), driver.getRotationHold(), "hold"));
        // A mode adds one constraint for each kind of hold it asks for, so the count grows by 0, 1
        // or 2.
        EXPECT_EQ(before + (c.translation ? 1u : 0u) + (c.rotation ? 1u : 0u), kitConstraintCount());

        // Off until the start frame, on until the frame before the end.
        EXPECT_FALSE(eventtest::isPulling(driver.getTranslationHold()));
        EXPECT_FALSE(eventtest::isPulling(driver.getRotationHold()));
        driver.prepare(event, position());
        EXPECT_EQ(c.translation, eventtest::isPulling(driver.getTranslationHold()));
        EXPECT_EQ(c.rotation, eventtest::isPulling(driver.getRotationHold()));
        // finish only has to stop the pull; the return to the earlier constraint count is checked
        // after reset.
        driver.finish();
        EXPECT_FALSE(eventtest::isPulling(driver.getTranslationHold()));
        EXPECT_FALSE(eventtest::isPulling(driver.getRotationHold()));

        driver.reset();
        EXPECT_EQ(before, kitConstraintCount());
    }
}

TEST_F(ActiveAnimationHold, ACharacterWithoutARootBodyGetsNoHold)
{
    // The root joint stays and only its body is taken away, so even the full hold mode has nothing
    // to attach to.
    character->getRoot()->setMetaBody1(nullptr);
    AnimationEventData& event = makeEvent(RigNode::FullHold);
    ActiveAnimationDriver driver;
    driver.init(event, {});
    EXPECT_EQ(nullptr, driver.getTranslationHold());
    EXPECT_EQ(nullptr, driver.getRotationHold());
}

TEST_F(ActiveAnimationHold, TheRootChannelsFollowTheCopysRootBodyAndPlaceTheHolds)
{
    AnimationEventData& event = makeEvent(RigNode::TranslationAndRotationHold);
    event.setEntryBlendPeriod(0.0f);
    event.copyTargetCharacter();
    QXData::CharacterData& copy = event.getAnimationCharacter();
    ASSERT_NE(nullptr, copy.getRoot());
    QXData::MetaBodyData* copyPelvis = copy.getRoot()->getMetaBody1();
    ASSERT_NE(nullptr, copyPelvis);
    FrameBuffer& buffer = event.getMotionBuffer();
    buffer.setFrameRate(10.0f);
    FrameBufferIterator& record = buffer.getRecordIterator();
    // The copy's body is bound to the record cursor, so the path comes from the copy and not from
    // the simulated pelvis.
    copyPelvis->bindToFrameBuffer(&record);
    record.goToStart();
    const float xs[] = {0.5f, 1.0f, 1.5f};
    for (float x : xs) {
        record.recordNextFrame();
        QX::Matrix4 place;
        // The same number serves as the angle in radians and as the x position, so the frames
        // differ in both. Row 3 of the matrix holds the translation.
        place.rotateAxisAngle(QX::Vector3(0.0f, 1.0f, 0.0f), x);
        place(3, 0) = x;
        place(3, 1) = 1.0f;
        copyPelvis->getTMForBufferRef(&record) = place;
    }

    // The event stands 2 m along z: the animation plays there.
    event.getLocalTMRef() = testsupport::translation(0.0f, 0.0f, 2.0f);
    event.setDirtyRecursive();
    ActiveAnimationDriver driver;
    driver.init(event, {character->getRoot()});
    ASSERT_TRUE(driver.isRootDriven());
    ASSERT_EQ(3, driver.getRootX().getNumKeys());
    // At 10 frames per second the first frame is keyed at -0.1 s, so x = 1.0 belongs to time 0 and
    // x = 1.5 to time 0.1.
    const float times[] = {-0.1f, 0.0f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(times[i], driver.getRootX().getKeys()[i].time, kHoldTolerance) << i;
        EXPECT_NEAR(xs[i], driver.getRootX().valueAt(times[i]), kHoldTolerance) << i;
        EXPECT_NEAR(1.0f, driver.getRootY().valueAt(times[i]), kHoldTolerance) << i;
        // The recorded frames have z = 0; the 2 comes from the event's own place.
        EXPECT_NEAR(2.0f, driver.getRootZ().valueAt(times[i]), kHoldTolerance) << i;
    }

    // The simulated pelvis is moved before prepare, because prepare takes the start place from it.
    body("pelvis")->getLocalTMRef() = testsupport::translation(0.0f, 1.0f, 0.0f);
    body("pelvis")->setDirtyRecursive();
    driver.prepare(event, position());
    EXPECT_NEAR(0.0f, driver.getRootStart()(3, 0), kHoldTolerance);
    EXPECT_NEAR(1.0f, driver.getRootStart()(3, 1), kHoldTolerance);
    driver.drive(0.1f, 0.1f);
    QX::Matrix4 target;
    driver.getRotationHold()->getRuntimeJoint()->computeWorldTransform(target);
    // With no entry blend the first drive already aims at the key for 0.1 s, which is x = 1.5,
    // although the root stands at x = 0.
    EXPECT_NEAR(1.5f, target(3, 0), kHoldTolerance);
    EXPECT_NEAR(1.0f, target(3, 1), kHoldTolerance);
    EXPECT_NEAR(2.0f, target(3, 2), kHoldTolerance);

    // With an entry blend the holds start at the root's own place and move
    // a quarter of the way after a quarter of the period.
    ASSERT_GT(driver.getTimeStep(), 0.0f);
    event.setEntryBlendPeriod(4.0f * driver.getTimeStep());
    driver.init(event, {character->getRoot()});
    driver.prepare(event, position());
    // The period is four steps long. The first drive has a blend of 0 and stays at x = 0; the
    // second has 0.25, and 0.25 * 1.5 = 0.375. The height is 1 at both ends of the blend, so it
    // must not change.
    for (float expectedX : {0.0f, 0.375f}) {
        driver.drive(0.1f, 0.1f);
        driver.getRotationHold()->getRuntimeJoint()->computeWorldTransform(target);
        EXPECT_NEAR(expectedX, target(3, 0), kHoldTolerance);
        EXPECT_NEAR(1.0f, target(3, 1), kHoldTolerance);
    }
}

} // namespace
