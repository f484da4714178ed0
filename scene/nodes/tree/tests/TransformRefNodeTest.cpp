/*
 * Tests a node that holds pointers to another node's local matrix and reference frame instead of
 * values of its own. The fixture gives the joint a known translation and frame, and the tests
 * build references to it with makeRef and compare both sides after a change to either. Reads by
 * buffer position and getTM are expected to follow the joint, while the other matrix accessors
 * give the identity and edits leave the joint alone. Further tests cover buffering, path text, the
 * real-node query and cloning.
 */
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/TransformRefNode.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TransformRefNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        joint.setName("Elbow");
        joint.getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
        joint.setRefFrameValue(ObjectNode::CharacterFrame);
    }

    // The reference gets the addresses of the joint's own matrix and frame, so it must not outlive
    // the fixture's joint.
    TransformRefNode makeRef() { return TransformRefNode(&joint.getLocalTMRef(), &joint.getRefFrame()); }

    nodetest::FakeWorld world;
    TransformNode joint;
};

TEST_F(TransformRefNodeTest, ReportsTheReferencedMatrixAndFrameLive)
{
    TransformRefNode ref = makeRef();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    EXPECT_EQ(nodetest::translation(1.0f, 2.0f, 3.0f), ref.getTMForBuffer(current));
    EXPECT_EQ(ObjectNode::CharacterFrame, ref.getRefFrame());

    // No update call in between: the next read sees the move.
    joint.getLocalTMRef() = nodetest::translation(4.0f, 5.0f, 6.0f);
    joint.setRefFrameValue(ObjectNode::WorldFrame);
    EXPECT_EQ(nodetest::translation(4.0f, 5.0f, 6.0f), ref.getTMForBuffer(current));
    // A null position stands for no buffer entry at all, and the live matrix is still expected.
    EXPECT_EQ(nodetest::translation(4.0f, 5.0f, 6.0f), ref.getTMForBuffer(nullptr));
    QX::Matrix4 seen;
    ref.getTM(seen, ObjectNode::WorldFrame, current);
    EXPECT_EQ(nodetest::translation(4.0f, 5.0f, 6.0f), seen);
    EXPECT_EQ(ObjectNode::WorldFrame, ref.getRefFrame());
}

TEST_F(TransformRefNodeTest, IsTheIdentityEverywhereElseAndIgnoresEdits)
{
    TransformRefNode ref = makeRef();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    for (FrameBufferIterator* position : {current, static_cast<FrameBufferIterator*>(nullptr)}) {
        QX::Matrix4& writable = ref.getTMForBufferRef(position);
        EXPECT_EQ(QX::Matrix4(), writable);
        // Writes through the returned reference, then asks again: the identity must be back, so a
        // caller's write can't leak into later reads.
        writable = nodetest::translation(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(QX::Matrix4(), ref.getTMForBufferRef(position));
    }
    EXPECT_EQ(QX::Matrix4(), ref.getCurrentTM());
    EXPECT_EQ(QX::Matrix4(), ref.getCurrentTMRef());
    EXPECT_EQ(QX::Matrix4(), ref.getLocalTMRef());
    EXPECT_EQ(QX::Matrix4(), ref.getLocalTM());

    // Each of the three setters gets a value that differs from the joint's, so an edit passed
    // through to the joint would show in the two checks that follow.
    ref.setTM(ObjectNode::WorldFrame, nodetest::translation(7.0f, 7.0f, 7.0f), current);
    ref.setRefFrameValue(ObjectNode::ParentFrame);
    ref.changeRefFrame(ObjectNode::ParentFrame);
    EXPECT_EQ(nodetest::translation(1.0f, 2.0f, 3.0f), joint.getLocalTM());
    EXPECT_EQ(ObjectNode::CharacterFrame, joint.getRefFrame());
}

TEST_F(TransformRefNodeTest, IsNeverBuffered)
{
    TransformRefNode ref = makeRef();
    // The placeholder's number marks where registration stands before the bind. Had
    // bindToFrameBuffer registered a matrix, the next number would be more than one higher.
    const int registered = world.buffer.registerTM(nullptr);
    ref.bindToFrameBuffer(FrameBufferPositions::getCurrent());
    EXPECT_FALSE(ref.isBuffered());
    EXPECT_FALSE(ref.keepsBufferedTM());
    // Nothing was registered after the placeholder.
    EXPECT_EQ(registered + 1, world.buffer.registerTM(nullptr));
}

TEST_F(TransformRefNodeTest, PathTextCutsTheNameBeforeInitial)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    // The cut is at the first "Initial", so "ElbowInitialInitial" loses both. A name that is
    // nothing else leaves an empty last part, but the parent's name and the dot stay.
    const Case cases[] = {
        {"ElbowInitial", "Arm.Elbow"},
        {"Elbow", "Arm.Elbow"},
        {"ElbowInitialInitial", "Arm.Elbow"},
        {"Initial", "Arm."},
    };
    TransformNode parent;
    parent.setName("Arm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransformRefNode ref = makeRef();
        ref.setName(c.name);
        // A display name unlike the node name shows that the path is built from the node name.
        ref.setDisplayName("Shown");
        parent.addChild(&ref, false);
        std::string text;
        ref.appendDisplayPath(text);
        EXPECT_EQ(c.expected, text);
        // The reference is a local of the loop body, so it is detached before it is destroyed, and
        // the next case starts with a parent that has no children.
        parent.removeChild(&ref);
    }
    // Without a parent there is neither a prefix nor a dot.
    TransformRefNode alone = makeRef();
    alone.setName("KneeInitial");
    std::string text;
    alone.appendDisplayPath(text);
    EXPECT_EQ("Knee", text);
}

TEST_F(TransformRefNodeTest, OnlyNodesThatAreThemselvesSceneObjectsAnswerTheRealNodeQuery)
{
    TransformRefNode ref = makeRef();
    QXData::Marker marker;
    struct Case {
        const char* kind;
        ObjectNode* node;
        bool real;
    };
    const Case cases[] = {{"transform node", &joint, true}, {"reference", &ref, false}, {"marker", &marker, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.real, c.node->isRealNode()) << c.kind;
}

TEST_F(TransformRefNodeTest, CloneRefersToTheSameNode)
{
    TransformRefNode ref = makeRef();
    ref.setName("ElbowInitial");
    std::unique_ptr<ObjectNode> copy = ref.clone();
    ASSERT_NE(nullptr, dynamic_cast<TransformRefNode*>(copy.get()));
    EXPECT_EQ("ElbowInitial", copy->getName());
    // The joint moves only after the clone was made, so a copy holding a snapshot of the matrix
    // would fail here.
    joint.getLocalTMRef() = nodetest::translation(0.0f, 0.0f, 8.0f);
    EXPECT_EQ(nodetest::translation(0.0f, 0.0f, 8.0f), copy->getTMForBuffer(nullptr));
    EXPECT_EQ(ObjectNode::CharacterFrame, copy->getRefFrame());
}

} // namespace
