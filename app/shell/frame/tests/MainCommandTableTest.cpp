#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/views/CommandIds.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

std::vector<const MainCommandRow*> commandTableRows()
{
    std::vector<const MainCommandRow*> all;
    for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
        for (const MainCommandRow& row : *list)
            all.push_back(&row);
    return all;
}

TEST(MainCommandTableTest, EachCommandIdHasOneRow)
{
    std::map<int, int> rowsOfId;
    for (const MainCommandRow* row : commandTableRows()) {
        ASSERT_LE(row->first, row->last);
        for (int id = row->first; id <= row->last; ++id)
            ++rowsOfId[id];
    }
    for (const auto& [id, count] : rowsOfId)
        EXPECT_EQ(count, 1) << "command " << id;
}

// The names at their places are checked against the installed profiles file
// by KeyMappingFileTest, which compares it with what the program writes.
TEST(MainCommandTableTest, AsManyRowsHaveKeysAsProfilesHavePlaces)
{
    std::size_t keyed = 0;
    for (const MainCommandRow* row : commandTableRows())
        if (row->key.name)
            ++keyed;
    EXPECT_EQ(keyed, kKeyCommandCount);
}

TEST(MainCommandTableTest, AMenuLabelComesFromTheRowAndTheCharacterBarMayHaveItsOwn)
{
    using namespace CommandIds;
    EXPECT_STREQ(MainCommandMap::menuLabel(kImport, false), "&Import...");
    EXPECT_STREQ(MainCommandMap::menuLabel(kImport, true), "&Import...");
    EXPECT_STREQ(MainCommandMap::menuLabel(kExit, false), "Exi&t");
    EXPECT_STREQ(MainCommandMap::menuLabel(kExit, true), "E&xit");
    EXPECT_THROW(MainCommandMap::menuLabel(kStressTestTimeRuler, false), std::logic_error);
    EXPECT_TRUE(MainCommandMap::isApplicationCommand(kFirstRecentFile + 3));
    EXPECT_FALSE(MainCommandMap::isApplicationCommand(kSaveScene));
}

} // namespace
