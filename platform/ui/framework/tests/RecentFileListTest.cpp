/*
 * Checks the order, limit and menu texts of the list in memory, then its way through the store
 * into a new object. The fixture points the configuration at a temporary directory, so the first
 * read finds an empty store.
 */
#include "platform/ui/framework/RecentFileList.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ui::RecentFileList;
using Paths = std::vector<std::filesystem::path>;

class RecentFileListTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
};

TEST_F(RecentFileListTest, KeepsFourNewestFirstWithoutDuplicates)
{
    RecentFileList list("Software\\Test\\pelmorra", 4);
    list.ReadList();
    EXPECT_TRUE(list.GetFiles().empty());
    // Five adds leave 5, 4, 3, 2, with 1 dropped at the limit of four. Adding 3 again moves it to
    // the top: 3, 5, 4, 2.
    for (const char* name : {"/a/1.pmr", "/a/2.pmr", "/a/3.pmr", "/a/4.pmr", "/a/5.pmr", "/a/3.pmr"})
        list.Add(name);
    EXPECT_EQ(list.GetFiles(), (Paths{"/a/3.pmr", "/a/5.pmr", "/a/4.pmr", "/a/2.pmr"}));
    EXPECT_EQ(list.GetMenuText(1), "&2 5.pmr");
    // Index 4 is one past the last of the four entries and gives an empty text.
    EXPECT_EQ(list.GetMenuText(4), "");
    list.Remove(0);
    EXPECT_EQ(list.GetFiles(), (Paths{"/a/5.pmr", "/a/4.pmr", "/a/2.pmr"}));
}

TEST_F(RecentFileListTest, SurvivesInTheProfileStore)
{
    {
        RecentFileList list("Software\\Test\\pelmorra", 4);
        list.Add("/x/one.pmr");
        list.Add("/x/two.pmr");
        list.WriteList();
    }
    RecentFileList again("Software\\Test\\pelmorra", 4);
    again.ReadList();
    EXPECT_EQ(again.GetFiles(), (Paths{"/x/two.pmr", "/x/one.pmr"}));
    // A list that shrank leaves no stale entries behind.
    again.Remove(0);
    // Writes one.pmr as File1 and empty texts as File2 to File4, which replaces the one.pmr stored
    // earlier as File2.
    again.WriteList();
    RecentFileList third("Software\\Test\\pelmorra", 4);
    third.ReadList();
    EXPECT_EQ(third.GetFiles(), (Paths{"/x/one.pmr"}));
}

} // namespace
