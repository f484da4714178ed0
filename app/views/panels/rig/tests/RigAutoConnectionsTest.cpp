/*
 * Checks that the automatic connections carry the body part choices of a simulation rig group over
 * to a reference rig group through a table of paired joints, and that a missing group leaves
 * everything alone. The fixture builds two small joint trees, fills the pair table and names the
 * body parts of the simulation nodes. Each test then adds the reference nodes it needs and hands
 * the whole pair to run.
 */
#include "app/views/panels/rig/RigAutoConnections.h"

#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

// A simulation/reference pair: joints with child body parts, the reference
// joints paired by table, and each character's default rig group.
class RigAutoConnectionsTest : public ::testing::Test {
protected:
    nodetest::TestStoredJoint& joint(const std::string& bodyName, nodetest::TestStoredJoint* parent)
    {
        // Joints and bodies live in deques because growing a deque at its end leaves the addresses
        // of its elements valid, and the tree, the bodies and the pair table all work with raw
        // pointers to them.
        auto& added = joints.emplace_back(bodyName + "Joint");
        auto& body = bodies.emplace_back();
        body.setName(bodyName);
        added.setMetaBody1(&body);
        if (parent)
            parent->addChildJoint(&added);
        return added;
    }
    QXData::RigNode& node(QXData::Characterization& group, const std::string& name, const std::string& bodyName)
    {
        auto made = std::make_unique<QXData::RigNode>();
        made->setName(name);
        made->setMetaBodyName(bodyName);
        // Taken before the move, since made is null once the group owns the node.
        QXData::RigNode& added = *made;
        group.addChild(std::move(made));
        return added;
    }
    RigAutoConnections::Pair pair()
    {
        return {referenceRoot,
                [this](QXData::StoredJoint& reference) -> QXData::StoredJoint* {
                    // Looked up with find, so a reference joint without a partner, such as the one
                    // of RTail, gives null and adds no entry.
                    auto found = pairs.find(&reference);
                    return found == pairs.end() ? nullptr : found->second;
                },
                &simulationGroup, &referenceGroup};
    }

    void SetUp() override
    {
        auto& simulationRoot = joint("Pelvis", nullptr);
        auto& simulationArm = joint("Arm", &simulationRoot);
        auto& referenceTop = joint("RPelvis", nullptr);
        referenceRoot = &referenceTop;
        auto& referenceArm = joint("RArm", &referenceTop);
        joint("RTail", &referenceTop);
        pairs[&referenceTop] = &simulationRoot;
        pairs[&referenceArm] = &simulationArm;
        node(simulationGroup, "Hip", "Pelvis");
        node(simulationGroup, "Shoulder", "Arm");
        node(simulationGroup, "Tail", "");
    }

    nodetest::FakeWorld world;
    std::deque<nodetest::TestStoredJoint> joints;
    std::deque<QXData::MetaBodyData> bodies;
    std::map<QXData::StoredJoint*, QXData::StoredJoint*> pairs;
    QXData::StoredJoint* referenceRoot = nullptr;
    QXData::Characterization simulationGroup;
    QXData::Characterization referenceGroup;
};

TEST_F(RigAutoConnectionsTest, ReferenceFollowsTheSimulationPairs)
{
    // Hip goes from empty to RPelvis, because the simulation Hip names Pelvis and that joint is
    // paired with the one of RPelvis. Shoulder's RPelvis is replaced by RArm in the same way, and
    // Tail loses RTail because the simulation Tail names no body part.
    QXData::RigNode& hip = node(referenceGroup, "Hip", "");
    QXData::RigNode& shoulder = node(referenceGroup, "Shoulder", "RPelvis");
    QXData::RigNode& tail = node(referenceGroup, "Tail", "RTail");
    EXPECT_TRUE(RigAutoConnections::run(world.renderer, pair()));
    EXPECT_EQ(hip.getMetaBodyName(), "RPelvis");
    EXPECT_EQ(shoulder.getMetaBodyName(), "RArm");
    EXPECT_EQ(tail.getMetaBodyName(), "");
    // A second pass finds nothing left to change.
    EXPECT_FALSE(RigAutoConnections::run(world.renderer, pair()));
    // The lock is free again for another thread.
    std::thread other([this] {
        CriticalSection::Scope scope(world.renderer.getCriticalSection());
    });
    other.join();
}

TEST_F(RigAutoConnectionsTest, AMissingGroupChangesNothing)
{
    QXData::RigNode& hip = node(referenceGroup, "Hip", "");
    RigAutoConnections::Pair noGroup = pair();
    // The joints and the simulation group stay set, so this single null is what makes run return
    // false.
    noGroup.referenceGroup = nullptr;
    EXPECT_FALSE(RigAutoConnections::run(world.renderer, noGroup));
    EXPECT_EQ(hip.getMetaBodyName(), "");
}

} // namespace
