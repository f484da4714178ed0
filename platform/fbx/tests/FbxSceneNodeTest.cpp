/*
 * Exercises scene nodes on scenes built in memory: parent links and name search, attributes and
 * properties, takes, and the time span that keys cover. A scene creates the nodes and hands out
 * plain pointers, and a node has no parent until addChild links it, so the tests build the tree
 * before asking about it. Curves are reached through a take, a channel and an axis. The
 * parameterised test at the end fills such curves from a table and asks the root for the resulting
 * interval.
 */
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform::fbx;

namespace {

FbxTime nodeSeconds(double seconds) { return FbxTime::fromSeconds(seconds); }

// Adds a key in two steps, because addKey takes just the time and returns an index. The key is
// copied out, given its value and written back with setKey, so its other fields stay as addKey
// left them.
void keyAt(FbxCurve& curve, double seconds, double value)
{
    const std::size_t index = curve.addKey(nodeSeconds(seconds));
    FbxCurveKey key = *curve.key(index);
    key.value = value;
    curve.setKey(index, key);
}

} // namespace

TEST(FbxNode, ChildrenParentsAndSearch)
{
    FbxScene scene;
    FbxNode* hips = scene.createNode("Hips");
    FbxNode* spine = scene.createNode("Spine");
    FbxNode* head = scene.createNode("Head");
    FbxNode* leg = scene.createNode("Leg");
    EXPECT_EQ(hips->parent(), nullptr);
    // ASSERT stops the test here, since the lookups below mean nothing if the tree was not built.
    ASSERT_TRUE(scene.root().addChild(hips));
    ASSERT_TRUE(hips->addChild(spine));
    ASSERT_TRUE(hips->addChild(leg));
    ASSERT_TRUE(spine->addChild(head));

    EXPECT_EQ(scene.root().childCount(), 1u);
    EXPECT_EQ(hips->childCount(), 2u); // not recursive
    EXPECT_EQ(hips->child(0), spine);
    EXPECT_EQ(hips->child(1), leg);
    EXPECT_EQ(hips->child(2), nullptr);
    EXPECT_EQ(head->parent(), spine);
    EXPECT_EQ(hips->parent(), &scene.root());
    EXPECT_EQ(scene.root().parent(), nullptr);

    // Head is a grandchild of Hips, so a Children search misses it while the Subtree search below
    // finds it through Spine.
    EXPECT_EQ(hips->findChild("Head", FbxSearch::Children), nullptr);
    EXPECT_EQ(hips->findChild("Head", FbxSearch::Subtree), head);
    EXPECT_EQ(hips->findChild("Leg", FbxSearch::Children), leg);
    EXPECT_EQ(scene.root().findChild("Nobody", FbxSearch::Subtree), nullptr);

    EXPECT_EQ(fbxNodeName(head), "Head");
    EXPECT_EQ(fbxNodeName(nullptr), "");
}

TEST(FbxNode, AddChildMovesANodeAndRefusesCyclesAndStrangers)
{
    FbxScene scene;
    FbxScene other;
    FbxNode* a = scene.createNode("A");
    FbxNode* b = scene.createNode("B");
    FbxNode* c = scene.createNode("C");
    ASSERT_TRUE(scene.root().addChild(a));
    ASSERT_TRUE(a->addChild(b));
    ASSERT_TRUE(b->addChild(c));

    // The chain is root, A, B, C, so putting A under C would close a loop. Each refusal must
    // return false and leave the existing links alone, which the parent check on C confirms.
    EXPECT_FALSE(c->addChild(a));                    // its own ancestor
    EXPECT_FALSE(a->addChild(a));                    // itself
    EXPECT_FALSE(a->addChild(nullptr));
    EXPECT_FALSE(a->addChild(&scene.root()));
    EXPECT_FALSE(a->addChild(other.createNode("X"))); // another scene's node
    EXPECT_EQ(c->parent(), b);

    // Adding a node that already has a parent detaches it first: B drops to zero children and C
    // lands after B, at index 1 of A.
    ASSERT_TRUE(a->addChild(c)); // moved
    EXPECT_EQ(c->parent(), a);
    EXPECT_EQ(b->childCount(), 0u);
    EXPECT_EQ(a->child(1), c);
}

TEST(FbxNode, AttributeVisibilityShadingAndProperties)
{
    FbxScene scene;
    FbxNode* node = scene.createNode("Hips");
    EXPECT_EQ(node->attribute(), nullptr);
    node->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::Root));
    ASSERT_NE(node->attribute(), nullptr);
    EXPECT_EQ(node->attribute()->kind(), FbxAttributeKind::Skeleton);
    EXPECT_EQ(static_cast<FbxSkeleton*>(node->attribute())->skeletonType(), FbxSkeletonType::Root);

    EXPECT_TRUE(node->visibility());
    node->setVisibility(false);
    EXPECT_FALSE(node->visibility());
    EXPECT_EQ(node->shadingMode(), FbxShadingMode::Hard);
    node->setShadingMode(FbxShadingMode::WireFrame);
    EXPECT_EQ(node->shadingMode(), FbxShadingMode::WireFrame);

    const FbxVectorProperty all[] = {FbxVectorProperty::LclTranslation, FbxVectorProperty::LclRotation,
                                     FbxVectorProperty::RotationOffset, FbxVectorProperty::RotationPivot,
                                     FbxVectorProperty::PreRotation,    FbxVectorProperty::PostRotation};
    for (FbxVectorProperty which : all)
        EXPECT_EQ(node->property(which), (FbxVector4{0, 0, 0, 1}));
    // Each property gets its own numbers, for example {3, 3.5, -3} for the third. They are written
    // in one loop and read back in another, so two properties sharing storage would show up as a
    // wrong earlier value.
    double n = 1.0;
    for (FbxVectorProperty which : all) {
        node->setProperty(which, FbxVector4{n, n + 0.5, -n});
        n += 1.0;
    }
    n = 1.0;
    for (FbxVectorProperty which : all) {
        EXPECT_EQ(node->property(which), (FbxVector4{n, n + 0.5, -n}));
        n += 1.0;
    }
    EXPECT_FALSE(node->rotationActive());
    node->setRotationActive(true);
    EXPECT_TRUE(node->rotationActive());
}

TEST(FbxNode, TakesAreAddedOnceRemovedAndMadeCurrent)
{
    FbxScene scene;
    FbxNode* node = scene.createNode("Hips");
    ASSERT_TRUE(scene.root().addChild(node));
    node->setProperty(FbxVectorProperty::LclTranslation, {1, 2, 3});

    // The reference is kept while another take is added and is compared by address further down,
    // so adding a take must not move the existing ones.
    FbxTakeNode& walk = node->addTake("walk");
    EXPECT_EQ(&node->addTake("walk"), &walk); // reused
    node->addTake("run");
    EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "run"}));
    // A new take starts at the rest transform.
    EXPECT_DOUBLE_EQ(walk.curve(FbxChannel::Translation, FbxAxis::Y).evaluate(nodeSeconds(4)), 2.0);

    // Without a current take the node answers with its rest transform.
    EXPECT_DOUBLE_EQ(node->currentTake().curve(FbxChannel::Translation, FbxAxis::Z).evaluate(nodeSeconds(0)), 3.0);
    EXPECT_TRUE(node->setCurrentTake("walk"));
    EXPECT_EQ(&node->currentTake(), &walk);
    // An unknown name is refused and the earlier choice stays in force, rather than falling back
    // to the rest transform.
    EXPECT_FALSE(node->setCurrentTake("jump"));
    EXPECT_EQ(&node->currentTake(), &walk);

    // Choosing a take on the scene also switches the node below it, which was on "walk" until now.
    EXPECT_TRUE(scene.setCurrentTake("run"));
    EXPECT_EQ(scene.currentTakeName(), "run");
    EXPECT_EQ(node->currentTake().name(), "run");
    EXPECT_FALSE(scene.setCurrentTake("jump"));

    // This removes the take that is current at that moment, so the node must let go of it as well.
    // A second removal finds nothing and returns false.
    EXPECT_TRUE(node->removeTake("run"));
    EXPECT_FALSE(node->removeTake("run"));
    EXPECT_EQ(node->take("run"), nullptr);
    EXPECT_EQ(node->currentTake().name(), ""); // back to the rest transform
    EXPECT_EQ(node->takes().size(), 1u);
}

// One row of the interval table. The outer vector has one entry per take, and each entry pairs the
// hips' key times with the spine's, in seconds. An empty expected value means that no interval
// should be reported at all.
struct IntervalCase {
    const char* name;
    // Per take: key times of the hips' rotation X and the child's translation Y.
    std::vector<std::pair<std::vector<double>, std::vector<double>>> takes;
    std::optional<std::pair<double, double>> expected;
};

class FbxNodeInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(FbxNodeInterval, SpansEveryKeyOfEveryTakeBelowTheNode)
{
    FbxScene scene;
    FbxNode* hips = scene.createNode("Hips");
    FbxNode* spine = scene.createNode("Spine");
    scene.root().addChild(hips);
    hips->addChild(spine);
    const IntervalCase& c = GetParam();
    int number = 0;
    // Both nodes get a take of the same name, counted from "take1", even when a time list is
    // empty. That way a row can describe a take that exists without keys.
    for (const auto& [hipTimes, spineTimes] : c.takes) {
        const std::string takeName = "take" + std::to_string(++number);
        FbxTakeNode& hipTake = hips->addTake(takeName);
        FbxTakeNode& spineTake = spine->addTake(takeName);
        // The time doubles as the key's value; the checks below look at times alone.
        for (double t : hipTimes)
            keyAt(hipTake.curve(FbxChannel::Rotation, FbxAxis::X), t, t);
        for (double t : spineTimes)
            keyAt(spineTake.curve(FbxChannel::Translation, FbxAxis::Y), t, t);
    }
    const std::optional<FbxTimeSpan> span = scene.root().animationInterval();
    ASSERT_EQ(span.has_value(), c.expected.has_value()) << c.name;
    // The assertion above made both optionals agree, so a span here means expected can be
    // dereferenced too.
    if (span) {
        EXPECT_EQ(span->start, nodeSeconds(c.expected->first)) << c.name;
        EXPECT_EQ(span->stop, nodeSeconds(c.expected->second)) << c.name;
    }
}

// In "overSeveralTakes" the hips have keys at 1 and 2 in the first take, the spine at 4 and 6 in
// the second, and the hips at -1 in the third. The earliest and latest across takes and nodes give
// -1 to 6, so a start below zero is legal. The row names become test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, FbxNodeInterval,
    ::testing::Values(IntervalCase{"noTake", {}, std::nullopt},
                      IntervalCase{"takesWithoutKeys", {{{}, {}}, {{}, {}}}, std::nullopt},
                      IntervalCase{"oneTake", {{{0.5, 2.0}, {}}}, std::pair{0.5, 2.0}},
                      IntervalCase{"childWidensIt", {{{1.0, 2.0}, {0.25, 3.0}}}, std::pair{0.25, 3.0}},
                      IntervalCase{"overSeveralTakes", {{{1.0, 2.0}, {}}, {{}, {4.0, 6.0}}, {{-1.0}, {}}},
                                   std::pair{-1.0, 6.0}}),
    [](const auto& info) { return std::string(info.param.name); });
