/*
 * Drives stored joints through incarnation, physics levels, recorded frames, transitions and
 * destruction, and checks what reaches their runtime joints. The recording runtime joints write
 * each call they receive into one shared log, so most tests clear the log, act, and then compare
 * its entries or their order. Transforms are checked by giving a joint a stored transform and its
 * runtime joint a different one, and seeing which of the two comes out. A joint has to be
 * incarnated before its runtime joint can be inspected, and the reference frame of that runtime
 * joint is settled on the step to level 5.
 */
#include "physics/joints/RPROJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/joints/tests/RecordingJoints.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;
using jointtest::RecordingRelationship;
using jointtest::TestJoint;
using jointtest::runtimeLog;

namespace {

class JointRuntimeTest : public ::testing::Test {
protected:
    // Registration lasts for the whole program, while the log is shared between tests and would
    // otherwise still hold the entries of the test before.
    void SetUp() override
    {
        jointtest::registerOnce();
        jointtest::registerRecordingKinds();
        runtimeLog().clear();
        hero.setName("Hero");
    }

    // The raw pointer is taken before the move, because the character owns the joint from then on;
    // it stays usable as long as hero keeps the joint. Passing false for buffered leaves the joint
    // without a place in the frame buffer.
    TestJoint* addJoint(const std::string& name, bool buffered = true)
    {
        auto joint = std::make_unique<TestJoint>();
        joint->setName(name);
        TestJoint* added = joint.get();
        hero.addRelationship(std::move(joint));
        if (buffered)
            added->bindToFrameBuffer(&world.position);
        return added;
    }

    // The joint must be incarnated already, since its runtime joint is dereferenced here. A
    // runtime joint of another kind makes the reference cast throw std::bad_cast, which fails the
    // test.
    static RecordingRelationship& runtimeOf(RelationshipData& joint)
    {
        return dynamic_cast<RecordingRelationship&>(*joint.getRuntimeJoint());
    }

    // Entries match as whole strings, joint name included, so "Hip setTransform" does not count
    // the calls of the knee.
    static long count(const std::string& entry)
    {
        return std::count(runtimeLog().begin(), runtimeLog().end(), entry);
    }

    // A buffered "Hip", stored one along x and incarnated, whose runtime
    // joint holds a turn about z elsewhere: the transforms the levels pick.
    struct PlacedHip {
        TestJoint* hip;
        QX::Matrix4 stored;
        QX::Matrix4 simulated;
    };
    PlacedHip placeHipStoredAndSimulated();

    // Declared before hero and therefore destroyed after it: the joints that hero owns are bound
    // to this world's position and may still need it while they are being destroyed.
    nodetest::FakeWorld world;
    CharacterData hero;
};

// The translation goes in first and the turn is then written into the same matrix, so the angle
// does not move the position given by x, y and z.
QX::Matrix4 rotationZ(float angle, float x, float y, float z)
{
    QX::Matrix4 m = nodetest::translation(x, y, z);
    QX::Matrix3 r;
    r.fromEulers(0, QX::Vector3(0.0f, 0.0f, angle));
    m.setRotation(r);
    return m;
}

// The compared matrices come out of float trigonometry and blending, so equality is too strict.
// Each element is a separate non-fatal check, and one failure therefore shows all the elements
// that differ.
void expectNear(const QX::Matrix4& expected, const QX::Matrix4& actual)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected(r, c), actual(r, c), 1e-5f) << "row " << r << " column " << c;
}

JointRuntimeTest::PlacedHip JointRuntimeTest::placeHipStoredAndSimulated()
{
    TestJoint* hip = addJoint("Hip");
    const QX::Matrix4 stored = nodetest::translation(1.0f, 0.0f, 0.0f);
    // The two transforms differ in position and in rotation, (1, 0, 0) unturned against (0, 4, 0)
    // turned by 0.5, so picking the wrong one cannot go unnoticed. The simulated one can only be
    // set after incarnate, which makes the runtime joint that holds it.
    hip->getLocalTMRef() = stored;
    hip->incarnate(nullptr, &world.position);
    const QX::Matrix4 simulated = rotationZ(0.5f, 0.0f, 4.0f, 0.0f);
    runtimeOf(*hip).world = simulated;
    return {hip, stored, simulated};
}

TEST_F(JointRuntimeTest, IncarnationMakesRuntimeJointsDownTheTree)
{
    TestJoint* hip = addJoint("Hip");
    TestJoint* knee = addJoint("Knee");
    TestJoint* tail = addJoint("Tail");
    hip->addChildJoint(knee);
    hip->addChildJoint(tail);
    // Severed beforehand so that the check further down can show that incarnation clears the mark
    // on a child joint as well.
    knee->setSevered(true);
    // A runtime character that the joints only bind to.
    struct BindOnlyCharacter : Character {
        void reset() override {}
        void updateEffectors() override {}
    } runtimeCharacter;

    hip->incarnate(&runtimeCharacter, &world.position);

    // The order is depth first: a joint creates its constraint and binds to the character before
    // its first child starts, and siblings follow in the order they were added.
    EXPECT_EQ((std::vector<std::string>{"Hip createConstraint", "Hip bindToCharacter Hip", "Knee createConstraint",
                                        "Knee bindToCharacter Knee", "Tail createConstraint",
                                        "Tail bindToCharacter Tail"}),
              runtimeLog());
    for (RelationshipData* joint : {static_cast<RelationshipData*>(hip), static_cast<RelationshipData*>(knee)}) {
        ASSERT_NE(nullptr, joint->getRuntimeJoint());
        // The link runs both ways: the stored joint hands out its runtime joint, and that one
        // points back to the stored joint it was made for.
        EXPECT_EQ(joint, joint->getRuntimeJoint()->getStoredJoint());
    }
    EXPECT_FALSE(knee->isSevered());

    // Again, without a runtime character: fresh runtime joints, no binding.
    runtimeLog().clear();
    // Incarnating again needs no disincarnate in between. The constraint is created once more, and
    // with a null character the bind step is left out.
    hip->incarnate(nullptr, &world.position);
    EXPECT_NE(nullptr, hip->getRuntimeJoint());
    EXPECT_EQ(0, count("Hip bindToCharacter Hip"));
    EXPECT_EQ(1, count("Hip createConstraint"));

    runtimeLog().clear();
    // Level 6 switches the runtime joints on, so that disincarnate has something to switch off and
    // the order of disable and destroyConstraint can be seen.
    hip->setPhysicsLevel(6, &world.position);
    hip->disincarnate(&world.position);
    EXPECT_EQ(nullptr, hip->getRuntimeJoint());
    EXPECT_EQ(nullptr, tail->getRuntimeJoint());
    EXPECT_EQ(0, hip->getPhysicsLevel());
    EXPECT_EQ(0, knee->getPhysicsLevel());
    // The level goes to 0 (switching the runtime joints off) before the kit
    // constraint is released.
    const std::vector<std::string>& log = runtimeLog();
    // Gives the index of the first matching entry, or the size of the log when there is none. The
    // left side of each comparison below must therefore really be in the log for the check to
    // pass.
    auto at = [&log](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("Hip disable"), at("Hip destroyConstraint"));
    EXPECT_LT(at("Knee disable"), at("Hip destroyConstraint"));
    EXPECT_LT(at("Hip destroyConstraint"), at("Knee destroyConstraint"));
    EXPECT_LT(at("Knee destroyConstraint"), at("Tail destroyConstraint"));

    // Nothing to release a second time.
    runtimeLog().clear();
    hip->disincarnate(&world.position);
    EXPECT_TRUE(runtimeLog().empty());
}

// An RPRO joint whose runtime kind nothing in the program registers: the
// simulation tests of the same program register the real one.
class UnregisteredKindJoint : public QXData::RPROJointData {
public:
    // The name is looked up during incarnation and not on construction, so the joint itself can be
    // made without trouble.
    std::string getRuntimeKindName() const override { return "UnregisteredKind"; }
};

TEST_F(JointRuntimeTest, UnregisteredRuntimeKindThrows)
{
    UnregisteredKindJoint joint;
    EXPECT_THROW(joint.incarnate(nullptr, &world.position), UnregisteredTypeException);
    // The failed lookup leaves no half-made runtime joint behind; the stored joint is as it was
    // before the call.
    EXPECT_EQ(nullptr, joint.getRuntimeJoint());
}

TEST_F(JointRuntimeTest, LevelsWalkBothWaysSwitchingTheRuntimeJointOnceAt5)
{
    TestJoint* hip = addJoint("Hip");
    TestJoint* knee = addJoint("Knee");
    hip->addChildJoint(knee);
    hip->incarnate(nullptr, &world.position);
    runtimeLog().clear();

    struct Step {
        int level;
        std::vector<std::string> log;
        int ticks; // setTransform calls per joint on one recorded frame
    };
    // The switch lies between 4 and 5. Going from 5 to 6 or setting 6 twice logs nothing, because
    // the runtime joint is already on, and the jump from 0 to 6 passes 5 and enables it once. On
    // the way down only the step from 5 to 4 disables it, also when it is part of the jump from 6
    // to 0.
    const Step steps[] = {
        {4, {}, 0},
        {5, {"Hip enable", "Knee enable"}, 1},
        {6, {}, 1},
        {6, {}, 1},
        {5, {}, 1},
        {4, {"Hip disable", "Knee disable"}, 0},
        {0, {}, 0},
        {6, {"Hip enable", "Knee enable"}, 1},
        {0, {"Hip disable", "Knee disable"}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        runtimeLog().clear();
        // Only the hip is told; the knee has to follow to the same level as its child joint.
        hip->setPhysicsLevel(step.level, &world.position);
        EXPECT_EQ(step.level, hip->getPhysicsLevel());
        EXPECT_EQ(step.level, knee->getPhysicsLevel());
        EXPECT_EQ(step.log, runtimeLog());
        EXPECT_EQ(step.level >= RelationshipData::kRuntimeLevel, hip->isRuntimeEnabled());
        // Cleared a second time so that the entries of the level change do not mix with those of
        // the recorded frame. The frame hands each joint its transform once at level 5 or 6 and
        // not at all below.
        runtimeLog().clear();
        world.position.recordNextFrame();
        EXPECT_EQ(step.ticks, count("Hip setTransform"));
        EXPECT_EQ(step.ticks, count("Knee setTransform"));
    }
}

// Makes recording runtime bodies that write into the runtime joints' log,
// so that one log shows the order of both.
class SharedLogBodyCreator : public RuntimeBodyCreator {
public:
    // The program's creator, when another test installed it, comes back.
    SharedLogBodyCreator() : m_previous(RuntimeBodyCreator::getInstance()) { RuntimeBodyCreator::setInstance(this); }
    // Works as a scope guard: the creator found on construction is back in place when the test
    // ends, also when an assertion leaves it early.
    ~SharedLogBodyCreator() override { RuntimeBodyCreator::setInstance(m_previous); }
    // A copy would put the previous creator back when it is destroyed, while the first object is
    // still meant to be installed.
    SharedLogBodyCreator(const SharedLogBodyCreator&) = delete;
    SharedLogBodyCreator& operator=(const SharedLogBodyCreator&) = delete;

    // The start transform is ignored, since the test looks only at the order of calls. The body
    // gets the address of the shared log, where its entries carry no name, just "enable" or
    // "disable".
    std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source, const QX::Matrix4&) override
    {
        return std::make_unique<nodetest::RecordingRuntimeBody>(source.getDensity(), &runtimeLog());
    }

private:
    // Not owned; it is only kept to be installed again.
    RuntimeBodyCreator* m_previous;
};

TEST_F(JointRuntimeTest, TheChildBodyChangesLevelBeforeItsJoint)
{
    // Has to be installed before the body is incarnated below, because the runtime body made there
    // must be one that writes into the shared log.
    SharedLogBodyCreator creator;
    auto thigh = std::make_unique<QXData::MetaBodyData>();
    thigh->setName("Thigh");
    thigh->setInertialBody(std::make_unique<QXData::InertialBodyData>());
    thigh->getInertialBody()->incarnate(QX::Matrix4());
    QXData::MetaBodyData* body = thigh.get();
    hero.addMetaBody("Thigh", std::move(thigh));
    TestJoint* hip = addJoint("Hip");
    hip->setMetaBodyName1("Thigh");
    // The joint finds its body by name in the character, so the body had to be added to hero
    // first. Without this link the level would never reach the body.
    ASSERT_EQ(body, hip->getMetaBody1());
    hip->incarnate(nullptr, &world.position);

    // Returns the index of the first match, or the size of the log when the entry is missing; the
    // assertion in the loop relies on that.
    auto position = [](const std::string& entry) {
        const auto& log = runtimeLog();
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    // The body takes part in the simulation before the runtime joint is
    // switched on, and leaves it before the joint is switched off.
    struct Step {
        int level;
        int bodyLevel; // the body keeps no posing level
        const char* bodyCall;
        const char* jointCall;
    };
    // The body rounds a posing level down to the one below it: joint level 3 gives body level 2,
    // and 1 gives 0. The first step crosses no switch, so it has null calls and no order to
    // compare. The other two cross it, once upward and once downward.
    const Step steps[] = {
        {3, 2, nullptr, nullptr},
        {6, 6, "enable", "Hip enable"},
        {1, 0, "disable", "Hip disable"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        runtimeLog().clear();
        hip->setPhysicsLevel(step.level, &world.position);
        EXPECT_EQ(step.level, hip->getPhysicsLevel());
        EXPECT_EQ(step.bodyLevel, body->getPhysicsLevel());
        if (!step.bodyCall)
            continue;
        const auto bodyAt = position(step.bodyCall);
        const auto jointAt = position(step.jointCall);
        // An index below the size proves that the joint's entry is present. The comparison after
        // it then proves the same for the body's entry, as a missing one would yield the size.
        ASSERT_LT(jointAt, static_cast<long>(runtimeLog().size()));
        EXPECT_LT(bodyAt, jointAt);
    }
}

TEST_F(JointRuntimeTest, RproJointStopsAt3)
{
    // Asked for 5, this kind settles at 3, whether it comes from below or down from 6. Level 6 can
    // still be reached from there, so 3 is not an upper limit but the place where a request for 5
    // ends.
    QXData::RPROJointData joint;
    joint.setPhysicsLevel(5, &world.position);
    EXPECT_EQ(3, joint.getPhysicsLevel());
    joint.setPhysicsLevel(6, &world.position);
    EXPECT_EQ(6, joint.getPhysicsLevel());
    joint.setPhysicsLevel(5, &world.position);
    EXPECT_EQ(3, joint.getPhysicsLevel());
}

TEST_F(JointRuntimeTest, ReferenceFrameChosenAtTheStepTo5)
{
    // A top-level joint: the character.
    TestJoint* hip = addJoint("Hip");
    TestJoint* knee = addJoint("Knee");
    hip->addChildJoint(knee);
    hip->incarnate(nullptr, &world.position);
    hip->setPhysicsLevel(5, &world.position);
    // The casts turn both pointers into the base type that getReferenceFrame returns, so that the
    // same part of the object is compared.
    EXPECT_EQ(static_cast<HasBufferedTM*>(&hero), hip->getRuntimeJoint()->getReferenceFrame());
    // The parent's runtime joint, on before the child's step.
    EXPECT_EQ(static_cast<HasBufferedTM*>(hip->getRuntimeJoint()), knee->getRuntimeJoint()->getReferenceFrame());

    // The parent stored joint while the parent's runtime joint is off.
    hip->setPhysicsLevel(0, &world.position);
    // The hip's drop to 0 took the knee along, so the knee now makes the step to 5 again and
    // chooses anew. It is raised alone, which leaves the parent's runtime joint off at that
    // moment.
    knee->setPhysicsLevel(5, &world.position);
    EXPECT_EQ(static_cast<HasBufferedTM*>(hip), knee->getRuntimeJoint()->getReferenceFrame());
    knee->setPhysicsLevel(0, &world.position);

    // No reference frame, and no ticks, when the parent has no runtime joint.
    TestJoint* arm = addJoint("Arm");
    TestJoint* hand = addJoint("Hand");
    arm->addChildJoint(hand);
    hand->incarnate(nullptr, &world.position);
    // A frame is planted first, so the null found after the level change shows that the step
    // cleared it and not merely that none was ever set.
    hand->getRuntimeJoint()->setReferenceFrame(hip);
    hand->setPhysicsLevel(6, &world.position);
    EXPECT_EQ(nullptr, hand->getRuntimeJoint()->getReferenceFrame());
    EXPECT_TRUE(hand->isRuntimeEnabled());
    runtimeLog().clear();
    world.position.recordNextFrame();
    // The arm was never incarnated, so the hand has no frame to be measured against. Its runtime
    // joint is switched on all the same but gets no transform from the recorded frame.
    EXPECT_EQ(0, count("Hand setTransform"));
}

TEST_F(JointRuntimeTest, UnbufferedJointKeepsItsReferenceFrameButStillHearsTicks)
{
    TestJoint* loose = addJoint("Loose", false);
    loose->incarnate(nullptr, &world.position);
    loose->setPhysicsLevel(5, &world.position);
    // Nothing is chosen for a joint outside the frame buffer: the runtime joint keeps the null it
    // started with, although the character would be available. Unlike the hand in the test above,
    // it still receives its transform on each tick.
    EXPECT_EQ(nullptr, loose->getRuntimeJoint()->getReferenceFrame());
    runtimeLog().clear();
    world.position.recordNextFrame();
    EXPECT_EQ(1, count("Loose setTransform"));
}

TEST_F(JointRuntimeTest, TickHandsTheWorldTransformUnlessATransitionRuns)
{
    TestJoint* hip = addJoint("Hip");
    hip->getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
    hip->incarnate(nullptr, &world.position);
    hip->setPhysicsLevel(5, &world.position);

    // Called directly instead of recording a frame, so that exactly one tick of this one joint is
    // measured.
    hip->onFrameBufferTick(&world.position);
    EXPECT_EQ(hip->getWorldTM(&world.position), runtimeOf(*hip).lastTransform);
    EXPECT_EQ(1, count("Hip setTransform"));

    float blend = 0.5f;
    // While a source is set, whatever its value, the tick must not push the stored transform, so
    // the count stays at 1. Taking the source away lets the next tick through, and the count
    // becomes 2.
    hip->setTransitionSource(&blend);
    hip->onFrameBufferTick(&world.position);
    EXPECT_EQ(1, count("Hip setTransform"));
    hip->setTransitionSource(nullptr);
    hip->onFrameBufferTick(&world.position);
    EXPECT_EQ(2, count("Hip setTransform"));
}

TEST_F(JointRuntimeTest, BufferedTransformFollowsTheLevel)
{
    const auto [hip, stored, simulated] = placeHipStoredAndSimulated();
    // A marker that equals neither the stored nor the simulated transform. If it comes back
    // unchanged, fillTM has not written to its argument.
    const QX::Matrix4 untouched = nodetest::translation(7.0f, 7.0f, 7.0f);

    struct Case {
        int level;
        QX::Matrix4 expected;
    };
    // Levels 0, 2 and 4 give the stored transform, 5 and 6 that of the runtime joint, and 1 and 3
    // leave the caller's matrix alone. A caller must therefore fill the matrix beforehand if it
    // may ask at those two levels.
    const Case cases[] = {
        {0, stored}, {1, untouched}, {2, stored}, {3, untouched}, {4, stored}, {5, simulated}, {6, simulated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        hip->setPhysicsLevel(c.level, &world.position);
        QX::Matrix4 matrix = untouched;
        hip->fillTM(matrix);
        expectNear(c.expected, matrix);
    }

    // An animation rotation turns the stored transform.
    QX::Matrix4 turn = rotationZ(0.25f, 0.0f, 0.0f, 0.0f);
    hip->setAnimationRotation(&turn);
    // Level 2 is one of those that give the stored transform, the one the rotation acts on. The
    // turn is multiplied on the right, so the position (1, 0, 0) is kept.
    hip->setPhysicsLevel(2, &world.position);
    QX::Matrix4 matrix;
    hip->fillTM(matrix);
    expectNear(stored * turn, matrix);
}

TEST_F(JointRuntimeTest, RecordedFramesHoldTheTransformOfTheLevel)
{
    const auto [hip, stored, simulated] = placeHipStoredAndSimulated();
    FrameBufferIterator& record = world.buffer.getRecordIterator();
    const int index = hip->getBufferIndex();

    // Level 1 writes nothing: the new frame keeps the identity it was given,
    // and frame 1 rewritten at level 3 keeps what level 2 recorded there.
    struct Case {
        int level;
        bool rewind;
        QX::Matrix4 expected;
    };
    // The first three cases write frames 1, 2 and 3. The rewind makes the fourth write frame 1
    // again, where level 3 leaves the stored transform in place, and the last one replaces the
    // identity in frame 2 with the simulated transform.
    const Case cases[] = {
        {2, false, stored},    {1, false, QX::Matrix4::identity()}, {6, false, simulated},
        {3, true, stored},     {5, false, simulated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        hip->setPhysicsLevel(c.level, &world.position);
        if (c.rewind)
            record.goToStart();
        record.recordNextFrame();
        expectNear(c.expected, record.getBufferedTM(index));
    }
    // Two frames were recorded since the rewind, so the iterator stands at 2 although frame 3 was
    // written earlier.
    EXPECT_EQ(2, record.getFrameNumber());
}

TEST_F(JointRuntimeTest, TransitionBlendsFromTheRuntimeTowardTheStoredTransform)
{
    TestJoint* hip = addJoint("Hip");
    TestJoint* knee = addJoint("Knee");
    hip->addChildJoint(knee);
    const QX::Matrix4 stored = rotationZ(0.0f, 2.0f, 0.0f, 0.0f);
    const QX::Matrix4 simulated = rotationZ(1.0f, 0.0f, 4.0f, 0.0f);
    QX::Matrix4 turn = rotationZ(0.25f, 0.0f, 0.0f, 0.0f);
    hip->incarnate(nullptr, &world.position);
    // The step through 5 gives the knee a reference frame, so this must come before the loop,
    // which takes that frame away again.
    hip->setPhysicsLevel(6, &world.position);

    for (TestJoint* joint : {hip, knee}) {
        joint->root = joint == hip; // the root blends through its unwrapped rotation
        joint->getLocalTMRef() = stored;
        runtimeOf(*joint).world = simulated;
        // The knee's runtime transform is seen relative to the hip's.
        runtimeOf(*joint).setReferenceFrame(nullptr);
        joint->setAnimationRotation(&turn);

        struct Case {
            float factor;
            QX::Matrix4 expected;
        };
        // At factor 0.5 the angle is halfway between 1 and 0 and the position halfway between (0,
        // 4, 0) and (2, 0, 0), which gives 0.5 and (1, 2, 0). Very close to either end the blend
        // is skipped: 0.0009 yields the pure simulated transform and 0.9991 the stored one, while
        // 0.999 still blends. The animation turn takes part only at the stored end, not in the
        // blend.
        const Case cases[] = {
            {0.0f, simulated},
            {0.0009f, simulated},
            {0.5f, rotationZ(0.5f, 1.0f, 2.0f, 0.0f)},
            {0.999f, rotationZ(0.001f, 1.998f, 0.004f, 0.0f)},
            {0.9991f, stored * turn},
            {1.0f, stored * turn},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(joint->getName() + " " + std::to_string(c.factor));
            float factor = c.factor;
            joint->setTransitionSource(&factor);
            QX::Matrix4 matrix;
            joint->fillTM(matrix);
            expectNear(c.expected, matrix);
        }
        joint->setTransitionSource(nullptr);
    }
}

TEST_F(JointRuntimeTest, RuntimeForwardsReachTheRuntimeJointOnlyWhenThereIsOne)
{
    TestJoint* hip = addJoint("Hip");
    TestJoint* knee = addJoint("Knee");
    TestJoint* ankle = addJoint("Ankle");
    hip->addChildJoint(knee);
    knee->addChildJoint(ankle);

    // Nothing to forward to yet.
    hip->applyRuntimeLimits();
    hip->holdChildren();
    hip->releaseSubtree();
    hip->resetSubtree();
    EXPECT_TRUE(hip->isWithinRuntimeLimits());
    EXPECT_FALSE(hip->isRuntimeEnabled());
    EXPECT_TRUE(runtimeLog().empty());

    hip->incarnate(nullptr, &world.position);
    runtimeLog().clear();
    hip->applyRuntimeLimits();
    hip->holdChildren();
    hip->releaseSubtree();
    // The reach differs from call to call. Limits go to the joint itself, holding goes to its
    // direct children but not to the ankle, and releasing covers the joint and everything below
    // it.
    EXPECT_EQ((std::vector<std::string>{"Hip applyLimits", "Knee holdPose", "Hip releaseDrive", "Knee releaseDrive",
                                        "Ankle releaseDrive"}),
              runtimeLog());

    // Raised first so that the reset finds the runtime joints on and its disable entries appear in
    // the log.
    hip->setPhysicsLevel(6, &world.position);
    runtimeLog().clear();
    hip->resetSubtree();
    // Each joint is switched off and reset before the next one down is touched, and the whole
    // subtree ends at level 0.
    EXPECT_EQ((std::vector<std::string>{"Hip disable", "Hip resetFromStored", "Knee disable", "Knee resetFromStored",
                                        "Ankle disable", "Ankle resetFromStored"}),
              runtimeLog());
    EXPECT_EQ(0, hip->getPhysicsLevel());
    EXPECT_EQ(0, ankle->getPhysicsLevel());
}

TEST_F(JointRuntimeTest, DestroyedJointLeavesTheTicksAndTheFrameBuffer)
{
    // Held by the test and not by hero, so that it can be destroyed at a chosen moment while the
    // world lives on.
    auto loose = std::make_unique<TestJoint>();
    loose->setName("Loose");
    loose->bindToFrameBuffer(&world.position);
    loose->incarnate(nullptr, &world.position);
    loose->setPhysicsLevel(6, &world.position);
    runtimeLog().clear();

    loose.reset();
    // The destructor keeps the order of disincarnate: off first, then the constraint is released.
    EXPECT_EQ((std::vector<std::string>{"Loose disable", "Loose destroyConstraint"}), runtimeLog());
    runtimeLog().clear();
    // Recording and applying a frame are the two ways in which the world reaches its bound joints.
    // A joint still registered for either would be called here after its destruction.
    world.position.recordNextFrame();
    world.position.applyFrame();
    EXPECT_TRUE(runtimeLog().empty());
}

TEST_F(JointRuntimeTest, NamesFallBackToTheRuntimeJoint)
{
    TestJoint* hip = addJoint("Hip");
    EXPECT_EQ(ExprParser::RestrictedType::instance(), hip->getSymbol("isOn").getType()); // the null value

    hip->incarnate(nullptr, &world.position);
    // The value is fetched once and read twice. It answers false and then true after the level
    // change, so it follows the runtime joint and is no copy of its state.
    ExprParser::ValuePtr isOn = hip->getSymbol("isOn");
    ASSERT_NE(nullptr, isOn.getType());
    EXPECT_FALSE(isOn.getType()->getBool(isOn));
    hip->setPhysicsLevel(5, &world.position);
    EXPECT_TRUE(isOn.getType()->getBool(isOn));
    // The node chain's own names come first.
    hip->setMetaBodyName1("world");
    ExprParser::ValuePtr body = hip->getSymbol("metaBody1");
    ASSERT_NE(nullptr, body.getType());
    std::string text;
    EXPECT_EQ("world", body.getType()->getString(text, body));
    isOn.clear();
    body.clear();
}

TEST_F(JointRuntimeTest, BindingToAFrameBufferBindsThePrimaryFrameToo)
{
    TestJoint* hip = addJoint("Hip", false);
    auto primary = std::make_unique<QXData::Constraint>();
    auto secondary = std::make_unique<QXData::Constraint>();
    // Both addresses are noted before the moves, because the joint owns the frames afterwards.
    QXData::Constraint* first = primary.get();
    QXData::Constraint* second = secondary.get();
    hip->setPrimaryFrame(std::move(primary));
    hip->setSecondaryFrame(std::move(secondary));

    hip->bindToFrameBuffer(&world.position);
    EXPECT_TRUE(hip->isBuffered());
    EXPECT_TRUE(hip->isDofFree(0));
    EXPECT_EQ(&world.buffer, first->getFrameBuffer());
    EXPECT_NE(-1, first->getBufferIndex());
    // An index of -1 means no place in the buffer. Only the primary frame gets one along with the
    // joint; the secondary frame stays unbound.
    EXPECT_EQ(-1, second->getBufferIndex());
    // A joint outside the frame buffer reports the same degree as not free, so the answer depends
    // on the binding.
    EXPECT_FALSE(addJoint("Loose", false)->isDofFree(0));
}

} // namespace
