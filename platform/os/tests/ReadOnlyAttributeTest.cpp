/*
 * Checks that setReadOnly and isReadOnly go by the owner's write permission alone, comparing the
 * exact permission bits of a temporary file after each switch. For a missing file there is no
 * answer, and the system's reason is in the problem text.
 */
#include "platform/os/ReadOnlyAttribute.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::os;

TEST(ReadOnlyAttribute, SwitchesOnlyTheOwnersWritePermission)
{
    TempDir dir;
    const std::filesystem::path file = dir / "take.fbx";
    TempDir::writeFile(file, "x");
    namespace fs = std::filesystem;
    // With these bits the file goes from 0624 to 0424 and back: group write stays on even while
    // the file counts as read-only.
    const fs::perms others = fs::perms::group_write | fs::perms::others_read | fs::perms::owner_read;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | others, fs::perm_options::replace);

    std::string problem;
    EXPECT_EQ(std::optional<bool>(false), isReadOnly(file, problem));
    ASSERT_TRUE(setReadOnly(file, true, problem)) << problem;
    EXPECT_EQ(std::optional<bool>(true), isReadOnly(file, problem));
    EXPECT_EQ(others, fs::status(file).permissions());
    ASSERT_TRUE(setReadOnly(file, false, problem)) << problem;
    EXPECT_EQ(std::optional<bool>(false), isReadOnly(file, problem));
    EXPECT_EQ(others | fs::perms::owner_write, fs::status(file).permissions());
}

TEST(ReadOnlyAttribute, AMissingFileGivesTheReason)
{
    TempDir dir;
    std::string problem;
    EXPECT_EQ(std::nullopt, isReadOnly(dir / "missing.fbx", problem));
    EXPECT_EQ("No such file or directory", problem);
    // Emptied so that the next check cannot pass on the text of the first call.
    problem.clear();
    EXPECT_FALSE(setReadOnly(dir / "missing.fbx", true, problem));
    EXPECT_EQ("No such file or directory", problem);
}
