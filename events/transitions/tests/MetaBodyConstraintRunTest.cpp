/*
 * Runs a constraint event against the physics kit and checks what its magnets do there. incarnate
 * builds the magnets switched off, update switches them on and off by the frame range, and
 * stopSimulation removes them with the runtime. The fixture keeps the events and supplies the
 * figure whose parts the tests name; ghost is the part without a runtime body. Several checks read
 * the kit's own joint, so they see what reached the simulation and not just what the event
 * reports.
 */
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/tests/TransitionsTestSupport.h"

#include "physics/sim/RelationshipRPROMagnet.h"
#include "platform/physics/RproJoint.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXData::MetaBodyConstraintData;
using Lock = MetaBodyConstraintData::LockType;
using Names = std::vector<std::string>;

namespace {

// The range is half open: frames 10 to 19 hold, and frame 20 is already off.
constexpr int kStart = 10;
constexpr int kEnd = 20;

class ConstraintRun : public transitionstest::Figure {
public:
    // A name without a dot is short for a body part and goes through fullName; one with a dot is
    // passed on as it is, so Bob.Joints.aJoint stays the name of a joint. The fixture owns the
    // event, and the reference is good until events is cleared.
    MetaBodyConstraintData& makeEvent(int lockType, const Names& bodies)
    {
        auto event = std::make_unique<MetaBodyConstraintData>("Pin", lockType, kStart, kEnd, 3);
        event->setCharacter(character);
        Names names;
        for (const std::string& name : bodies)
            names.push_back(name.find('.') == std::string::npos ? fullName(name) : name);
        event->setObjectNames(names);
        return keep(std::move(event));
    }

    // "<held body><-<parent body>" for each magnet, "^<node parent>" when
    // it has a node parent.
    Names describeMagnets(MetaBodyConstraintRuntime& runtime)
    {
        Names out;
        for (std::size_t i = 0; i < runtime.getMagnetCount(); ++i) {
            QXData::RelationshipData& magnet = runtime.getMagnet(i);
            std::string text = magnet.getMetaBody1()->getName();
            if (magnet.getMetaBody0())
                text += "<-" + magnet.getMetaBody0()->getName();
            if (magnet.getParent())
                text += "^" + magnet.getParent()->getName();
            out.push_back(text);
        }
        return out;
    }

    // Call it between incarnate and stopSimulation, while the magnet has its runtime joint. The
    // reference cast throws std::bad_cast for a joint of another class, which fails the test.
    platform::physics::RproJoint& kitOf(QXData::RelationshipData& magnet)
    {
        return *dynamic_cast<RelationshipRPROMagnet&>(*magnet.getRuntimeJoint()).getFrame().joint;
    }
};

// The last name decides the parent. For LockWithParent and {a, b, c}, c gives its joint as node
// parent and gets no magnet, then the walk goes back through b and a, so b^cJoint comes before
// a^cJoint. JoinBodies uses c as the first body of each magnet instead. The expected strings are
// in the order of the getMagnet indexes.
TEST_F(ConstraintRun, TheBuildWalkRunsFromTheLastBodyAndTakesTheParentByLockType)
{
    struct Case {
        int lockType;
        Names bodies;
        Names magnets;
    };
    const std::vector<Case> cases = {
        {Lock::Lock, {"a", "b", "c"}, {"c", "b", "a"}},
        // Names that are no body part and bodies without runtime bodies get
        // no magnet.
        {Lock::LockPosition, {"a", "ghost", "Bob.Joints.aJoint", "b"}, {"b", "a"}},
        {Lock::LockWithParent, {"a", "b", "c"}, {"b^cJoint", "a^cJoint"}},
        // The parent of lock type 3 is taken before the simulated test.
        {Lock::LockWithParent, {"a", "ghost"}, {"a^ghostJoint"}},
        {Lock::JoinBodies, {"a", "b", "c"}, {"b<-c", "a<-c"}},
        // A body without a runtime body next to the parent ends the walk.
        {Lock::JoinBodies, {"a", "ghost", "c"}, {}},
        {Lock::JoinBodies, {"ghost", "a", "c"}, {"a<-c"}},
        // A single body is pinned to the world.
        {Lock::LockWithParent, {"a"}, {"a"}},
        {Lock::JoinBodies, {"a"}, {"a"}},
    };
    for (const Case& c : cases) {
        // Counted afresh for each case, so the comparison holds whatever joints the kit already
        // has.
        const std::size_t before = kitConstraintCount();
        MetaBodyConstraintData& event = makeEvent(c.lockType, c.bodies);
        event.incarnate();
        ASSERT_NE(event.getRuntime(), nullptr);
        EXPECT_EQ(describeMagnets(*event.getRuntime()), c.magnets) << "lock type " << c.lockType;
        EXPECT_EQ(kitConstraintCount(), before + c.magnets.size()) << "lock type " << c.lockType;
        EXPECT_FALSE(event.getRuntime()->isActive());
        event.stopSimulation();
        EXPECT_EQ(event.getRuntime(), nullptr);
        EXPECT_EQ(kitConstraintCount(), before) << "lock type " << c.lockType << ": the magnets are gone";
    }
}

// The six components all differ, so a swapped axis or an angular value sent to the linear side
// shows. LockPosition has to reach the kit with zero angular strength and LockOrientation with
// zero linear strength, though the event stores both vectors.
TEST_F(ConstraintRun, SwitchingOnAppliesTheStrengthsOfTheLockTypeAndTargetsThePhysicsPose)
{
    const QX::Vector3 linear(10.0f, 20.0f, 30.0f);
    const QX::Vector3 angular(1.0f, 2.0f, 3.0f);
    const QX::Vector3 none(0.0f, 0.0f, 0.0f);
    struct Case {
        int lockType;
        QX::Vector3 linear;
        QX::Vector3 angular;
    };
    const std::vector<Case> cases = {
        {Lock::LockPosition, linear, none}, {Lock::LockOrientation, none, angular}, {Lock::Lock, linear, angular},
        {Lock::LockWithParent, linear, angular}, {Lock::JoinBodies, linear, angular},
    };
    for (const Case& c : cases) {
        // With one name there is no parent to take, so every lock type makes a magnet for a, and
        // index 0 is valid in each case.
        MetaBodyConstraintData& event = makeEvent(c.lockType, {"a"});
        // No run exists yet, so the setters change the stored strengths, which the run then starts
        // with.
        event.setPositionStrengthFromFSM(linear);
        event.setAngularStrengthFromFSM(angular);
        event.incarnate();
        event.update(kStart);
        ASSERT_TRUE(event.getRuntime()->isActive());
        QXData::RelationshipData& magnet = event.getRuntime()->getMagnet(0);
        platform::physics::RproJoint& kit = kitOf(magnet);
        jointsim::expectKitVector(kit.linearStrength(), {c.linear[0], c.linear[1], c.linear[2]}, "linear");
        jointsim::expectKitVector(kit.angularStrength(), {c.angular[0], c.angular[1], c.angular[2]}, "angular");
        EXPECT_TRUE(kit.isEnabled()) << "lock type " << c.lockType;
        auto& runtime = dynamic_cast<RelationshipRPROMagnet&>(*magnet.getRuntimeJoint());
        QX::Matrix4 target;
        runtime.computeWorldTransform(target);
        EXPECT_NEAR(target(3, 0), 1.0f, jointsim::kTolerance) << "the body's position, lock type " << c.lockType;
        EXPECT_NEAR(target(3, 1), 1.0f, jointsim::kTolerance);
        event.stopSimulation();
    }
}

// Keeps apart the run's live strengths and the event's stored ones. During a run the FSM setters
// change just the live values, which the FSM getter reads; once stopSimulation has dropped the
// runtime, the same getter answers with the stored value again.
TEST_F(ConstraintRun, LiveStrengthsReachTheMagnetsWhileTheStoredOnesStay)
{
    MetaBodyConstraintData& event = makeEvent(Lock::LockPosition, {"a", "b"});
    const QX::Vector3 stored = event.getAngularStrength();
    event.incarnate();
    event.update(kStart);
    const QX::Vector3 live(7.0f, 8.0f, 9.0f);
    event.setAngularStrengthFromFSM(live);
    event.setPositionStrengthFromFSM(live);
    for (std::size_t i = 0; i < event.getRuntime()->getMagnetCount(); ++i) {
        Relationship& runtime = *event.getRuntime()->getMagnet(i).getRuntimeJoint();
        // At once on the magnets' degrees, whatever the lock type: lock
        // type 0 holds angles too until the next switch-on.
        for (unsigned degree = 0; degree < 3; ++degree) {
            EXPECT_EQ(runtime.getDofRecord(Relationship::kFirstRotation + degree).maxForce, live[degree]);
            EXPECT_EQ(runtime.getDofRecord(Relationship::kFirstTranslation + degree).maxForce, live[degree]);
        }
    }
    // The next active tick hands them to the kit.
    event.update(kStart + 1);
    for (std::size_t i = 0; i < event.getRuntime()->getMagnetCount(); ++i) {
        platform::physics::RproJoint& kit = kitOf(event.getRuntime()->getMagnet(i));
        jointsim::expectKitVector(kit.angularStrength(), {7.0f, 8.0f, 9.0f}, "angular");
        jointsim::expectKitVector(kit.linearStrength(), {7.0f, 8.0f, 9.0f}, "linear");
    }
    jointsim::expectVector(event.getAngularStrengthFromFSM(), live, "live value");
    jointsim::expectVector(event.getAngularStrength(), stored, "stored value");
    event.stopSimulation();
    jointsim::expectVector(event.getAngularStrengthFromFSM(), stored, "after the run");
}

// The frames go in list order on one run, so the last entry, 12 after 20, checks that jumping back
// into the range switches the hold on again.
TEST_F(ConstraintRun, TheRangeSwitchesOnAndOffAndADisabledEventIsLeftAlone)
{
    const std::vector<std::pair<int, bool>> frames = {
        {-1, false}, {kStart - 1, false}, {kStart, true}, {kEnd - 1, true}, {kEnd, false}, {kStart + 2, true}};
    // The body's render object shows the hold; the renderer's lists, here
    // the test, own it.
    auto held = std::make_unique<nodetest::FakeRenderObject>(nullptr, nullptr);
    nodetest::FakeRenderObject* shown = held.get();
    // The render object has to be in place, with the flag already set, before incarnate, because
    // making the magnet is what clears the flag.
    body("a")->setRenderObject(shown);
    shown->flags = MetaBodyConstraintRuntime::kHeldDrawModeFlag;
    MetaBodyConstraintData& event = makeEvent(Lock::Lock, {"a"});
    event.incarnate();
    EXPECT_EQ(shown->flags, 0u) << "cleared when the magnet is made";
    platform::physics::RproJoint& kit = kitOf(event.getRuntime()->getMagnet(0));
    for (const auto& [frame, on] : frames) {
        event.update(frame);
        EXPECT_EQ(event.getRuntime()->isActive(), on) << "frame " << frame;
        EXPECT_EQ(kit.isEnabled(), on) << "frame " << frame;
        EXPECT_EQ(shown->flags, on ? MetaBodyConstraintRuntime::kHeldDrawModeFlag : 0u) << "frame " << frame;
    }
    EXPECT_EQ(shown->bufferedFlags[position()->getFrameNumber()], MetaBodyConstraintRuntime::kHeldDrawModeFlag)
        << "also for the recorded frame";

    event.update(kStart);
    // Disabled while holding, the event ignores update in both directions, so its state stays as
    // it was until fireDisable changes it directly.
    event.setEnabled(false);
    event.update(kEnd);
    EXPECT_TRUE(event.getRuntime()->isActive()) << "a disabled event does not switch off";
    event.fireDisable();
    EXPECT_FALSE(event.getRuntime()->isActive()) << "the script still can";
    event.update(kStart);
    EXPECT_FALSE(event.getRuntime()->isActive()) << "nor on";
}

TEST_F(ConstraintRun, LockWithParentKeepsTheOffsetFromTheParentAndFollowsItsTicks)
{
    MetaBodyConstraintData& event = makeEvent(Lock::LockWithParent, {"a", "c"});
    event.incarnate();
    event.update(kStart);
    QXData::RelationshipData& magnet = event.getRuntime()->getMagnet(0);
    ASSERT_EQ(magnet.getParent(), jointOf("c"));
    // Translation sits in row 3 of these matrices, so a child's world transform is its offset
    // times the parent's. The offset is therefore the world transform of a times the inverse of
    // that of c's joint.
    QX::Matrix4 expected = body("a")->getWorldTM(position());
    expected.multiplyInverse(jointOf("c")->getWorldTM(position()));
    jointsim::expectMatrix(magnet.getTMForBuffer(position()), expected, "the kept offset");

    // Without keeping the offset the magnet keeps the parent's transform.
    MetaBodyConstraintData& loose = makeEvent(Lock::LockWithParent, {"b", "c"});
    loose.setMustKeepOffset(false);
    loose.incarnate();
    loose.update(kStart);
    jointsim::expectMatrix(loose.getRuntime()->getMagnet(0).getTMForBuffer(position()),
                           body("c")->getWorldTM(position()), "the parent's transform");
    loose.stopSimulation();
    event.stopSimulation();
}

// Each run has two magnets, b to c and a to c, hence before + 2. incarnateFromFSM in mid-run has
// to replace them; if it just added new ones, the count would be before + 4.
TEST_F(ConstraintRun, RepeatedRunsAndScriptIncarnationsLeaveNoJointsBehind)
{
    const std::size_t before = kitConstraintCount();
    MetaBodyConstraintData& event = makeEvent(Lock::JoinBodies, {"a", "b", "c"});
    for (int run = 0; run < 3; ++run) {
        event.incarnate();
        event.update(kStart);
        event.incarnateFromFSM();
        EXPECT_EQ(kitConstraintCount(), before + 2) << "run " << run;
        event.update(kStart);
        event.stopSimulation();
        EXPECT_EQ(kitConstraintCount(), before) << "run " << run;
    }
    event.incarnate();
    // The last run is left open, so its joints must go with the event's destructor. The reference
    // event dangles after this line and must not be used.
    events.clear();
    EXPECT_EQ(kitConstraintCount(), before) << "the event's destructor";
}

// The joint of b is dropped from the selection and the order of the rest is kept, so c is the last
// body part and becomes the parent that LockWithParent and JoinBodies mark. Lock has no parent and
// leaves the draw mode at 0.
TEST_F(ConstraintRun, ASelectionNamesTheBodyPartsAndMarksTheParentOfLockTypes3And4)
{
    struct Selection : SelectionEventSource {
        const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return nodes; }
        std::vector<ObjectNode*> nodes;
    } selection;
    selection.nodes = {body("a"), jointOf("b"), body("c")};
    struct Case {
        int lockType;
        int parentDrawMode;
    };
    for (const Case& c : {Case{Lock::Lock, 0}, Case{Lock::LockWithParent, MetaBodyConstraintData::kParentDrawMode},
                          Case{Lock::JoinBodies, MetaBodyConstraintData::kParentDrawMode}}) {
        // A new render object for each case keeps a mark set by one lock type from showing up in
        // the next.
        auto drawn = std::make_unique<nodetest::FakeRenderObject>(nullptr, nullptr);
        nodetest::FakeRenderObject* shown = drawn.get();
        body("c")->setRenderObject(shown);
        MetaBodyConstraintData& event = makeEvent(c.lockType, {});
        event.setDependentSelection(&selection);
        EXPECT_EQ(event.getObjectNames(), (Names{fullName("a"), fullName("c")})) << "body parts only";
        EXPECT_EQ(shown->drawMode, c.parentDrawMode) << "lock type " << c.lockType;
    }
}

} // namespace
