#include "render/renderer/CompoundRenderable.h"
#include "render/renderer/GLRenderableCreator.h"
#include "render/tests/RenderTestRegistration.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A collision model rebuilds its drawing when its shape kind changes; with
// the rendering layer's compounds the old drawing leaves the scene and is
// destroyed rather than drawn on beside the new one.
TEST(CollisionModelRebuildTest, TheOldDrawingLeavesItsCompoundAndGoes)
{
    // The fake World puts its own creator in the slot and empties it when it
    // goes; the test draws with the rendering layer's.
    rendertest::RegisteredCreatorScope registered;
    nodetest::FakeWorld world;
    GLRenderableCreator::install();
    auto owned = std::make_unique<QXData::CollisionModelData>();
    QXData::CollisionModelData& model = *owned;
    model.setGeometry(Geometry(Geometry::Cuboid, QX::Vector3(1, 2, 3)));
    world.root.addChild(std::move(owned));
    world.root.createRenderObjectsRecursive(&world.handle, nullptr);
    // The scene's top compound sits in no container; the test holds it.
    std::unique_ptr<Renderable> top(world.root.getRenderObject()->getContainer());
    auto* scene = dynamic_cast<CompoundRenderable*>(top.get());
    ASSERT_NE(nullptr, scene);
    ASSERT_EQ(1u, scene->getMembers().getChildren().size());
    const int made = world.renderer.made;

    model.getOwnGeometry()->setTypeString("Sphere");
    EXPECT_EQ(made + 1, world.renderer.made);
    const auto& members = scene->getMembers().getChildren();
    ASSERT_EQ(1u, members.size()) << "the old drawing left, the new one came";
    auto* modelCompound = dynamic_cast<CompoundRenderable*>(members[0]);
    ASSERT_NE(nullptr, modelCompound);
    EXPECT_EQ(model.getRenderObject(), modelCompound->getHead());
    EXPECT_EQ(scene->getRenderableCount(), 2);

    top.reset();
    EXPECT_EQ(nullptr, model.getRenderObject()) << "a destroyed drawing clears its owner's link";
}

} // namespace
