/*
 * Checks saving in a folder that takes no new files, where the contents can only be written over
 * the old ones. Root is not held back by permission bits, which is why the cases need a process
 * without it. Each case prepares its files while the folder is still writable, takes the
 * permissions away, saves, gathers the results, cleans up and only then checks them.
 */
#include "platform/os/FileReplace.h"

#include "tests/support/EndChildProcess.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::os;

namespace {

// Each case runs in a child that gives up root first (as nobody) and exits
// with 0 when every check held, otherwise with the failed check's line.
[[noreturn]] void runUnprivileged(const std::function<void(const std::filesystem::path& folder)>& body)
{
    body(testsupport::enterUnprivilegedChild("kestrova-readonly"));
    ::testsupport::endChildProcess(0);
}

std::string contentsOf(const std::filesystem::path& file)
{
    return TempDir::readFile(file);
}

// Removing a file needs write permission on its folder, so that is given back first. The error
// code keeps a failed removal from throwing.
void cleanUp(const std::filesystem::path& folder)
{
    ::chmod(folder.c_str(), 0700);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

TEST(FileReplaceReadOnlyFolder, WritesAWritableFileInPlace)
{
    EXPECT_EXIT(runUnprivileged([](const std::filesystem::path& folder) {
        const std::filesystem::path file = folder / "drawing.pmr";
        TempDir::writeFile(file, "old contents");
        ::chmod(file.c_str(), 0640);
        ::chmod(folder.c_str(), 0555);
        std::string error;
        const bool saved = replaceFileContents(file, "the new, longer contents", error);
        const std::string now = contentsOf(file);
        struct stat info {};
        ::stat(file.c_str(), &info);
        // Comes before the checks, because a failed one ends the child at once and would leave the
        // folder behind.
        cleanUp(folder);
        CHILD_CHECK(saved);
        CHILD_CHECK(now == "the new, longer contents");
        // The mask drops the file type bits and leaves the permissions, which must be the ones set
        // before the save.
        CHILD_CHECK((info.st_mode & 07777) == 0640);
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST(FileReplaceReadOnlyFolder, AFailedWriteInPlacePutsTheOldBytesBackAndSaysWhy)
{
    EXPECT_EXIT(runUnprivileged([](const std::filesystem::path& folder) {
        const std::filesystem::path file = folder / "drawing.pmr";
        TempDir::writeFile(file, "old contents");
        ::chmod(folder.c_str(), 0555);
        std::string error;
        // Starts as true so that only the call itself can turn it to false.
        bool saved = true;
        {
            // The old contents are 12 bytes and the new ones 100. A write may put down 16 bytes
            // before it fails, so putting the old ones back also means cutting the file to 12
            // again. The limit ends with this block.
            FileSizeLimit limit(16); // the new bytes do not fit, the old ones do
            saved = replaceFileContents(file, std::string(100, 'n'), error);
        }
        const std::string now = contentsOf(file);
        cleanUp(folder);
        CHILD_CHECK(!saved);
        CHILD_CHECK(now == "old contents");
        CHILD_CHECK(error == file.string() + ": File too large");
    }),
                ::testing::ExitedWithCode(0), "");
}

TEST(FileReplaceReadOnlyFolder, AFileThatCannotBeWrittenEitherBlamesTheFolder)
{
    EXPECT_EXIT(runUnprivileged([](const std::filesystem::path& folder) {
        const std::filesystem::path file = folder / "drawing.pmr";
        TempDir::writeFile(file, "old contents");
        ::chmod(file.c_str(), 0444);
        ::chmod(folder.c_str(), 0555);
        std::string error;
        const bool saved = replaceFileContents(file, "new", error);
        // This call reuses error, so the text checked below is the one for the file that does not
        // exist yet.
        const bool created = replaceFileContents(folder / "new.pmr", "new", error);
        const std::string now = contentsOf(file);
        cleanUp(folder);
        CHILD_CHECK(!saved);
        CHILD_CHECK(!created);
        CHILD_CHECK(now == "old contents");
        CHILD_CHECK(error == (folder / "new.pmr").string() + ": cannot create a file in its folder " + folder.string()
                                 + " (Permission denied)");
    }),
                ::testing::ExitedWithCode(0), "");
}
