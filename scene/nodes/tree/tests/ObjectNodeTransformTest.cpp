/*
 * Checks where nodes are placed: reading and setting transforms in the world, character and parent
 * frames, cached world transforms, recorded frames, world-space edits, mirroring, baking, identity
 * nodes and copying. Most tests use the fixture's chain of four nodes, change it through raw
 * matrix writes or through the node methods, and compare the result with hand-worked matrices. A
 * raw write leaves the cached world transforms as they were, so it is followed by
 * setDirtyRecursive, or by a changed frame-buffer position, before world transforms are read.
 * Recorded frames are numbered from 1, and position 0 shows the live matrices.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/math/CompareException.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/tree/RefFrameNames.h"

#include "tests/support/MatrixNear.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nodetest;
using QX::Matrix4;

namespace {

using testsupport::nearMatrix;

// Keeps the last text and counts the steps, so the bake test can check what was reported.
class Progress : public ProgressClient {
public:
    void setText(const std::string& value) override { text = value; }
    void step() override { ++steps; }
    std::string text;
    int steps = 0;
};

// World -> stage (0, 0, 50) -> hero (character root, 100, 0, 0) -> spine
// (0, 10, 0) -> hand (character frame, 0, 0, 3), all without rotation
// except the stage, turned a quarter about z where a test asks for it.
class ObjectNodeTransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerOnce();
        stage = new TestNode("stage");
        hero = new TestNode("hero");
        spine = new TestNode("spine");
        hand = new TestNode("hand");
        // Makes the hero the node that the character frame is measured from. The frame is the one
        // the hero's own matrix lives in: it includes the hero's offset but leaves out the stage.
        hero->characterRoot = true;
        world.root.addChild(stage, true);
        stage->addChild(hero, true);
        hero->addChild(spine, true);
        spine->addChild(hand, true);
        stage->getLocalTMRef() = translation(0.0f, 0.0f, 50.0f);
        hero->getLocalTMRef() = translation(100.0f, 0.0f, 0.0f);
        spine->getLocalTMRef() = translation(0.0f, 10.0f, 0.0f);
        hand->getLocalTMRef() = translation(0.0f, 0.0f, 3.0f);
        // Sets the frame number alone and leaves the matrix as it is, so (0, 0, 3) is now read as
        // a character-frame position. changeRefFrame is the call that converts the matrix.
        hand->setRefFrameValue(ObjectNode::CharacterFrame);
        // The matrices above were written directly, which does not tell the world caches.
        world.root.setDirtyRecursive();
    }

    void recordHero(const std::vector<float>& xs)
    {
        // Nodes under the root must be registered before the first frame is recorded. Afterwards
        // frame n holds the nth value of xs, and the live matrix still holds the last one.
        world.root.registerBufferedTransforms(&world.handle, &world.position);
        for (float x : xs) {
            hero->getLocalTMRef() = translation(x, 0.0f, 0.0f);
            world.buffer.getRecordIterator().recordNextFrame();
        }
    }

    FakeWorld world;
    TestNode* stage = nullptr;
    TestNode* hero = nullptr;
    TestNode* spine = nullptr;
    TestNode* hand = nullptr;
};

TEST_F(ObjectNodeTransformTest, TransformsInEachFrame)
{
    FrameBufferIterator* fb = &world.position;
    Matrix4 out;
    EXPECT_TRUE(nearMatrix(spine->getTM(out, 0, fb), translation(100, 10, 50)));
    // The hero's (100, 0, 0) plus the spine's (0, 10, 0). The stage's 50 lies above the character
    // root and does not count.
    EXPECT_TRUE(nearMatrix(spine->getTM(out, 1, fb), translation(100, 10, 0)));
    EXPECT_TRUE(nearMatrix(spine->getTM(out, 2, fb), translation(0, 10, 0)));
    // Frame 3 is not the node's own 2: it is answered through the parents.
    EXPECT_TRUE(nearMatrix(spine->getTM(out, 3, fb), translation(100, 10, 50)));
    // A node stored in the character frame.
    EXPECT_TRUE(nearMatrix(hand->getTM(out, 0, fb), translation(0, 0, 53)));
    EXPECT_TRUE(nearMatrix(hand->getTM(out, 1, fb), translation(0, 0, 3)));
    // The spine, its parent, stands at (100, 10, 0) in the character frame, and (0, 0, 3) minus
    // that gives (-100, -10, 3).
    EXPECT_TRUE(nearMatrix(hand->getTM(out, 2, fb), translation(-100, -10, 3)));
    // The character root answers its own matrix for the character frame.
    hero->setRefFrameValue(ObjectNode::WorldFrame);
    EXPECT_TRUE(nearMatrix(hero->getTM(out, 1, fb), translation(100, 0, 0)));
    hero->setRefFrameValue(ObjectNode::ParentFrame);
    // The world cache: parent-frame nodes through their parents, others
    // by their own matrix.
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(100, 10, 50)));
    // getTM in the world frame gave (0, 0, 53) for this same node. For a node stored in the
    // character frame the two calls differ, so one cannot replace the other.
    EXPECT_TRUE(nearMatrix(hand->getWorldTM(fb), translation(0, 0, 3)));
}

TEST_F(ObjectNodeTransformTest, SetThenGetInTheSameFrameRoundTrips)
{
    // Pure translations give the same product in either order. The turned stage makes a wrong
    // order of multiplication show up.
    stage->getLocalTMRef() = rotationZ(kQuarterTurn, 0, 0, 50);
    world.root.setDirtyRecursive();
    const Matrix4 wanted = rotationZ(0.3f, 7, -2, 5);
    // Edits pile up from one pass to the next: the hero is tested under the stage's last
    // placement, the spine under the hero's, and so on.
    for (TestNode* node : {stage, hero, spine, hand}) {
        for (int frame : {0, 1, 2}) {
            SCOPED_TRACE(node->getName() + " frame " + std::to_string(frame));
            node->setTM(frame, wanted, &world.position);
            Matrix4 out;
            EXPECT_TRUE(nearMatrix(node->getTM(out, frame, &world.position), wanted));
        }
    }
}

TEST_F(ObjectNodeTransformTest, ChangingTheFrameKeepsThePlacement)
{
    stage->getLocalTMRef() = rotationZ(kQuarterTurn, 0, 0, 50);
    world.root.setDirtyRecursive();
    for (TestNode* node : {spine, hand}) {
        // Frame 3 is stored as 2, so the closing change to 2 asks for the frame the node already
        // has, which must not move it either.
        for (int frame : {0, 1, 3, 2}) {
            SCOPED_TRACE(node->getName() + " to frame " + std::to_string(frame));
            const Matrix4 before = worldOf(*node);
            node->changeRefFrame(frame);
            EXPECT_EQ(node->getRefFrame(), frame == 3 ? 2 : frame);
            EXPECT_TRUE(nearMatrix(worldOf(*node), before));
        }
    }
}

TEST_F(ObjectNodeTransformTest, ConvertingASubtreeKeepsEveryPlacement)
{
    stage->getLocalTMRef() = rotationZ(kQuarterTurn, 0, 0, 50);
    // The hand becomes an ordinary child of the spine, so the conversion has a parent-frame node
    // to carry along below its starting point.
    hand->setRefFrameValue(ObjectNode::ParentFrame);
    world.root.setDirtyRecursive();
    const Matrix4 spineBefore = worldOf(*spine);
    const Matrix4 handBefore = worldOf(*hand);
    Matrix4 heroWorld = worldOf(*hero);
    // The hero is the spine's parent, and its world transform is what the spine's stored matrix is
    // relative to at this point.
    spine->setRefFrameRecursive(ObjectNode::WorldFrame, heroWorld, Matrix4());
    world.root.setDirtyRecursive();
    EXPECT_EQ(spine->getRefFrame(), 0);
    EXPECT_EQ(hand->getRefFrame(), 0);
    // In the world frame the stored matrix is the placement itself. The turned stage sends the
    // hero's x offset along y and the spine's y offset along -x, so the spine stands at (-10, 100,
    // 50).
    EXPECT_TRUE(nearMatrix(spine->getLocalTM(), spineBefore));
    EXPECT_TRUE(nearMatrix(worldOf(*spine), spineBefore));
    EXPECT_TRUE(nearMatrix(worldOf(*hand), handBefore));
}

TEST_F(ObjectNodeTransformTest, TheWorldCacheIsInvalidatedByEditsAndFrameMoves)
{
    FrameBufferIterator* fb = &world.position;
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(100, 10, 50)));
    // Editing through setTM invalidates the subtree.
    hero->setTM(ObjectNode::ParentFrame, translation(200, 0, 0), fb);
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(200, 10, 50)));
    // A raw write is not seen until something invalidates the cache...
    hero->getLocalTMRef() = translation(300, 0, 0);
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(200, 10, 50)));
    // ...such as the frame-buffer position reporting a change.
    fb->setChanged(true);
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(300, 10, 50)));
    // The query above took the position's change mark and cleared it. Later queries get no signal
    // from the position until it changes again.
    EXPECT_FALSE(fb->isChanged());
    // A new parent invalidates too; the owner's ownership moves along.
    world.root.addChild(spine, false);
    EXPECT_TRUE(world.root.ownsChild(spine));
    // Directly under the root the spine's own matrix is its world transform; the hero and stage no
    // longer add to it.
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(0, 10, 0)));
    EXPECT_TRUE(nearMatrix(hand->getWorldTM(fb), translation(0, 0, 3)));
}

TEST_F(ObjectNodeTransformTest, AFrameMoveReachesEveryCachedNodeOfTheTreeWhicheverIsAskedFirst)
{
    // Frame n places the stage at z = 50n and the hero at x = 100n, so a matrix left over from
    // another frame is recognisable by its numbers.
    world.root.registerBufferedTransforms(&world.handle, &world.position);
    for (float step : {1.0f, 2.0f, 3.0f}) {
        stage->getLocalTMRef() = translation(0.0f, 0.0f, 50.0f * step);
        hero->getLocalTMRef() = translation(100.0f * step, 0.0f, 0.0f);
        world.buffer.getRecordIterator().recordNextFrame();
    }
    FrameBufferIterator* fb = &world.position;
    // Every node's world transform cached on frame 1.
    fb->goToFrame(1);
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(100, 10, 50)));
    EXPECT_TRUE(nearMatrix(stage->getWorldTM(fb), translation(0, 0, 50)));
    EXPECT_TRUE(nearMatrix(hand->getWorldTM(fb), translation(0, 0, 3)));
    struct Case {
        int frame;
        ObjectNode* askedFirst;
        float step;
    };
    // The position jumps forwards and back, and a different node is asked first each time, from
    // the top, middle and bottom of the chain.
    for (const Case& c : {Case{2, spine, 2}, Case{3, stage, 3}, Case{1, hand, 1}, Case{3, hero, 3}}) {
        SCOPED_TRACE(c.frame);
        fb->goToFrame(c.frame);
        // The first query takes the position's change; the others still see
        // the new frame, down to the node below the parent that was asked.
        c.askedFirst->getWorldTM(fb);
        // The mark belongs to the one position that all nodes share. Whichever node clears it must
        // therefore make the whole tree recompute, its ancestors included, or the others would go
        // on returning the old frame.
        EXPECT_FALSE(fb->isChanged());
        EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(100 * c.step, 10, 50 * c.step)));
        EXPECT_TRUE(nearMatrix(hero->getWorldTM(fb), translation(100 * c.step, 0, 50 * c.step)));
        EXPECT_TRUE(nearMatrix(stage->getWorldTM(fb), translation(0, 0, 50 * c.step)));
        // Kept in the character's frame: its own transform, whatever the
        // parents do.
        EXPECT_TRUE(nearMatrix(hand->getWorldTM(fb), translation(0, 0, 3)));
    }
    // A subtree moved under another parent recomputes there.
    fb->goToFrame(2);
    // Fills the spine's cache under the old parent, so that the move has an outdated value to
    // invalidate.
    spine->getWorldTM(fb);
    world.root.addChild(hero, false);
    // Frame 2 has the hero at x = 200, and without the stage above it the z part is gone.
    EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(200, 10, 0)));
    EXPECT_TRUE(nearMatrix(stage->getWorldTM(fb), translation(0, 0, 100)));
}

TEST_F(ObjectNodeTransformTest, RecordedFramesGiveTheirOwnTransforms)
{
    recordHero({1, 2, 3});
    // The live value differs from the recorded ones, so the case for position 0 can tell live from
    // recorded.
    hero->getLocalTMRef() = translation(9, 0, 0);
    FrameBufferIterator* fb = &world.position;
    EXPECT_TRUE(hero->isBuffered());
    struct Case {
        int frame;
        float x;
    };
    for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{1, 1}, Case{0, 9}}) {
        SCOPED_TRACE(c.frame);
        fb->goToFrame(c.frame);
        EXPECT_TRUE(nearMatrix(spine->getWorldTM(fb), translation(c.x, 10, 50)));
        EXPECT_TRUE(nearMatrix(hero->getCurrentTM(), translation(c.x, 0, 0)));
    }
    // Writing on a recorded frame changes that frame only.
    fb->goToFrame(2);
    // The stage is at z = 50, so world (20, 0, 50) is stored as (20, 0, 0) relative to it.
    hero->setTM(ObjectNode::WorldFrame, translation(20, 0, 50), fb);
    EXPECT_TRUE(nearMatrix(hero->getTMForBuffer(fb), translation(20, 0, 0)));
    EXPECT_TRUE(nearMatrix(hero->getLocalTM(), translation(9, 0, 0)));
    fb->goToFrame(3);
    EXPECT_TRUE(nearMatrix(hero->getTMForBuffer(fb), translation(3, 0, 0)));
    // Without a current frame buffer nothing is buffered.
    FrameBufferPositions::setCurrent(nullptr);
    // The recordings still exist, but with no current position getCurrentTM falls back to the live
    // matrix.
    EXPECT_FALSE(hero->isBuffered());
    EXPECT_TRUE(nearMatrix(hero->getCurrentTM(), translation(9, 0, 0)));
}

// The renderer's thread works the world transform out afresh: the same
// answer as the cache at every frame, with the frame's change mark left for
// the thread that fills the cache.
TEST_F(ObjectNodeTransformTest, TheWorldTransformWorkedOutAfreshMatchesTheCacheAndWritesNothing)
{
    recordHero({1, 2, 3});
    FrameBufferIterator* fb = &world.position;
    for (int frame : {2, 3, 1, 0}) {
        SCOPED_TRACE(frame);
        fb->goToFrame(frame);
        fb->setChanged(true);
        // All four are worked out before getWorldTM is called once. A cached query in between
        // would clear the mark that is checked next.
        std::vector<Matrix4> afresh;
        for (TestNode* node : {stage, hero, spine, hand})
            afresh.push_back(node->computeWorldTM(fb));
        EXPECT_TRUE(fb->isChanged());
        std::size_t i = 0;
        for (TestNode* node : {stage, hero, spine, hand})
            EXPECT_TRUE(nearMatrix(afresh[i++], node->getWorldTM(fb))) << node->getName();
        EXPECT_FALSE(fb->isChanged());
    }
}

TEST_F(ObjectNodeTransformTest, EditingTheWorldPlacement)
{
    stage->getLocalTMRef() = rotationZ(kQuarterTurn, 0, 0, 50);
    world.root.setDirtyRecursive();
    const Matrix4 start = worldOf(*spine);

    // The stage is turned, yet the offsets are expected unchanged in row 3, so translate moves
    // along the world axes and not the parent's.
    spine->translate(QX::Vector3(1, 2, 3));
    Matrix4 expected = start;
    expected(3, 0) += 1;
    expected(3, 1) += 2;
    expected(3, 2) += 3;
    EXPECT_TRUE(nearMatrix(worldOf(*spine), expected));
    spine->moveBy(QX::Vector3(-1, -2, -3));
    EXPECT_TRUE(nearMatrix(worldOf(*spine), start));

    // A quarter turn about z through the hero's position.
    const Matrix4 heroWorld = worldOf(*hero);
    const QX::Vector3 centre(heroWorld(3, 0), heroWorld(3, 1), heroWorld(3, 2));
    // The hero is at (0, 100, 50) and the spine at (-10, 100, 50). A quarter turn about z takes
    // the offset (-10, 0, 0) to (0, -10, 0), which puts the spine at (0, 90, 50).
    spine->rotateAbout(QX::Vector3(0, 0, 1), centre, kQuarterTurn);
    Matrix4 turned = start;
    // The axis is a direction and has w = 0, the centre is a point and has w = 1.
    turned.rotateAbout(QX::Vector4(0, 0, 1, 0), QX::Vector4(centre[0], centre[1], centre[2], 1), kQuarterTurn);
    EXPECT_TRUE(nearMatrix(worldOf(*spine), turned));

    const Matrix4 beforeSpin = worldOf(*spine);
    spine->rotateInPlace(QX::Vector3(1, 0, 0), 0.5f);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(worldOf(*spine)(3, c), beforeSpin(3, c), 1e-4);

    // The rows have length 1 before this, so the factors 2, 3 and 4 become the lengths and row r
    // measures r + 2.
    spine->scaleRows(QX::Vector3(2, 3, 4));
    const Matrix4 scaled = worldOf(*spine);
    for (int r = 0; r < 3; ++r) {
        const float length = QX::Vector3(scaled(r, 0), scaled(r, 1), scaled(r, 2)).calcNorm();
        EXPECT_NEAR(length, r + 2.0f, 1e-4) << "row " << r;
    }
    // This call sets lengths where scaleRows multiplies them: row 2 goes from 4 to 0.5, and not to
    // 2.
    spine->setScaleRows(QX::Vector3(1, 1, 0.5f));
    const Matrix4 rescaled = worldOf(*spine);
    EXPECT_NEAR(QX::Vector3(rescaled(2, 0), rescaled(2, 1), rescaled(2, 2)).calcNorm(), 0.5f, 1e-4);
    EXPECT_NEAR(QX::Vector3(rescaled(0, 0), rescaled(0, 1), rescaled(0, 2)).calcNorm(), 1.0f, 1e-4);
}

TEST_F(ObjectNodeTransformTest, EditsOnARecordedFrameBecomeTheLiveTransform)
{
    recordHero({1, 2});
    world.position.goToFrame(2);
    hero->translate(QX::Vector3(5, 0, 0));
    // Frame 2 was recorded with x = 2, and 2 + 5 = 7. The live matrix must show the same 7 after
    // the edit.
    EXPECT_TRUE(nearMatrix(hero->getTMForBuffer(&world.position), translation(7, 0, 0)));
    EXPECT_TRUE(nearMatrix(hero->getLocalTM(), translation(7, 0, 0)));
    // setScaleRows keeps the edit to the frame.
    hero->setScaleRows(QX::Vector3(2, 2, 2));
    EXPECT_EQ(hero->getLocalTM()(0, 0), 1.0f);
    EXPECT_EQ(hero->getTMForBuffer(&world.position)(0, 0), 2.0f);
}

TEST_F(ObjectNodeTransformTest, ScalingBodyElementsScalesTheirSizesAndOffsets)
{
    auto* body = new TestBodyPart("body");
    auto* limb = new TestBodyPart("limb");
    auto* marker = new TestNode("marker");
    spine->addChild(body, true);
    body->addChild(limb, true);
    // The marker is not a body element, so it shows that such a child keeps its offset while its
    // sibling's is doubled.
    body->addChild(marker, true);
    body->getLocalTMRef() = translation(0, 2, 0);
    limb->getLocalTMRef() = translation(1, 0, 0);
    marker->getLocalTMRef() = translation(0, 0, 1);
    spine->scaleBodyElementsRecursive(2.0f);
    EXPECT_EQ(body->size, 2.0f);
    EXPECT_EQ(limb->size, 2.0f);
    EXPECT_TRUE(nearMatrix(body->getLocalTM(), translation(0, 4, 0)));
    EXPECT_TRUE(nearMatrix(limb->getLocalTM(), translation(2, 0, 0)));
    EXPECT_TRUE(nearMatrix(marker->getLocalTM(), translation(0, 0, 1)));
    // Halving undoes the doubling above: the size goes from 2 back to 1 and the offset from 4 to
    // 2.
    spine->scaleBodyElementsRecursive2(0.5f);
    EXPECT_EQ(body->size, 1.0f) << "scaleLength scales the dimensions by default";
    EXPECT_TRUE(nearMatrix(body->getLocalTM(), translation(0, 2, 0)));
}

TEST_F(ObjectNodeTransformTest, MirroringAcrossAPlane)
{
    auto* left = new TestNode("left");
    auto* right = new TestNode("right");
    world.root.addChild(left, true);
    world.root.addChild(right, true);
    left->getLocalTMRef() = rotationZ(0.25f, 1, 2, 3);
    struct Case {
        QX::Vector4 plane;
        float x;
    };
    // The plane is given as normal and constant: (1, 0, 0, -5) is x - 5 = 0. The left node's x = 1
    // is mirrored in x = 5 to 2 * 5 - 1 = 9, and in x = 0 to -1.
    for (const Case& c : {Case{QX::Vector4(1, 0, 0, 0), -1.0f}, Case{QX::Vector4(1, 0, 0, -5), 9.0f}}) {
        right->mirrorFrom(left, c.plane);
        const Matrix4 mirrored = worldOf(*right);
        EXPECT_NEAR(mirrored(3, 0), c.x, 1e-4);
        EXPECT_NEAR(mirrored(3, 1), 2.0f, 1e-4);
        EXPECT_NEAR(mirrored(3, 2), 3.0f, 1e-4);
        // x axis mirrored, y kept, z flipped back: still a rotation.
        EXPECT_NEAR(mirrored(0, 0), -std::cos(0.25f), 1e-5);
        EXPECT_NEAR(mirrored(0, 1), std::sin(0.25f), 1e-5);
        EXPECT_NEAR(mirrored(1, 0), std::sin(0.25f), 1e-5);
        EXPECT_NEAR(mirrored(2, 2), -1.0f, 1e-6);
        EXPECT_TRUE(QX::isOrthonormalRotation(mirrored.getRotation(), 1e-5f));
        // A positive triple product means right-handed axes. Mirroring alone gives rows (-cos,
        // sin, 0), (sin, cos, 0) and (0, 0, 1) with a product of -1; turning the z row round makes
        // it +1.
        EXPECT_GT(mirrored.getRotation().getRow(0).cross(mirrored.getRotation().getRow(1)).dot(
                      mirrored.getRotation().getRow(2)),
                  0.0f);
    }
    // A null source has to be tolerated.
    right->mirrorFrom(nullptr, QX::Vector4(1, 0, 0, 0));
}

TEST_F(ObjectNodeTransformTest, MirroringOnARecordedFrameMirrorsTheLiveStateToo)
{
    auto* left = new TestNode("left");
    auto* right = new TestNode("right");
    world.root.addChild(left, true);
    world.root.addChild(right, true);
    left->getLocalTMRef() = translation(4, 0, 0);
    // Both nodes are already in the tree, so the registration made here covers them along with the
    // hero.
    recordHero({1, 2});
    world.position.goToFrame(2);
    FrameBufferIterator* fb = &world.position;
    right->mirrorFrom(left, QX::Vector4(1, 0, 0, 0));
    // After the call the position has to stand on frame 2 and be marked changed, so that cached
    // world transforms are worked out again.
    EXPECT_EQ(fb->getFrameNumber(), 2);
    EXPECT_TRUE(fb->isChanged());
    EXPECT_NEAR(right->getTMForBuffer(fb)(3, 0), -4.0f, 1e-5);
    EXPECT_NEAR(right->getLocalTM()(3, 0), -4.0f, 1e-5);
}

TEST_F(ObjectNodeTransformTest, BakingKeysEveryRecordedFrameAndPutsThePositionBack)
{
    // A plain Transform has none of TestNode's frame-buffer overrides. It stands outside the
    // hero's subtree, so it is the later bake from the root that meets it.
    auto* loose = new Transform();
    world.root.addChild(loose, true);
    recordHero({1, 2, 3});
    world.position.goToFrame(2);
    // Cleared so that the mark found after the bake must come from the bake itself.
    world.position.setChanged(false);
    Progress progress;
    hero->bake(nullptr, true, &world.position, &progress);
    // TestNode adds 10 for a forced call and 1 for an unforced one, so 10 means exactly one forced
    // call.
    EXPECT_EQ(hero->channelsCreated, 10);
    EXPECT_EQ(spine->channelsCreated, 10);
    EXPECT_EQ(stage->channelsCreated, 0) << "outside the baked subtree";
    EXPECT_EQ(hero->keyedFrames, (std::vector<int>{1, 2, 3}));
    // The keyed values are read from the frame being visited, so they repeat the recorded x and
    // not the live one.
    EXPECT_EQ(hero->keyedX, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(hand->keyedFrames, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(progress.text, "Baking hero");
    EXPECT_EQ(progress.steps, 3);
    EXPECT_EQ(world.position.getFrameNumber(), 2);
    EXPECT_TRUE(world.position.isChanged());

    hero->keyedFrames.clear();
    // Starting at frame 2 leaves out frame 1, and the unforced call brings the count from 10 to
    // 11. Progress is optional and may be null.
    world.root.bakeFrom(nullptr, 2, false, &world.position, nullptr);
    EXPECT_EQ(hero->keyedFrames, (std::vector<int>{2, 3}));
    EXPECT_EQ(hero->channelsCreated, 11);
}

TEST_F(ObjectNodeTransformTest, IdentityNodesNeverMove)
{
    IdentityNode& root = world.root;
    root.setTM(0, translation(1, 2, 3), &world.position);
    root.translate(QX::Vector3(1, 1, 1));
    root.changeRefFrame(0);
    // The caller gets a reference it can write to, but what it writes must be gone at the next
    // query.
    root.getTMForBufferRef(&world.position) = translation(5, 5, 5);
    EXPECT_EQ(root.getTMForBuffer(&world.position), Matrix4::identity());
    EXPECT_EQ(root.getLocalTM(), Matrix4::identity());
    // Works without a position too, unlike a lookup that needs a frame number.
    EXPECT_EQ(root.getTMForBufferRef(nullptr), Matrix4::identity());
    EXPECT_EQ(root.getCurrentTM(), Matrix4::identity());
    EXPECT_EQ(root.getWorldTM(&world.position), Matrix4::identity());
    EXPECT_FALSE(root.isBuffered());
    EXPECT_FALSE(root.keepsBufferedTM());
}

TEST_F(ObjectNodeTransformTest, AClonedIdentityNodeIsAnIdentityNodeThatNeverMoves)
{
    world.root.setName("World");
    std::unique_ptr<ObjectNode> cloned = world.root.clone();
    auto* copy = dynamic_cast<IdentityNode*>(cloned.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("World", copy->getName());
    EXPECT_EQ(ObjectNode::ParentFrame, copy->getRefFrame());
    copy->setTM(0, translation(1, 2, 3), &world.position);
    // The cast gives both list elements the same type; a bare nullptr next to a pointer would
    // leave the loop's list type undeduced.
    for (FrameBufferIterator* position : {static_cast<FrameBufferIterator*>(nullptr), &world.position})
        EXPECT_EQ(copy->getTMForBuffer(position), Matrix4::identity());
    EXPECT_EQ(copy->getLocalTM(), Matrix4::identity());
}

TEST_F(ObjectNodeTransformTest, TransformCopiesClonesAndResets)
{
    Transform source;
    source.setName("source");
    source.getLocalTMRef() = translation(1, 2, 3);
    source.setRefFrameValue(ObjectNode::WorldFrame);
    Transform copy(source);
    EXPECT_EQ(copy.getLocalTM(), source.getLocalTM());
    // The copy must own its matrix, or the change to it below would reach the source as well.
    EXPECT_NE(&copy.getLocalTM(), &source.getLocalTM());
    EXPECT_EQ(copy.getRefFrame(), 0);
    EXPECT_EQ(copy.getBufferIndex(), -1);
    std::unique_ptr<ObjectNode> cloned = source.clone();
    ASSERT_NE(dynamic_cast<Transform*>(cloned.get()), nullptr);
    EXPECT_EQ(cloned->getLocalTM(), source.getLocalTM());
    EXPECT_NO_THROW(source.compare(copy, 1e-6));
    copy.getLocalTMRef()(3, 1) = 2.5f;
    // compare reports a difference by throwing. The y values are now 2 and 2.5, far beyond the
    // tolerance of 1e-6.
    EXPECT_THROW(source.compare(copy, 1e-6), CppUnit::CompareException);
    copy.setRefFrameValue(ObjectNode::ParentFrame);
    try {
        source.compare(copy, 1e-6);
        FAIL() << "frames differ";
    } catch (const CppUnit::CompareException& e) {
        // The matrices still differ at this point, so getting the frame as the location shows that
        // it is compared before the matrix. The expected side is the object called, the actual
        // side its argument.
        EXPECT_EQ(e.location, "m_refFrame");
        EXPECT_EQ(e.expected, "0");
        EXPECT_EQ(e.actual, "2");
    }

    // Spoils the corner element on purpose: the call has to put the 1 back and keep the
    // translation.
    copy.getLocalTMRef()(3, 3) = 0.0f;
    copy.copyLocalTranslationToCurrent();
    EXPECT_EQ(copy.getLocalTM()(3, 3), 1.0f);
    EXPECT_EQ(copy.getLocalTM()(3, 1), 2.5f);

    source.reset();
    EXPECT_EQ(source.getLocalTM(), Matrix4::identity());
    EXPECT_EQ(source.getRefFrame(), 2);
    EXPECT_EQ(source.getName(), "");
}

TEST_F(ObjectNodeTransformTest, AssignmentCopiesTheWorldPlacement)
{
    auto* target = new TestNode("target");
    world.root.addChild(target, true);
    target->getLocalTMRef() = translation(0, 0, 1);
    spine->getLocalTMRef() = rotationZ(0.5f, 0, 10, 0);
    world.root.setDirtyRecursive();
    const Matrix4 wanted = worldOf(*spine);
    TestNode moved("moved");
    moved.getLocalTMRef() = translation(1, 0, 0);
    // The node is a local, so it is added without ownership. Its parent is the stage while the
    // spine hangs from the hero, so copying the spine's local matrix as it stands would place it
    // wrongly.
    stage->addChild(&moved, false);
    moved = *spine;
    // The placement and name come from the spine, but the node keeps its own parent. Its matrix
    // has to be worked out relative to the stage.
    EXPECT_TRUE(nearMatrix(worldOf(moved), wanted));
    EXPECT_EQ(moved.getName(), "spine");
    EXPECT_EQ(moved.getParent(), stage);
    // Detached while it still exists, since the fixture's tree outlives this function.
    stage->removeChild(&moved);
}

TEST(RefFrameNames, TextsAndNumbers)
{
    // Case does not matter, but spaces do: " world" is not recognised. Text that matches no frame,
    // the empty string included, gives the parent frame.
    const std::pair<const char*, int> texts[] = {{"world", 0},     {"WORLD", 0}, {"Character", 1}, {"parent", 2},
                                                 {"up", 2},        {"", 2},      {" world", 2}};
    for (const auto& [text, frame] : texts)
        EXPECT_EQ(refFrameFromString(text), frame) << text;
    // Number 3 shares its name with 2, so writing it as text and reading it back gives 2. Numbers
    // outside 0 to 3 have an empty name.
    const std::pair<int, const char*> names[] = {{0, "World"}, {1, "Character"}, {2, "Parent"},
                                                 {3, "Parent"}, {4, ""},        {-1, ""}};
    for (const auto& [frame, name] : names)
        EXPECT_EQ(refFrameToString(frame), name) << frame;
}

} // namespace
