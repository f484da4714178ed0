/*
 * Checks the base behaviour of Renderable and the two-way link between a renderable and its owner.
 * The first tests cover defaults, flags and the notice sent to a container; the later ones
 * replace, release and destroy either side in different orders and check that no pointer to a dead
 * object is left behind. Small local classes supply only the required overrides, so what is seen
 * comes from the base classes. The order of the local variables matters, as it decides which side
 * is destroyed first.
 */
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderObjectOwner.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only the pure draw is supplied: everything else is the base's.
class PlainRenderable : public Renderable {
public:
    // Required because it is pure in the base; the tests never draw.
    void draw(unsigned) override {}
};

// A container that notes the members that tell it they leave and the draw
// modes given to its members.
class RecordingContainer : public PlainRenderable {
public:
    // Only records the member and doesn't call the base, so a test sees exactly who left and in
    // which order, repeats included.
    void detachRenderable(Renderable* member) override { detached.push_back(member); }
    void setMembersDrawMode(int mode) override { membersDrawModes.push_back(mode); }
    std::vector<Renderable*> detached;
    std::vector<int> membersDrawModes;
};

// An owner that supplies only what every owner must.
class MinimalOwner : public RenderObjectOwner {
public:
    int getCategory() override { return 0; }
    void translate(const QX::Vector3&) override {}
    void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
    void setDimensions(const QX::Vector4&) override {}
    void getDimensions(QX::Vector4&) override {}
    // Type 14 is "undefined" in the table of RenderGlobals.
    int getRenderableType() override { return 14; }
    bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }
};

TEST(RenderableTest, DefaultsOfTheBase)
{
    PlainRenderable r;
    struct Case {
        const char* name;
        std::function<bool()> answer;
    };
    // The lambdas read r only when the loop below calls them, so that loop has to run before the
    // setters do.
    const Case table[] = {
        {"dirty at first", [&] { return r.isDirty(); }},
        {"visible at first", [&] { return r.isVisible(); }},
        {"no owner", [&] { return r.getOwner() == nullptr; }},
        {"no container", [&] { return r.getContainer() == nullptr; }},
        {"counts itself", [&] { return r.getRenderableCount() == 1; }},
        {"counts itself visible", [&] { return r.getVisibleCount() == 1; }},
        {"in no draw mode", [&] { return !r.isInDrawMode(0) && !r.isInDrawMode(1); }},
        {"not frozen", [&] { return !r.isFrozen(); }},
        {"no size", [&] { return r.getSize() == QX::Vector3(0, 0, 0); }},
        {"no draw-mode flags", [&] { return !r.hasDrawModeFlags(0x1000); }},
        {"nothing to redraw",
         [&] { return !r.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(0xffffffffu)); }},
    };
    for (const Case& c : table)
        EXPECT_TRUE(c.answer()) << c.name;

    // The setters without a body of their own change nothing that is read.
    const float size[] = {1, 2, 3, 4};
    // Each call must be harmless on a renderable that keeps no such state. Passing r to its own
    // addRenderable would show up as a changed count if the base stored members.
    r.setDrawMode(1);
    r.setMembersDrawMode(1);
    r.setFrozen(true);
    r.setDrawModeFlag(0x1000, true);
    r.setSize(size);
    r.addRenderable(&r);
    r.removeRenderable(&r);
    r.removeAllRenderables();
    r.detachRenderable(&r);
    r.createDisplayList();
    EXPECT_FALSE(r.isInDrawMode(1));
    EXPECT_FALSE(r.isFrozen());
    EXPECT_FALSE(r.hasDrawModeFlags(0x1000));
    EXPECT_EQ(QX::Vector3(0, 0, 0), r.getSize());
    // Still 1: adding and removing itself had no effect on the count.
    EXPECT_EQ(1, r.getRenderableCount());
}

TEST(RenderableTest, VisibleAndDirtyFlags)
{
    PlainRenderable r;
    // A renderable starts dirty, so it has to be cleaned first for setDirty to show any change.
    r.markClean();
    EXPECT_FALSE(r.isDirty());
    r.setDirty();
    EXPECT_TRUE(r.isDirty());
    r.setVisible(false);
    EXPECT_FALSE(r.isVisible());
    // The visible count follows the flag, while getRenderableCount counts the object itself
    // regardless of that flag in the base.
    EXPECT_EQ(0, r.getVisibleCount());
    r.setVisible(true);
    EXPECT_EQ(1, r.getVisibleCount());
}

TEST(RenderableTest, DetachFromContainerTellsTheContainer)
{
    PlainRenderable loose;
    loose.detachFromContainer(); // no container: nothing to tell

    RecordingContainer container;
    PlainRenderable member;
    member.setContainer(&container);
    member.detachFromContainer();
    EXPECT_EQ(std::vector<Renderable*>{&member}, container.detached);
}

TEST(RenderableTest, AnOwnersLinkIsSetAndClearedThroughIt)
{
    nodetest::registerOnce();
    // Declared before the node and the objects, so it is destroyed after them and can still be
    // told that they leave.
    RecordingContainer container;
    auto node = std::make_unique<nodetest::TestNode>("owner");
    auto object = std::make_unique<PlainRenderable>();
    object->setContainer(&container);

    node->setRenderObject(object.get());
    EXPECT_EQ(object.get(), node->getRenderObject());
    EXPECT_EQ(node.get(), object->getOwner());
    // Answers the object it marked, or null when the owner holds none, as checked after the
    // release below.
    EXPECT_EQ(object.get(), node->markRenderObjectDirty());

    // Released: unlinked both ways and out of its container, not destroyed.
    node->releaseRenderObject();
    EXPECT_EQ(nullptr, node->getRenderObject());
    EXPECT_EQ(nullptr, object->getOwner());
    EXPECT_EQ(std::vector<Renderable*>{object.get()}, container.detached);
    EXPECT_EQ(nullptr, node->markRenderObjectDirty());

    // A destroyed renderable clears its owner's link.
    node->setRenderObject(object.get());
    // The node is still alive here, so the link has to be cleared from the renderable's side.
    object.reset();
    EXPECT_EQ(nullptr, node->getRenderObject());

    // A destroyed owner clears the renderable's owner and leaves the container.
    auto second = std::make_unique<PlainRenderable>();
    second->setContainer(&container);
    node->setRenderObject(second.get());
    // The reverse order: the owner goes first while second lives on, so the owner has to do the
    // unlinking.
    node.reset();
    EXPECT_EQ(nullptr, second->getOwner());
    // Looks at the last entry because the container still records the object released earlier.
    EXPECT_EQ(second.get(), container.detached.back());
}

TEST(RenderableTest, OwnerDefaultsAndTheContainersMembers)
{
    MinimalOwner owner;
    // These two calls have no result to check; the base versions only have to run without a render
    // object.
    owner.prepareRenderObject();
    owner.setVisibility(false);
    EXPECT_TRUE(owner.isShownFor(0, 0)) << "shown for every view";
    EXPECT_EQ(nullptr, owner.clone());
    EXPECT_FALSE(owner.hasDrawModeFlags(0x1000)) << "no render object";
    owner.setContainerMembersDrawMode(1); // no render object: nothing to reach

    RecordingContainer container;
    PlainRenderable object;
    owner.setRenderObject(&object);
    // With a render object but no container the mode is dropped, not kept for later, so only the 3
    // sent after setContainer is recorded.
    owner.setContainerMembersDrawMode(2); // no container yet
    object.setContainer(&container);
    owner.setContainerMembersDrawMode(3);
    EXPECT_EQ(std::vector<int>{3}, container.membersDrawModes);
    // Unlinks while owner, object and container are all still alive.
    owner.releaseRenderObject();
}

TEST(RenderableTest, AReplacedRenderableOutlivingItsOwnerNoLongerPointsAtIt)
{
    nodetest::registerOnce();
    // The replaced object stays in its compound, which outlives the node.
    auto replaced = std::make_unique<PlainRenderable>();
    // Declared outside the block so that both renderables outlive the node.
    PlainRenderable kept;
    {
        nodetest::TestNode node("owner");
        node.setRenderObject(replaced.get());
        // Taking a new render object must also clear the old one's owner, since the node's
        // destructor can reach only the object it holds at that moment.
        node.setRenderObject(&kept);
        EXPECT_EQ(nullptr, replaced->getOwner());
        EXPECT_EQ(&node, kept.getOwner());
    }
    // The node cleared this link as it was destroyed at the end of the block.
    EXPECT_EQ(nullptr, kept.getOwner());
    replaced.reset(); // must not reach the destroyed node
}

TEST(RenderableTest, ARenderableNoLongerHeldByItsOwnerLeavesTheOwnerAlone)
{
    nodetest::registerOnce();
    nodetest::TestNode node("owner");
    PlainRenderable kept;
    {
        // Lives only in this block, so it is destroyed after the node has moved on to kept.
        PlainRenderable replaced;
        node.setRenderObject(&replaced);
        node.setRenderObject(&kept);
    }
    // Destroying the replaced object must not empty a link that now points at another renderable.
    EXPECT_EQ(&kept, node.getRenderObject());
}

} // namespace
