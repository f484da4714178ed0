/*
 * Checks how a compound shares work between its head and its members, and what becomes of drawings
 * when their owners release them or go. Compounds are made by the installed RenderableCreator and
 * take over the objects given to them, which is why the tests create drawables with plain new. The
 * rebuild tests nest a child's compound in a parent's and count destroyed squares to see who was
 * deleted. Owners and drawables are linked both ways, so each side must cope with the other going
 * first.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "render/renderer/CompoundRenderable.h"
#include "render/renderer/RenderObject.h"
#include "render/renderer/RenderableList.h"
#include "render/tests/RenderTestRegistration.h"
#include "render/tests/RenderTestSupport.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RenderableCreator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace RenderGlobals;
using rendertest::SquareObject;
using rendertest::TestOwner;

namespace {

// The compounds come from the installed creator, as the scene gets them.
class CompoundRenderableTest : public ::testing::Test {
protected:
    // The creator must be installed before compound() asks for it.
    CompoundRenderableTest() { rendertest::ensureRenderClasses(); }

    static CompoundRenderable* compound(Renderable* head)
    {
        // The result belongs to the caller, who keeps it in a unique_ptr or hands it to a parent
        // compound. The cast gives null if the creator makes some other kind.
        Renderable* made = RenderableCreator::getInstance()->createCompoundRenderable(head);
        return dynamic_cast<CompoundRenderable*>(made);
    }
};

TEST_F(CompoundRenderableTest, HeadThenMembersOrHeadOnly)
{
    // Outlive the drawables that point at them.
    TestOwner headOwner(0), memberOwner(1);
    auto* head = new RenderObject;
    auto* first = new RenderObject;
    auto* second = new RenderObject;
    std::unique_ptr<CompoundRenderable> group(compound(head));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(group.get(), group->getContainer()) << "in no container";
    EXPECT_EQ(group.get(), head->getContainer());
    group->addRenderable(first);
    group->addRenderable(nullptr);
    group->addRenderable(second);
    // The head and two members; the null added between them was ignored.
    EXPECT_EQ(3, group->getRenderableCount());

    const std::vector<RenderObject*> everyone = {head, first, second};
    group->setDrawModeFlag(Frozen, true);
    for (RenderObject* o : everyone)
        EXPECT_TRUE(o->isFrozen());
    FrameBuffer buffer;
    group->setBufferedDrawModeFlag(Frozen, false, buffer.getVisibleIterator());
    for (RenderObject* o : everyone)
        EXPECT_FALSE(o->isFrozen());

    // The selection is the head's; the members have theirs of their own.
    group->setDrawMode(1);
    EXPECT_TRUE(group->isInDrawMode(1));
    EXPECT_TRUE(head->isInDrawMode(1));
    EXPECT_FALSE(first->isInDrawMode(1));
    group->setMembersDrawMode(2);
    EXPECT_TRUE(first->isInDrawMode(2));
    EXPECT_TRUE(second->isInDrawMode(2));
    EXPECT_FALSE(head->isInDrawMode(2));
    group->setFrozen(true);
    EXPECT_TRUE(group->isFrozen());
    EXPECT_FALSE(first->isFrozen());

    // Visibility: set on all, read from the head.
    group->setVisible(false);
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(0, group->getVisibleCount());
    head->setVisible(true);
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(1, group->getVisibleCount());

    // update reaches the head and then the members, each asking its owner.
    head->initialise(nullptr, nullptr, &headOwner);
    first->initialise(nullptr, nullptr, &memberOwner);
    // Shows all three again, so whatever is hidden afterwards was hidden by update.
    group->setVisible(true);
    // Only type 1 is shown. The head's owner has type 0, so the head is hidden, while the first
    // member's owner has type 1 and it stays.
    EXPECT_TRUE(group->update(RenderObject::RenderableTypes(renderableTypeToBit(1))));
    EXPECT_EQ(1, headOwner.prepared);
    EXPECT_EQ(1, memberOwner.prepared);
    EXPECT_FALSE(head->isVisible());
    EXPECT_TRUE(first->isVisible());
    // The first and second members; the second was given no owner and is still visible.
    EXPECT_EQ(2, group->getVisibleCount());
}

TEST_F(CompoundRenderableTest, WithoutAHead)
{
    auto* member = new RenderObject;
    std::unique_ptr<CompoundRenderable> group(compound(nullptr));
    group->addRenderable(member);
    EXPECT_EQ(2, group->getRenderableCount()) << "one more than its members";
    // Only the member counts as visible, though the total above has one more.
    EXPECT_EQ(1, group->getVisibleCount());
    // Hiding reaches the members; the compound answers with its own flag.
    group->setVisible(false);
    EXPECT_FALSE(member->isVisible());
    EXPECT_TRUE(group->isVisible());
    EXPECT_EQ(0, group->getVisibleCount());
    group->setDrawMode(1);
    EXPECT_FALSE(member->isInDrawMode(1)) << "setDrawMode is ignored";
    EXPECT_FALSE(group->isInDrawMode(1));
    // Without a head there is nothing to carry the flag, so the compound still reports itself as
    // not frozen.
    group->setFrozen(true);
    EXPECT_FALSE(group->isFrozen());
}

TEST_F(CompoundRenderableTest, OwnerSetsTheDrawModeOfItsContainersMembers)
{
    TestOwner owner;
    auto* head = new RenderObject;
    auto* member = new RenderObject;
    std::unique_ptr<CompoundRenderable> group(compound(head));
    group->addRenderable(member);
    owner.setRenderObject(head);
    // The owner goes through its drawing's container to reach the members; the drawing itself,
    // being the head, keeps its mode.
    owner.setContainerMembersDrawMode(1);
    EXPECT_TRUE(member->isInDrawMode(1));
    EXPECT_FALSE(head->isInDrawMode(1));
    owner.releaseRenderObject();
    EXPECT_EQ(head, group->getHead()) << "a compound in no container keeps its head";
}

// A parent scene object's compound holding a child object's compound, as
// the scene builds them; the child's drawing is rebuilt or goes.
class RebuildTest : public CompoundRenderableTest {
protected:
    // Builds a parent compound whose head is the parent's square and whose one member is a
    // compound headed by the child's square.
    RebuildTest()
    {
        parentCompound.reset(compound(new SquareObject(&destroyed)));
        parent.setRenderObject(parentCompound->getHead());
        build();
    }

    void build()
    {
        // The object is linked to its owner and also becomes the head of a new compound, which the
        // parent compound then holds. Tests call this again after a release to stand for a
        // rebuild.
        auto* object = new SquareObject(&destroyed);
        child->setRenderObject(object);
        parentCompound->addRenderable(compound(object));
    }

    // Declared first and so destroyed last: squares that die with parentCompound still add to it.
    // For the same reason the owners stand before the compound, whose drawings clear their owners'
    // links as they go.
    int destroyed = 0;
    TestOwner parent;
    std::unique_ptr<TestOwner> child = std::make_unique<TestOwner>(1);
    std::unique_ptr<CompoundRenderable> parentCompound;
};

TEST_F(RebuildTest, ARebuiltDrawingReplacesTheOldOne)
{
    ASSERT_EQ(1u, parentCompound->getMembers().getChildren().size());
    // The shape kind changes: the old drawing is released and a new one made.
    child->releaseRenderObject();
    // Releasing clears the link, takes the child's whole compound out of the parent's and destroys
    // it. The one destroyed square is the child's; the parent's is still alive.
    EXPECT_EQ(nullptr, child->getRenderObject());
    EXPECT_TRUE(parentCompound->getMembers().getChildren().empty()) << "the old drawing left";
    EXPECT_EQ(1, destroyed) << "and went with its compound";
    build();
    EXPECT_EQ(1u, parentCompound->getMembers().getChildren().size());
    EXPECT_EQ(2, parentCompound->getRenderableCount());

    // Only the new drawing is drawn.
    auto* head = dynamic_cast<SquareObject*>(child->getRenderObject());
    ASSERT_NE(nullptr, head);
    // The flag is sent from the top, so finding it on the new head shows that the rebuilt drawing
    // is really connected.
    parentCompound->setDrawModeFlag(Selected, true);
    EXPECT_TRUE(head->hasDrawModeFlags(Selected));
}

TEST_F(RebuildTest, ADestroyedOwnerTakesItsDrawingOutOfTheScene)
{
    // Destroying the owner must have the same effect as an explicit release.
    child.reset();
    EXPECT_TRUE(parentCompound->getMembers().getChildren().empty());
    EXPECT_EQ(1, destroyed);
    parentCompound.reset();
    // The child's square went first and the parent's followed with its compound, which makes two.
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(nullptr, parent.getRenderObject()) << "a destroyed drawing clears its owner's link";
}

TEST_F(RebuildTest, ACompoundInAListLeavesItWhenItsHeadIsReleased)
{
    // Here the container is a plain list, which deletes nothing, so the count of 1 below can only
    // come from the release itself. The fixture's own two squares stay alive throughout.
    RenderableList sceneList;
    TestOwner top;
    auto* object = new SquareObject(&destroyed);
    top.setRenderObject(object);
    sceneList.addRenderable(compound(object));
    top.releaseRenderObject();
    EXPECT_TRUE(sceneList.getChildren().empty());
    EXPECT_EQ(1, destroyed);
}

} // namespace
