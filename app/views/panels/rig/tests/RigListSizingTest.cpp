/*
 * Checks the widths computed for list boxes with one or two columns, using a fixed character width
 * so that the expected pixels can be worked out by hand.
 */
#include "app/views/panels/rig/RigListSizing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ten pixels per character, tabs included.
int rigSizingWidth(const std::string& text)
{
    return static_cast<int>(text.size()) * 10;
}

TEST(RigListSizingTest, OneColumnIsTheWidestRow)
{
    EXPECT_EQ(RigListSizing::oneColumnExtent({"ab", "abcd", "a"}, rigSizingWidth), 40);
    EXPECT_EQ(RigListSizing::oneColumnExtent({}, rigSizingWidth), 0);
}

TEST(RigListSizingTest, TwoColumnsAddTheWidestPartsAndSetATabStop)
{
    // Rows split at their first tab only: "Hip\tPelvis\tThigh" leaves twelve characters on the
    // right, its second tab counted.
    const auto sizing = RigListSizing::twoColumns({"Rig Node\tMass Object", "Hip\tPelvis\tThigh", "Knee\t "},
                                                  rigSizingWidth);
    // "Rig Node" is 80 wide, "Pelvis\tThigh" 120.
    EXPECT_EQ(sizing.extent, 80 + 120 + RigListSizing::kColumnGap);
    EXPECT_EQ(sizing.tabStop, 72);
}

} // namespace
