#include "platform/os/FileReplace.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::os::replaceFileContents;

namespace {

std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(FileReplace, ASaveKilledMidWayLeavesATemporaryThatTheNextSaveRemoves)
{
    TempDir dir;
    const auto file = dir / "project.tnk";
    TempDir::writeFile(file, "old contents");
    // Neighbours that must stay: another file's temporary, and one of a
    // process that still runs (pid 1 always does).
    TempDir::writeFile(dir / ".other.tnk.tmp-999999-0", "");
    TempDir::writeFile(dir / ".project.tnk.tmp-1-0", "");
    TempDir::writeFile(dir / ".project.tnk.tmp-notapid", "");

    // A file-size limit with its signal's default action kills the saving
    // child in the middle of writing.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4, 4};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        replaceFileContents(file, std::string(1000, 'x'), error);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(TempDir::readFile(file), "old contents");
    // The child's temporary carries its pid and the per-process save count,
    // which depends on how many saves ran before in this test program.
    const std::string leftPrefix = ".project.tnk.tmp-" + std::to_string(child) + "-";
    const auto names = Names(dir.path());
    ASSERT_EQ(std::count_if(names.begin(), names.end(),
                            [&](const std::string& name) { return name.rfind(leftPrefix, 0) == 0; }),
              1);

    std::string error;
    ASSERT_TRUE(replaceFileContents(file, "new contents", error)) << error;
    EXPECT_EQ(TempDir::readFile(file), "new contents");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"project.tnk", ".other.tnk.tmp-999999-0", ".project.tnk.tmp-1-0",
                                                         ".project.tnk.tmp-notapid"}));
}
