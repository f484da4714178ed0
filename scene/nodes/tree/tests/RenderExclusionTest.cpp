#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "scene/nodes/renderer/RenderObjectOption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The ground's mark is set and cleared by the editing tools; a node starts
// without it and a copy does not take it over.
TEST(RenderExclusionTest, NodesStartUnmarkedAndCopiesDoNotInheritTheMark)
{
    nodetest::TestNode ground("ground");
    EXPECT_FALSE(ground.isRenderExcluded());
    ground.setRenderExcluded(true);
    EXPECT_TRUE(ground.isRenderExcluded());
    nodetest::TestNode copy(ground);
    EXPECT_FALSE(copy.isRenderExcluded());
    EXPECT_EQ("ground", copy.getName());
    ground.setRenderExcluded(false);
    EXPECT_FALSE(ground.isRenderExcluded());
}

class OptionScope {
public:
    explicit OptionScope(bool on) : m_before(RenderObjectOption::isOn()) { RenderObjectOption::set(on); }
    ~OptionScope() { RenderObjectOption::set(m_before); }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    bool m_before;
};

std::string address(const Renderable* renderable)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(renderable));
}

// With the program's render-object option on, a marked node gets no render
// object, and what hangs below it is drawn in its parent's compound; with
// the option off the mark changes nothing.
TEST(RenderExclusionTest, WithTheOptionOnAMarkedNodeGetsNoRenderObjectAndItsChildGoesToItsParent)
{
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        OptionScope scope(option);
        nodetest::FakeWorld world;
        auto* body = new nodetest::TestNode("body");
        auto* ground = new nodetest::TestNode("ground");
        auto* box = new nodetest::TestNode("box");
        world.root.addChild(body, true);
        body->addChild(ground, true);
        ground->addChild(box, true);
        ground->setRenderExcluded(true);

        world.root.createRenderObjectsRecursive(&world.handle, nullptr);

        ASSERT_NE(nullptr, body->getRenderObject());
        ASSERT_NE(nullptr, box->getRenderObject());
        EXPECT_EQ(option, ground->getRenderObject() == nullptr);
        EXPECT_EQ(option ? 3 : 4, world.renderer.made);
        const Renderable* boxParent = option ? body->getRenderObject() : ground->getRenderObject();
        const std::string boxInto =
            address(box->getRenderObject()->getContainer()) + " into " + address(boxParent->getContainer());
        EXPECT_NE(world.renderer.log.end(), std::find(world.renderer.log.begin(), world.renderer.log.end(), boxInto));
    }
}

} // namespace
