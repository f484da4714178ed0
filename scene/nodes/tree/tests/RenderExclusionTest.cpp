#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace
