/*
 * Pins the numbers and names that RenderGlobals gives for renderable types and axes, including its
 * answers for input outside the tables.
 */
#include "scene/nodes/renderer/RenderGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RenderGlobalsTest, EveryRenderableTypeHasItsNameAndVisibilityBit)
{
    struct Case {
        int type;
        const char* name;
        unsigned bit;
    };
    // The bits don't simply follow the type: fluidObject, type 2, has 16384, and from type 3 on
    // the bit is 1 shifted by type - 1, so type 5 has 16.
    const std::vector<Case> cases = {
        {0, "metaBodies", 1},    {1, "collision", 2},         {2, "fluidObject", 16384}, {3, "relationship", 4},
        {4, "skeleton", 8},      {5, "graphical", 16},        {6, "label", 32},          {7, "marker", 64},
        {8, "sensor", 128},      {9, "triggeredEvent", 256},  {10, "limit", 512},        {11, "character", 1024},
        {12, "bone", 2048},      {13, "cameras", 4096},       {14, "undefined", 8192},
    };
    // A type added without a row here fails at once.
    ASSERT_EQ(cases.size(), static_cast<size_t>(RenderGlobals::kRenderableTypeCount));
    for (const Case& c : cases) {
        // Must stop the test on null, since building a std::string from null is undefined.
        ASSERT_NE(RenderGlobals::renderableTypeName(c.type), nullptr) << c.type;
        EXPECT_EQ(std::string(RenderGlobals::renderableTypeName(c.type)), c.name) << c.type;
        EXPECT_EQ(RenderGlobals::renderableTypeToBit(c.type), c.bit) << c.type;
    }
    EXPECT_EQ(RenderGlobals::renderableTypeName(15), nullptr);
    EXPECT_EQ(RenderGlobals::renderableTypeName(-1), nullptr);
    // An unknown type shares the bit of "undefined".
    EXPECT_EQ(RenderGlobals::renderableTypeToBit(99), 8192u);
}

TEST(RenderGlobalsTest, AxisNamesAndIndices)
{
    // "W" and lower-case "x" are unmatched names, which fall back to 0, the index of "X".
    const std::vector<std::pair<std::string, int>> cases = {{"X", 0}, {"Y", 1},  {"Z", 2},  {"-X", 3},
                                                            {"-Y", 4}, {"-Z", 5}, {"W", 0}, {"x", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(RenderGlobals::axisNameToIndex(name.c_str()), index) << name;
    for (int i = 0; i < RenderGlobals::kAxisCount; ++i)
        EXPECT_EQ(RenderGlobals::axisNameToIndex(RenderGlobals::axisIndexToName(i)), i);
    EXPECT_EQ(std::string(RenderGlobals::axisIndexToName(4)), "-Y");
    EXPECT_EQ(RenderGlobals::axisIndexToName(6), nullptr);
}

} // namespace
