/*
 * Checks edits that start at one node of a chain and must leave its neighbours consistent:
 * stretches, resizes, world placement and turns about a world axis. The fixture hangs a small tree
 * under the fake world's root. The stretch and resize tests call the joint, then read what the
 * parts noted and how their local offsets changed. The placement tests first turn the joint, so
 * that its children's parent frame differs from the world, and then compare world transforms.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "scene/nodes/tree/StretchRecord.h"
#include "scene/nodes/tree/TransformNode.h"

#include "tests/support/MatrixNear.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nodetest;
using QX::Matrix4;

namespace {

using testsupport::nearMatrix;

// A transform node of the kind the stretch and resize walks reach.
class PlainTransform : public TransformNode {
public:
    explicit PlainTransform(const std::string& name) { setName(name); }
};

// A body part as the walks see it: it notes the stretches and resizes it
// receives.
class StretchablePart : public TestBodyPart {
public:
    using TestBodyPart::TestBodyPart;
    bool isStretchable() override { return true; }
    void stretch(const StretchRecord& record) override { stretchFactors.push_back(record.factor); }
    std::vector<float> stretchFactors;
};

// The tree is joint (1, 0, 0) with two branches: body (0, 2, 0) carrying surface and marker, with
// hidden below marker, and limb (0, 2, 0) carrying tip. Adding with true hands each heap node to
// its parent, so the fixture deletes none of them.
class NodeChainEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerOnce();
        world.root.addChild(joint, true);
        joint->getLocalTMRef() = translation(1, 0, 0);
        joint->addChild(body, true);
        body->getLocalTMRef() = translation(0, 2, 0);
        body->addChild(surface, true);
        surface->getLocalTMRef() = translation(0, 0, 1);
        body->addChild(marker, true);
        marker->getLocalTMRef() = translation(3, 0, 0);
        marker->addChild(hidden, true);
        hidden->getLocalTMRef() = translation(1, 0, 0);
        joint->addChild(limb, true);
        limb->getLocalTMRef() = translation(0, 2, 0);
        limb->addChild(tip, true);
        tip->getLocalTMRef() = translation(0, 0, 1);
    }

    FakeWorld world;
    PlainTransform* joint = new PlainTransform("joint");
    StretchablePart* body = new StretchablePart("body");
    StretchablePart* surface = new StretchablePart("surface");
    TestNode* marker = new TestNode("marker");
    StretchablePart* hidden = new StretchablePart("belowMarker");
    PlainTransform* limb = new PlainTransform("limb");
    PlainTransform* tip = new PlainTransform("tip");
};

TEST_F(NodeChainEditingTest, StretchReachesStretchableDescendantsOnly)
{
    StretchRecord record;
    record.factor = 2.0f;
    joint->stretchDescendants(record);
    EXPECT_EQ(body->stretchFactors, std::vector<float>{2.0f});
    EXPECT_EQ(surface->stretchFactors, std::vector<float>{2.0f});
    EXPECT_TRUE(hidden->stretchFactors.empty()) << "a node that is not stretchable hides its subtree";
    // Each reached node's offset from its parent grows by the factor.
    EXPECT_TRUE(nearMatrix(body->getLocalTM(), translation(0, 4, 0)));
    EXPECT_TRUE(nearMatrix(surface->getLocalTM(), translation(0, 0, 2)));
    // The marker keeps the default isStretchable, so its own offset stays, and the walk ends there
    // even though the node below it is stretchable.
    EXPECT_TRUE(nearMatrix(marker->getLocalTM(), translation(3, 0, 0)));
    EXPECT_TRUE(nearMatrix(hidden->getLocalTM(), translation(1, 0, 0)));
}

TEST_F(NodeChainEditingTest, ResizeScalesSizesAndOffsetsOfStretchableDescendants)
{
    joint->resizeDescendants(QX::Vector4(0.5f, 0.5f, 0.5f, 1.0f));
    // Sizes start at 1, so a factor of 0.5 leaves 0.5, and the body's offset goes from 2 to 1
    // along y. The part below the marker keeps size 1.
    EXPECT_EQ(body->size, 0.5f);
    EXPECT_EQ(surface->size, 0.5f);
    EXPECT_EQ(hidden->size, 1.0f);
    EXPECT_TRUE(nearMatrix(body->getLocalTM(), translation(0, 1, 0)));
    EXPECT_TRUE(nearMatrix(surface->getLocalTM(), translation(0, 0, 0.5f)));
    EXPECT_TRUE(hidden->stretchFactors.empty() && body->stretchFactors.empty()) << "a resize is not a stretch";
}

TEST_F(NodeChainEditingTest, SetWorldTransformPlacesTheNodeInTheWorld)
{
    joint->getLocalTMRef() = rotationZ(kQuarterTurn, 1, 0, 0);
    // Writing through getLocalTMRef does not invalidate cached world transforms, so the tree is
    // marked dirty by hand before any are read.
    world.root.setDirtyRecursive();
    const Matrix4 wanted = rotationZ(0.3f, 5, 6, 7);
    limb->setWorldTransform(ObjectNode::WorldFrame, wanted, FrameBufferPositions::getCurrent());
    EXPECT_TRUE(nearMatrix(worldOf(*limb), wanted));
    // The stored transform stays relative to the parent joint.
    Matrix4 expectedLocal = wanted;
    // Vectors are rows, so world = local * parentWorld, and the local transform is the wanted one
    // times the inverse of the joint's.
    expectedLocal.multiplyInverse(worldOf(*joint));
    EXPECT_TRUE(nearMatrix(limb->getLocalTM(), expectedLocal));
    // The children follow, being relative to the node.
    Matrix4 surfaceWorld = translation(0, 0, 1) * wanted;
    EXPECT_TRUE(nearMatrix(worldOf(*tip), surfaceWorld));
}

TEST_F(NodeChainEditingTest, RotateAboutWorldAxisTurnsAboutTheNodesOwnOrigin)
{
    joint->getLocalTMRef() = rotationZ(kQuarterTurn, 1, 0, 0);
    world.root.setDirtyRecursive();
    const Matrix4 before = worldOf(*limb);
    limb->rotateAboutWorldAxis(QX::Vector3(0, 0, 1), kQuarterTurn);
    const Matrix4 after = worldOf(*limb);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(after(3, c), before(3, c), 1e-5) << "the origin stays, column " << c;
    EXPECT_TRUE(nearMatrix(after, rotationZ(kQuarterTurn) * before));
    // A world axis, not the node's own: a turn about world x of a node
    // whose x axis points along world y.
    limb->rotateAboutWorldAxis(QX::Vector3(1, 0, 0), kQuarterTurn);
    const Matrix4 turned = worldOf(*limb);
    // The joint's turn and the first turn add up to a half turn, leaving the limb's y axis at (0,
    // -1, 0) and its z axis at (0, 0, 1). A quarter turn about world x takes these to (0, 0, -1)
    // and (0, -1, 0). Turning about the limb's own x axis would give +1 at (2, 1) instead, so the
    // sign tells the two apart.
    EXPECT_NEAR(turned(1, 0), 0.0f, 1e-5);
    EXPECT_NEAR(turned(2, 1), -1.0f, 1e-5);
}

} // namespace
