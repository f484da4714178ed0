#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/framework/RecentFileList.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ui::ApplicationProfile;
using platform::ui::RecentFileList;

constexpr size_t kSuiteRecentFiles = 10;

class ApplicationProfileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
};

TEST_F(ApplicationProfileTest, KeepsStringsAndIntegersBySectionAndName)
{
    const ApplicationProfile profile("Tavolant", "kestrovaTest");
    EXPECT_EQ(profile.keyPath(), "Software\\Tavolant\\kestrovaTest");
    EXPECT_EQ(profile.getString("Paths", "Scenes"), "");
    EXPECT_EQ(profile.getString("Paths", "Scenes", "none"), "none");
    EXPECT_EQ(profile.getInt("Settings", "FirstTime", 1), 1);

    EXPECT_TRUE(profile.writeString("Paths", "Scenes", "/home/a/scenes"));
    EXPECT_TRUE(profile.writeInt("Settings", "FirstTime", 0));
    EXPECT_TRUE(profile.writeInt("Settings", "Offset", -3));

    // Another profile object over the same key reads what was written.
    const ApplicationProfile again("Tavolant", "kestrovaTest");
    EXPECT_EQ(again.getString("Paths", "Scenes"), "/home/a/scenes");
    EXPECT_EQ(again.getInt("Settings", "FirstTime", 1), 0);
    EXPECT_EQ(again.getInt("Settings", "Offset", 0), -3);
    // A value of the other kind reads as the default; another profile name
    // is another store.
    EXPECT_EQ(again.getInt("Paths", "Scenes", 7), 7);
    EXPECT_EQ(again.getString("Settings", "FirstTime", "x"), "x");
    EXPECT_EQ(ApplicationProfile("Tavolant", "other").getString("Paths", "Scenes"), "");
}

// A stored text longer than any the program writes is no setting of its
// own: a value of 50 MB once held every start.
TEST_F(ApplicationProfileTest, ATextLongerThanAnyTheProgramWritesReadsAsTheDefault)
{
    const ApplicationProfile profile("Tavolant", "kestrovaTest");
    struct Case {
        std::size_t length; // with the terminating NUL the profile writes
        bool read;
    };
    for (const Case& c : {Case{ApplicationProfile::kLargestText, true}, Case{ApplicationProfile::kLargestText + 1, false},
                          Case{50u * 1024 * 1024, false}}) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length - 1, 'x');
        ASSERT_TRUE(profile.writeString("Paths", "Long", text));
        EXPECT_EQ(c.read ? text : std::string("none"), profile.getString("Paths", "Long", "none"));
        // The other values of the store are read as ever.
        ASSERT_TRUE(profile.writeString("Paths", "Short", "kept"));
        EXPECT_EQ("kept", profile.getString("Paths", "Short"));
    }
}

TEST_F(ApplicationProfileTest, RecentFileListOfTenLivesInTheProfile)
{
    const ApplicationProfile profile("Tavolant", "kestrovaTest");
    RecentFileList list(profile.keyPath(), kSuiteRecentFiles);
    for (int i = 1; i <= 12; ++i)
        list.Add("/s/" + std::to_string(i) + ".kps");
    list.WriteList();

    RecentFileList again(profile.keyPath(), kSuiteRecentFiles);
    again.ReadList();
    ASSERT_EQ(again.GetFiles().size(), kSuiteRecentFiles);
    EXPECT_EQ(again.GetFiles().front(), "/s/12.kps");
    EXPECT_EQ(again.GetFiles().back(), "/s/3.kps");
    EXPECT_EQ(again.GetMenuText(9), "&10 3.kps");
    EXPECT_EQ(profile.getString("Recent File List", "File10"), "/s/3.kps");
    EXPECT_EQ(RecentFileList::kLastCommandId - RecentFileList::kFirstCommandId + 1, 16);
}

} // namespace
