/*
 * Checks how a tree of ObjectNode keeps its links, numbering, depths and ownership through adding,
 * moving, removing, copying and destroying, and how changes made on the tree arrive at the render
 * objects. Several of the structural tests finish with expectConsistent, which walks the links in
 * both directions. The rendering tests build a FakeWorld, add nodes below its root and then create
 * the render objects; these fakes record what they are given, and the tests read the records back.
 * Heap nodes are handed over with the ownership flag set, stack nodes are added without it and so
 * outlive their removal.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/persist/Color.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/renderer/FadeSource.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace nodetest;

namespace {

class ObjectNodeTreeTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test, whichever subset is chosen.
    // PublishedNamesReadAndWriteTheNode counts on it: its own call of registerNodeClasses has to
    // throw because the names are already taken.
    void SetUp() override { registerOnce(); }

    // Every parent link of the subtree names a node that lists the child,
    // every listed child names the node as its parent, and no child is owned
    // twice. Under AddressSanitizer a dangling link fails here.
    static void expectConsistent(ObjectNode& node)
    {
        // One list for the whole walk, so a child listed twice by one parent is caught, and so is
        // a child listed by two different parents.
        std::vector<const ObjectNode*> seen;
        // The lambda calls itself, which needs a named std::function captured by reference.
        std::function<void(ObjectNode&)> walk = [&](ObjectNode& n) {
            for (ObjectNode* child : n.getChildren()) {
                EXPECT_EQ(child->getParent(), &n) << child->getName();
                // The look-up comes before the push_back; the other way round every child would
                // find itself.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), child), 0) << child->getName();
                seen.push_back(child);
                // Depth is compared with the parent's and not with a fixed number, so the walk may
                // start at any node, also one below a root.
                EXPECT_EQ(child->getDepth(), n.getDepth() + 1) << child->getName();
                walk(*child);
            }
            // This also checks the start node against its own parent, one level above the subtree.
            // A node without a parent has nothing to check here.
            if (n.getParent()) {
                const auto& siblings = n.getParent()->getChildren();
                // Exactly one entry is required: 0 would mean a parent link that the parent does
                // not return, 2 a duplicate entry.
                EXPECT_EQ(std::count(siblings.begin(), siblings.end(), &n), 1) << n.getName();
            }
        };
        walk(node);
    }
};

TEST_F(ObjectNodeTreeTest, AddChildNumbersByCountUntilTheParentIsRedepthed)
{
    TestRoot root;
    Transform top;
    auto* a = new TestNode("a");
    auto* b = new TestNode("b");
    auto* c = new TestNode("c");
    // The index given by addChild is the number of children after the add, so the three nodes get
    // 1, 2 and 3.
    top.addChild(a, true);
    top.addChild(b, true);
    top.addChild(c, true);
    EXPECT_EQ(a->getIndex(), 1);
    EXPECT_EQ(b->getIndex(), 2);
    EXPECT_EQ(c->getIndex(), 3);
    EXPECT_EQ(c->getDepth(), 1);
    // Hanging top under root gives its subtree new depths and renumbers top's children from 0, so
    // a, b and c go from 1, 2, 3 to 0, 1, 2. top itself was just added as the first child of root
    // and gets 1 by count.
    root.addChild(&top, false);
    EXPECT_EQ(a->getIndex(), 0);
    EXPECT_EQ(b->getIndex(), 1);
    EXPECT_EQ(c->getIndex(), 2);
    EXPECT_EQ(c->getDepth(), 2);
    EXPECT_EQ(top.getIndex(), 1);
    // The node asked is counted too: root, top, a, b and c make 5.
    EXPECT_EQ(root.countNodes(), 5);
    EXPECT_EQ(top.getChild("b"), b);
    // Names are matched with regard to case.
    EXPECT_EQ(top.getChild("B"), nullptr);
    EXPECT_EQ(top.getChildSymbol("c"), c);
    EXPECT_EQ(static_cast<SymbolSource*>(c)->getParent(true), &top);
    // root does not own top, so this only unlinks it; a, b and c are destroyed with top at the end
    // of the test.
    root.removeChild(&top);
}

TEST_F(ObjectNodeTreeTest, AddingTwiceKeepsOneEntryAndOneOwner)
{
    Transform parent;
    TestNode loose("loose");
    parent.addChild(&loose, false);
    // The repeated add must change nothing: the list keeps one entry and the index stays 1 instead
    // of moving on to 2.
    parent.addChild(&loose, false);
    EXPECT_EQ(parent.getChildren().size(), 1u);
    EXPECT_EQ(loose.getIndex(), 1);

    auto* owned = new TestNode("owned");
    parent.addChild(owned, true);
    parent.addChild(owned, true);
    EXPECT_EQ(parent.getChildren().size(), 2u);
    EXPECT_EQ(owned->getIndex(), 2);
    EXPECT_TRUE(parent.ownsChild(owned));
    // A null child and the parent itself are both ignored, so the size stays at 2. A node listed
    // as its own child would make every recursive walk endless.
    parent.addChild(nullptr, true);
    parent.addChild(&parent, false);
    EXPECT_EQ(parent.getChildren().size(), 2u);
    parent.removeChild(&loose);
    expectConsistent(parent);
    // owned is destroyed once, by parent; ASan reports a second delete.
}

TEST_F(ObjectNodeTreeTest, RemoveChildDestroysOwnedAndReleasesLooseChildren)
{
    Transform parent;
    TestNode loose("loose");
    bool destroyed = false;
    // Sets the caller's flag from its destructor, which lets the test tell a node that was deleted
    // from one that was merely unlinked.
    struct Watched : TestNode {
        explicit Watched(bool* flag) : flag(flag) {}
        ~Watched() override { *flag = true; }
        bool* flag;
    };
    auto* owned = new Watched(&destroyed);
    parent.addChild(owned, true);
    parent.addChild(&loose, false);
    // An unowned child is only released: it goes back to no parent, depth 0 and index 0, and can
    // still be read because it lives on the stack.
    parent.removeChild(&loose);
    EXPECT_EQ(loose.getParent(), nullptr);
    EXPECT_EQ(loose.getDepth(), 0);
    EXPECT_EQ(loose.getIndex(), 0);
    // The pointer is dangling after this call, so only the flag is examined from here on.
    parent.removeChild(owned);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(parent.getChildren().empty());
    parent.removeChild(nullptr);
    parent.removeChild(&loose); // not a child any more: nothing happens
}

TEST_F(ObjectNodeTreeTest, MovingAChildLeavesTheFormerParentWithItsOwnership)
{
    Transform first;
    Transform second;
    auto* child = new TestNode("child");
    first.addChild(child, true);
    // Ownership travels with the child. The false passed here does not take it away: first owned
    // the node, so second owns it now, and first must forget it or both would delete it.
    second.addChild(child, false);
    EXPECT_TRUE(first.getChildren().empty());
    EXPECT_FALSE(first.ownsChild(child));
    EXPECT_TRUE(second.ownsChild(child));
    EXPECT_EQ(child->getParent(), &second);
    // A node cannot become its own descendant.
    child->addChild(&second, false);
    // The add is refused because second is already the parent of child; accepting it would close a
    // ring of two nodes with no root.
    EXPECT_EQ(second.getParent(), nullptr);
    expectConsistent(second);
}

TEST_F(ObjectNodeTreeTest, ResetAssignAndDestroyLeaveNoDanglingLinks)
{
    TestRoot root;
    // Held by a unique_ptr so that the test can destroy the node midway. For the same reason root
    // gets it without ownership below, or it would have two owners.
    auto owner = std::make_unique<TestNode>("owner");
    TestNode loose("loose");
    TestNode grandchild("grandchild");
    owner->addChild(&loose, false);
    loose.addChild(&grandchild, false);
    owner->addChild(std::make_unique<TestNode>("ownedKid"));
    root.addChild(owner.get(), false);

    // reset: the loose child forgets its former parent.
    owner->reset();
    // Before the reset the depths were root 0, owner 1, loose 2 and grandchild 3. Cut loose, loose
    // drops to 0 and grandchild follows to 1, so the new depth has to be passed down the released
    // subtree.
    EXPECT_EQ(loose.getParent(), nullptr);
    EXPECT_EQ(loose.getDepth(), 0);
    EXPECT_EQ(grandchild.getDepth(), 1);
    EXPECT_TRUE(owner->getChildren().empty());
    EXPECT_EQ(owner->getParent(), &root) << "the node itself keeps its place";
    expectConsistent(root);

    // assignment: the same for the children it had.
    owner->addChild(&loose, false);
    TestNode source("source");
    source.addChild(std::make_unique<TestNode>("copied"));
    *owner = source;
    EXPECT_EQ(loose.getParent(), nullptr);
    ASSERT_EQ(owner->getChildren().size(), 1u);
    EXPECT_EQ(owner->getChildren()[0]->getName(), "copied");
    // The assigned child is a clone. Sharing the pointer would leave two parents that both delete
    // it.
    EXPECT_NE(owner->getChildren()[0], source.getChildren()[0]);
    expectConsistent(root);

    // destruction: the parent's list loses the node, the children their link.
    owner->addChild(&loose, false);
    // This is the reset of the unique_ptr and destroys the node, unlike owner->reset() above,
    // which empties the node and leaves it in place.
    owner.reset();
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_EQ(loose.getParent(), nullptr);
    expectConsistent(root);
    expectConsistent(loose);

    // An owned child destroyed behind its owner's back leaves the list too.
    auto* kid = new TestNode("kid");
    root.addChild(kid, true);
    // The dying node has to take itself out of root's list and out of its ownership record. If
    // either stayed behind, root would still refer to freed memory, and might delete it again in
    // its own destructor.
    delete kid;
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_FALSE(root.ownsChild(kid));
}

TEST_F(ObjectNodeTreeTest, CopyClonesOwnedChildrenOnly)
{
    TestNode source("source");
    // These four settings differ from what a fresh node has, so a value wrongly carried over by
    // the copy would show.
    source.setDisplayName("Shown");
    source.setIOName("io");
    source.setVisibility(false);
    source.setExpanded(false);
    TestNode loose("loose");
    source.addChild(std::make_unique<TestNode>("kid"));
    source.addChild(&loose, false);
    source.addChild(std::make_unique<TestJoint>("joint"));

    // The copy takes the name and the owned children. Display name and IO name fall back to the
    // name, and visible and expanded start out true again.
    TestNode copy(source);
    EXPECT_EQ(copy.getName(), "source");
    EXPECT_EQ(copy.getDisplayName(), "source");
    EXPECT_EQ(copy.getIONameOrName(), "source");
    EXPECT_TRUE(copy.getVisibility());
    EXPECT_TRUE(copy.isExpanded());
    ASSERT_EQ(copy.getChildren().size(), 2u);
    EXPECT_EQ(copy.getChildren()[0]->getName(), "kid");
    // The joint was third in the source, behind loose. Since loose is not cloned it moves up to
    // position 1, and the clone keeps its kind.
    EXPECT_TRUE(copy.getChildren()[1]->isRelationship());
    EXPECT_EQ(copy.countRelationshipChildren(), 1);
    EXPECT_EQ(source.countRelationshipChildren(), 1);
    // -1 is the index of a node that has not been bound to buffered transforms.
    EXPECT_EQ(copy.getBufferIndex(), -1);
    source.removeChild(&loose);
    expectConsistent(copy);
}

TEST_F(ObjectNodeTreeTest, RemoveFromSceneClearsReferencesAndDestroysOwnedNodes)
{
    TestRoot root;
    auto* top = new TestNode("top");
    auto* kid = new TestNode("kid");
    TestNode loose("loose");
    root.addChild(top, true);
    top->addChild(kid, true);
    top->addChild(&loose, false);
    // The list mixes nodes inside the subtree with root, which lies outside it, to show that only
    // the former are cleared.
    std::vector<ObjectNode*> references = {kid, &root, top, &loose};
    nodetest::CollectingDeletionContext context;
    // References are replaced by null in place, so the list keeps its length and order. loose is
    // cleared as well, although it is not destroyed: it leaves the scene with the subtree but
    // still exists on the stack.
    EXPECT_TRUE(top->removeFromScene(context, references));
    EXPECT_EQ(references, (std::vector<ObjectNode*>{nullptr, &root, nullptr, nullptr}));
    EXPECT_TRUE(root.getChildren().empty());
    EXPECT_EQ(loose.getParent(), nullptr);
}

TEST_F(ObjectNodeTreeTest, NamesDisplayPathsAndCharacterRoots)
{
    TestRoot root;
    auto* character = new TestNode("character");
    character->characterRoot = true;
    character->setDisplayName("Hero");
    auto* arm = new TestNode("arm");
    auto* hand = new TestNode("hand");
    hand->setDisplayName("Left hand");
    root.addChild(character, true);
    character->addChild(arm, true);
    arm->addChild(hand, true);
    std::string path;
    hand->appendDisplayPath(path);
    // The path runs from the root down, joined by dots, and uses the display name where one is
    // set. arm has none and appears under its plain name.
    EXPECT_EQ(path, "World.Hero.arm.Left hand");
    // The search starts at the node itself and goes upwards, so character finds itself, while
    // root, with no marked node at or above it, gives null.
    EXPECT_EQ(hand->findCharacterRoot(), character);
    EXPECT_EQ(character->findCharacterRoot(), character);
    EXPECT_EQ(root.findCharacterRoot(), nullptr);
    EXPECT_EQ(hand->getDisplayName(), "Left hand");
    hand->setIOName("LHand");
    EXPECT_EQ(hand->getIONameOrName(), "LHand");
}

TEST_F(ObjectNodeTreeTest, UniqueNamesAgainstTheLiveScene)
{
    TestNode outside("x");
    outside.setUniqueName("Box");
    EXPECT_EQ(outside.getName(), "Box") << "without a scene the name is taken as it is";

    FakeWorld world;
    for (const char* name : {"Box", "Box01", "Box02", "Arm7", "Leg"})
        world.root.addChild(std::make_unique<TestNode>(name));
    struct Case {
        const char* current;
        const char* asked;
        const char* expected;
    };
    // A free name is taken as asked. Otherwise trailing digits are dropped and the first free
    // two-digit number is added: Box01 becomes Box, Box01 and Box02 are in use, so Box03 results;
    // Arm7 becomes Arm and then Arm01. Leg stays, although another node in the scene already has
    // that name. World collides with the root, and an empty name is left empty.
    const Case cases[] = {
        {"n", "Box", "Box03"},   {"n", "Box01", "Box03"}, {"n", "Arm7", "Arm01"},
        {"n", "Free", "Free"},   {"Leg", "Leg", "Leg"},   {"n", "World", "World01"},
        {"n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " -> " + c.asked);
        auto* node = new TestNode(c.current);
        // The node has to be in the scene before it is renamed, since a node outside takes any
        // name unchecked.
        world.root.addChild(node, true);
        node->setUniqueName(c.asked);
        EXPECT_EQ(node->getName(), c.expected);
        // Each node leaves before the next case. If the first one stayed as Box03, the second case
        // would come out as Box04.
        world.root.removeChild(node);
    }
}

TEST_F(ObjectNodeTreeTest, PublishedNamesReadAndWriteTheNode)
{
    TestNode node("arm");
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    ExprParser::ValuePtr value;
    registry.getSymbol(value, &node, "name", nullptr);
    ASSERT_NE(value.getType(), nullptr);
    std::string text;
    EXPECT_EQ(value.getType()->getString(text, value), "arm");
    ExprParser::ValuePtr renamed;
    renamed.setString("leg");
    // The value is bound to the node, so assigning to it writes through: the node itself is
    // renamed, not just the local value.
    value.getType()->assign(value, renamed);
    EXPECT_EQ(node.getName(), "leg");

    registry.getSymbol(value, &node, "_propertySourceDescription", nullptr);
    EXPECT_EQ(value.getType()->getString(text, value), "leg");

    ExprParser::ValuePtr visible;
    registry.getSymbol(visible, &node, "visible", nullptr);
    ASSERT_NE(visible.getType(), nullptr);
    ExprParser::ValuePtr off;
    off.setBool(false);
    visible.getType()->assign(visible, off);
    EXPECT_FALSE(node.getVisibility());

    std::vector<std::string> names;
    node.getSymbolNames(names);
    // The comparison covers the order as well as the names.
    EXPECT_EQ(names, (std::vector<std::string>{"_propertySourceDescription", "name", "visible"}));
    EXPECT_THROW(registerNodeClasses(), DuplicateNameException);
}

// A world with "top" below its root and "kid" below top, their render
// objects made.
struct RenderedTopAndKid {
    RenderedTopAndKid()
    {
        // Both nodes must be in the tree before the render objects are created, because the walk
        // makes them for the nodes it finds, and the two object pointers can be fetched only after
        // it.
        world.root.addChild(top, true);
        top->addChild(kid, true);
        world.root.createRenderObjectsRecursive(&world.handle, nullptr);
        topObject = static_cast<FakeRenderObject*>(top->getRenderObject());
        kidObject = static_cast<FakeRenderObject*>(kid->getRenderObject());
    }

    // Tests unpack this struct with structured bindings, which go by position: a change in the
    // order of these members must be followed there.
    FakeWorld world;
    // From the constructor body on, top belongs to world.root and kid to top, so neither is
    // deleted here.
    TestNode* top = new TestNode("top");
    TestNode* kid = new TestNode("kid");
    FakeRenderObject* topObject = nullptr;
    FakeRenderObject* kidObject = nullptr;
};

TEST_F(ObjectNodeTreeTest, EveryChangeOfWhatTheRendererDrawsHoldsTheRendererLock)
{
    // Physics ticks and the window's commands make these changes while the
    // renderer thread draws: each change a render object is given comes
    // with the renderer lock held.
    RenderedTopAndKid scene;
    // Bound by reference, so the names stand for the members of scene and not for a copy of the
    // world.
    auto& [world, top, kid, topObject, kidObject] = scene;
    ASSERT_NE(kidObject, nullptr);
    ASSERT_NE(topObject, nullptr);
    // The lock is watched only from here on, so the creation of the render objects is not part of
    // the check.
    for (FakeRenderObject* object : {topObject, kidObject})
        object->watchedLock = &world.renderer.getCriticalSection();
    const QX::Color colour(1.0f, 0.0f, 0.0f, 1.0f);
    struct Walk {
        const char* what;
        std::function<void()> run;
    };
    // The first five entries start at the root and walk down; the last four act on kid alone. They
    // run in this order on one scene, and the counters are not set back in between, so a change
    // outside the lock also shows in the entries after it.
    const Walk walks[] = {
        {"visibility", [&] { world.root.setVisibilityRecursive(false); }},
        {"visibility of a kind", [&] { world.root.setVisibilityOfKind(true, 12); }},
        {"a render flag", [&] { world.root.setRenderFlagRecursive(0x20000u, true); }},
        {"a recorded render flag", [&] { world.root.setRenderFlagsRecursive(0x20000u, false, &world.position); }},
        {"a fade colour", [&] { world.root.setFadeColourRecursive(&colour, nullptr); }},
        // One node's own changes, as a force event's tick and the selection's
        // marks make them.
        {"a node's recorded flag", [&] { kid->setBufferedDrawModeFlag(0x20000u, true, world.position); }},
        {"a node's flag", [&] { kid->setDrawModeFlag(0x20000u, false); }},
        {"a node's draw mode", [&] { kid->setDrawMode(1); }},
        {"a node's fade colour", [&] { kid->setFadeColour(&colour, nullptr); }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.what);
        walk.run();
        EXPECT_EQ(0, topObject->changesOutsideLock);
        EXPECT_EQ(0, kidObject->changesOutsideLock);
    }
    EXPECT_EQ(&colour, kidObject->fadeColour) << "the walks reach the kid";
}

TEST_F(ObjectNodeTreeTest, RenderFlagsChangeUnderTheRendererLockWhileAnotherThreadDraws)
{
    RenderedTopAndKid scene;
    auto& [world, top, kid, topObject, kidObject] = scene;
    ASSERT_NE(kidObject, nullptr);
    // Reads the flags as the renderer thread does, under the renderer lock,
    // while this thread switches them as a physics tick does. Unordered,
    // the thread sanitizer reports the two.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<unsigned> lastSeen{0};
    std::thread drawing([&] {
        while (!stop) {
            // Taken anew in each pass and released at its end, which gives the switching thread a
            // chance to get in.
            const RendererLock locked(world.renderer);
            lastSeen = kidObject->flags;
            // Counted last and still under the lock. A higher count therefore means that lastSeen
            // is already stored, and no read can be half done while a switch holds the lock.
            ++reads;
        }
    });
    // Even rounds switch the flag on and odd ones off, so after round 5 it is off, which the final
    // check relies on.
    for (int round = 0; round < 6; ++round) {
        const int before = reads;
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        // Waits for at least one new read between two switches. The deadline turns a stalled
        // drawing thread into a failed expectation instead of an endless loop.
        while (reads == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        // EXPECT and not ASSERT: returning from here would destroy a thread that is still
        // joinable, which ends the whole program.
        EXPECT_GT(reads, before) << "the drawing thread reads the flags";
        const bool on = round % 2 == 0;
        world.root.setRenderFlagRecursive(0x20000u, on);
        // Read without the lock, which is no conflict: this thread is the only one that writes the
        // flags, and the other merely reads them.
        EXPECT_EQ(on, (kidObject->flags & 0x20000u) != 0);
    }
    // Taken after the last switch. A read that saw the older flags was counted before the switch
    // could get the lock, so any count above this one belongs to a read that saw the flag off.
    const int afterLastSwitch = reads;
    const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
    while (reads == afterLastSwitch && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    stop = true;
    drawing.join();
    EXPECT_GT(reads, afterLastSwitch);
    EXPECT_EQ(0u, lastSeen & 0x20000u) << "a read after the last switch sees it, off";
}

TEST_F(ObjectNodeTreeTest, VisibilityWalkersReachTheRenderObjects)
{
    RenderedTopAndKid scene;
    auto& [world, top, kid, topObject, kidObject] = scene;
    // One each for root, top and kid.
    EXPECT_EQ(world.renderer.made, 3);
    ASSERT_NE(kidObject, nullptr);
    // Each node's binding is the matrix its buffered transform lives in.
    EXPECT_EQ(kidObject->binding, &kid->getLocalTM());
    // Children are put into their parent's compound, the top into none.
    ASSERT_EQ(world.renderer.log.size(), 2u);
    // An entry names the two containers by address, as "child into parent". The kid's entry comes
    // first.
    EXPECT_EQ(world.renderer.log[0], std::to_string(reinterpret_cast<std::uintptr_t>(kidObject->getContainer()))
                                         + " into "
                                         + std::to_string(reinterpret_cast<std::uintptr_t>(topObject->getContainer())));
    EXPECT_EQ(kid, kidObject->getOwner());

    world.root.setVisibilityRecursive(false);
    EXPECT_FALSE(kid->getVisibility());
    EXPECT_EQ(kidObject->flags, 0u);
    world.root.setVisibilityRecursive(true);
    // Showing sets both bits, 0xa0000 together, and hiding cleared them to 0. The dirty count
    // stands at 2 after the two walks.
    EXPECT_EQ(kidObject->flags, 0x80000u | 0x20000u);
    EXPECT_EQ(kidObject->dirtyMarks, 2);

    // Clears both bits first, so that the next line shows what kind 12 sets by itself: 0x80000
    // without 0x20000. Kind 14 then changes the node's visibility and leaves that bit standing.
    world.root.setRenderFlagRecursive(0xa0000u, false);
    world.root.setVisibilityOfKind(true, 12);
    EXPECT_EQ(kidObject->flags, 0x80000u);
    world.root.setVisibilityOfKind(false, 14);
    EXPECT_FALSE(kid->getVisibility());
    EXPECT_EQ(kidObject->flags, 0x80000u) << "kind 14 sets no flag";

    kid->setDrawMode(3);
    EXPECT_EQ(kidObject->drawMode, 3);

    // New children get their render objects inside the owner's compound.
    auto* late = new TestNode("late");
    top->addChild(late, true);
    // Adding a child to a tree that already has its render objects does not make one for it; this
    // call does, which brings the count from 3 to 4.
    top->createRenderObjects(late);
    ASSERT_NE(late->getRenderObject(), nullptr);
    EXPECT_EQ(world.renderer.made, 4);
}

TEST_F(ObjectNodeTreeTest, ShownForTheBitOfItsRenderableType)
{
    TestNode node;
    EXPECT_EQ(node.getRenderableType(), 14);
    EXPECT_EQ(RenderGlobals::renderableTypeToBit(14), 8192u);
    EXPECT_TRUE(node.isShownFor(0, 8192u));
    // 8191 is 8192 - 1: all thirteen lower bits are set, but not the one of type 14.
    EXPECT_FALSE(node.isShownFor(0, 8191u));
    // Hiding the node wins over a mask that contains its bit.
    node.setVisibility(false);
    EXPECT_FALSE(node.isShownFor(0, 8192u));
    // Every type up to 13 has a bit of its own; the rest share the bit of
    // the undefined type.
    const std::pair<int, unsigned> table[] = {{0, 1},     {1, 2},      {2, 16384}, {3, 4},    {4, 8},
                                              {5, 16},    {6, 32},     {7, 64},    {8, 128},  {9, 256},
                                              {10, 512},  {11, 1024},  {12, 2048}, {13, 4096}, {14, 8192},
                                              {15, 8192}, {-1, 8192}};
    // The bit is not simply 1 shifted by the type. Type 2 has 16384, and from type 3 on the bits
    // lie one place lower: 3 gives 4, 13 gives 4096. 15 and -1 fall back to 8192, the bit of type
    // 14.
    for (const auto& [type, bit] : table)
        EXPECT_EQ(RenderGlobals::renderableTypeToBit(type), bit) << type;
}

TEST_F(ObjectNodeTreeTest, RegistrationBindsOnlyNodesThatKeepBufferedTransforms)
{
    FakeWorld world;
    auto* a = new TestNode("a");
    auto* plain = new Transform();
    world.root.addChild(a, true);
    world.root.addChild(plain, true);
    world.root.registerBufferedTransforms(&world.handle, &world.position);
    // a takes the first index, 0. The plain Transform is passed over without using one up and
    // keeps -1.
    EXPECT_EQ(a->getBufferIndex(), 0);
    EXPECT_EQ(plain->getBufferIndex(), -1);
    EXPECT_TRUE(a->isBuffered());

    auto* b = new TestNode("b");
    world.root.addChild(b, true);
    // With this set, the walk leaves the new node unbound, so b keeps -1.
    world.handle.addToCachedList = true;
    world.root.registerBufferedTransforms(&world.handle, &world.position);
    EXPECT_EQ(b->getBufferIndex(), -1);
}

TEST_F(ObjectNodeTreeTest, PerFrameRenderFlagsReachTheWholeSubtreeAtThatFrame)
{
    RenderedTopAndKid scene;
    auto& [world, top, kid, topObject, kidObject] = scene;
    // The frame number is read after the step to the next frame, since the flags below are
    // recorded under that number.
    world.position.recordNextFrame();
    const int frame = world.position.getFrameNumber();

    top->setRenderFlagsRecursive(0x1000u | 0x400u, true, &world.position);
    // Both calls fall in the same frame, and the second edits what the first recorded: 0x1400
    // without 0x400 leaves 0x1000.
    top->setRenderFlagsRecursive(0x400u, false, &world.position);
    for (FakeRenderObject* object : {topObject, kidObject}) {
        EXPECT_EQ(object->bufferedFlags[frame], 0x1000u);
        EXPECT_EQ(object->flags, 0u) << "the node's own flags stay";
    }
    const std::size_t recorded = kidObject->bufferedFlags.size();
    // Without a position there is no frame to record at, so neither the number of entries nor the
    // recorded value changes.
    top->setRenderFlagsRecursive(0x1000u, false, nullptr);
    EXPECT_EQ(kidObject->bufferedFlags.size(), recorded);
    EXPECT_EQ(kidObject->bufferedFlags[frame], 0x1000u);
}

TEST_F(ObjectNodeTreeTest, FadeColourReachesEveryRenderObjectOfTheSubtreeOnly)
{
    // A source with a fixed fraction; the test compares only its address. It and the colour are
    // declared before world, so they outlive the render objects that hold their addresses.
    struct Half : FadeSource {
        float getFadeFraction() override { return 0.5f; }
    } half;
    const QX::Color colour(0.25f, 0.5f, 0.75f, 1.0f);
    FakeWorld world;
    auto* top = new TestNode("top");
    auto* kid = new TestNode("kid");
    auto* grandchild = new TestNode("grandchild");
    auto* sibling = new TestNode("sibling");
    world.root.addChild(top, true);
    world.root.addChild(sibling, true);
    top->addChild(kid, true);
    kid->addChild(grandchild, true);
    world.root.createRenderObjectsRecursive(&world.handle, nullptr);
    // The result is dereferenced unchecked, so it is meant for nodes whose render object exists;
    // late is asked directly further down.
    auto objectOf = [](ObjectNode* node) { return static_cast<FakeRenderObject*>(node->getRenderObject()); };

    top->setFadeColourRecursive(&colour, &half);
    for (ObjectNode* node : {static_cast<ObjectNode*>(top), static_cast<ObjectNode*>(kid),
                             static_cast<ObjectNode*>(grandchild)}) {
        EXPECT_EQ(objectOf(node)->fadeColour, &colour) << node->getName();
        EXPECT_EQ(objectOf(node)->fadeSource, &half) << node->getName();
    }
    // sibling shares the parent with top, so a walk that started one level too high would colour
    // it.
    EXPECT_EQ(objectOf(sibling)->fadeColour, nullptr) << "outside the subtree";

    // A node without a render object is passed over; nulls clear.
    auto* late = new TestNode("late");
    top->addChild(late, true);
    top->setFadeColourRecursive(nullptr, nullptr);
    EXPECT_EQ(late->getRenderObject(), nullptr);
    EXPECT_EQ(objectOf(top)->fadeColour, nullptr);
    EXPECT_EQ(objectOf(grandchild)->fadeColour, nullptr);
    EXPECT_EQ(objectOf(grandchild)->fadeSource, nullptr);
}

} // namespace
