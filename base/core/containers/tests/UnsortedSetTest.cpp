/*
 * Checks that a set built with a repeated value keeps first occurrences in order, and that this
 * order survives erasing and counts in comparison.
 */
#include "base/core/containers/UnsortedSet.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UnsortedSet, KeepsInsertionOrderAndRefusesRepeats)
{
    UnsortedSet<int> set{3, 1, 3, 2};
    EXPECT_EQ((std::vector<int>{3, 1, 2}), std::vector<int>(set.begin(), set.end()));
    EXPECT_FALSE(set.insert(1));
    EXPECT_TRUE(set.insert(0));
    EXPECT_EQ(4u, set.size());
    // The 0 went in after 3, 1 and 2, so it sits at index 3.
    EXPECT_EQ(0, set[3]);
    EXPECT_TRUE(set.contains(2));

    EXPECT_TRUE(set.erase(1));
    EXPECT_FALSE(set.erase(1));
    EXPECT_EQ((std::vector<int>{3, 2, 0}), std::vector<int>(set.begin(), set.end()));

    // Order matters for equality: the first element leads a selection.
    EXPECT_EQ((UnsortedSet<int>{3, 2, 0}), set);
    EXPECT_NE((UnsortedSet<int>{0, 2, 3}), set);
    set.clear();
    EXPECT_TRUE(set.empty());
}
