/*
 * Checks the fixed list of colour items: its length, its two ends, that no shown name occurs
 * twice, and that each item names a material the default material list knows.
 */
#include "app/dialogs/display/DisplayColourItems.h"

#include "render/materials/MaterialList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(DisplayColourItemsTest, FiftySevenItemsInOrderEachEditingABuiltInMaterial)
{
    const auto& items = DisplayColourItems::all();
    ASSERT_EQ(57u, items.size());
    EXPECT_STREQ("Character: Collision Objects", items.front().shown);
    EXPECT_STREQ("collision", items.front().material);
    EXPECT_STREQ("Viewport: Simulating", items.back().shown);
    EXPECT_STREQ("activeView", items.back().material);

    MaterialList materials;
    // The defaults must be loaded first, since the loop looks the names up among them.
    materials.setDefaults();
    std::set<std::string> shown;
    for (const DisplayColourItem& item : items) {
        // The insert reports false for a name already in the set, which is how a duplicate is
        // caught.
        EXPECT_TRUE(shown.insert(item.shown).second) << item.shown;
        // A missing name would edit the "default" material instead.
        EXPECT_NE(&materials.getMaterial("default"), &materials.getMaterial(item.material)) << item.material;
    }
}
