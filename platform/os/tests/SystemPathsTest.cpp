/*
 * Checks that mapWindowsPath turns backslashes into slashes and puts the folder from
 * KESTROVA_SYSTEM_DRIVE in place of the c: drive, whose letter may have either case.
 */
#include "platform/os/SystemPaths.h"

#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

using platform::os::mapWindowsPath;

TEST(SystemPaths, DriveRootFollowsSystemDriveSetting)
{
    ScopedEnv drive("KESTROVA_SYSTEM_DRIVE", "/tmp/fake-c");
    EXPECT_EQ(mapWindowsPath("c:\\autoexec.bat"), "/tmp/fake-c/autoexec.bat");
    EXPECT_EQ(mapWindowsPath("C:\\Program Files\\kestrova\\x.txt"), "/tmp/fake-c/Program Files/kestrova/x.txt");
    // The bare drive root gives the folder itself, with no slash at the end.
    EXPECT_EQ(mapWindowsPath("c:\\"), "/tmp/fake-c");
}

TEST(SystemPaths, DefaultSystemDriveIsRoot)
{
    ScopedEnv drive("KESTROVA_SYSTEM_DRIVE", std::nullopt);
    EXPECT_EQ(mapWindowsPath("c:\\autoexec.bat"), "/autoexec.bat");
}

TEST(SystemPaths, PathsWithoutDriveOnlyChangeSeparators)
{
    EXPECT_EQ(mapWindowsPath("data\\schema\\a.xml"), "data/schema/a.xml");
    EXPECT_EQ(mapWindowsPath("/already/posix"), "/already/posix");
}

TEST(SystemPaths, ProgramFolderHoldsTheTestExecutable)
{
    // Tied to the executable's name: renaming the test target breaks this check.
    EXPECT_TRUE(std::filesystem::exists(platform::os::programFolder() / "platform_os_tests"));
}
