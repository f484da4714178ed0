/*
 * Checks the life of the log file: the constructor removes the one from an earlier run, logged
 * lines are added with CR LF ends, and a failed write is reported on standard error.
 */
#include "pathsetter/InstallLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(InstallLog, StartsAFreshFileAndEndsLinesWithCrLf)
{
    TempDir dir;
    TempDir::writeFile(dir / "install.log", "from the last run\r\n");
    InstallLog log(dir / "install.log");
    EXPECT_FALSE(std::filesystem::exists(dir / "install.log"));
    log.logLine("\n\nCalling installer");
    // The text's own line end is kept and the call adds another, which gives the blank last line.
    log.logLine("Adding a to b\nThe length of result is 1\n");
    EXPECT_EQ(TempDir::readFile(dir / "install.log"),
              "\r\n\r\nCalling installer\r\nAdding a to b\r\nThe length of result is 1\r\n\r\n");
}

TEST(InstallLog, ALogThatCannotBeWrittenIsReportedOnStandardError)
{
    TempDir dir;
    InstallLog log(dir / "no-such-folder" / "install.log");
    testing::internal::CaptureStderr();
    log.logLine("one");
    log.logLine("two");
    const std::string reported = testing::internal::GetCapturedStderr();
    // Two lines failed but there is one report.
    EXPECT_EQ(reported, "pathsetter: cannot write the log " + (dir / "no-such-folder" / "install.log").string()
                            + ": No such file or directory\n");
}
