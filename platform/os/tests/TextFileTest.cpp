/*
 * Checks reading, appending and replacing text files that keep CR LF line ends on disk while
 * callers write plain LF. Each call returns a TextFileStatus and, on failure, fills an error text
 * that names the file. replaceText and appendTextWhole must be all or nothing: when the write
 * fails, the old bytes stay and no helper file is left in the folder. The tests compare raw bytes
 * through TempDir, so line-end changes cannot hide.
 */
#include "platform/os/TextFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::os;

namespace {

// Reads the file and records a test failure if that does not succeed; the caller still gets
// whatever lines were filled in.
std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::string error;
    EXPECT_EQ(readTextLines(file, lines, error), TextFileStatus::Ok) << error;
    return lines;
}

} // namespace

TEST(TextFile, AppendWritesCrLfLineEndsAndCreatesTheFile)
{
    TempDir dir;
    std::string error;
    ASSERT_EQ(appendText(dir / "log.txt", "\n\nfirst\n", error), TextFileStatus::Ok) << error;
    ASSERT_EQ(appendText(dir / "log.txt", "second\nthird\n", error), TextFileStatus::Ok) << error;
    // Every LF gains a CR, empty lines included, and the second call continues after the first
    // one's bytes.
    EXPECT_EQ(TempDir::readFile(dir / "log.txt"), "\r\n\r\nfirst\r\nsecond\r\nthird\r\n");
}

TEST(TextFile, AppendToAnUnwritablePlaceNamesTheFile)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(appendText(dir / "missing-folder" / "log.txt", "x\n", error), TextFileStatus::Failed);
    EXPECT_NE(error.find("missing-folder/log.txt"), std::string::npos) << error;
}

TEST(TextFile, ReadSplitsLinesLikeTextModeDid)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\nc\n", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"x\ry\r\n", {"x\ry"}}, // a lone CR belongs to the line
    };
    TempDir dir;
    // A line end closes a line and does not open another: "a\r\n" is one line, "a\r\n\r\n" is two
    // with the last one empty, and an empty file has none. The last line counts even without an
    // end.
    for (const Case& c : cases) {
        TempDir::writeFile(dir / "f.bat", c.bytes);
        EXPECT_EQ(linesOf(dir / "f.bat"), c.lines) << "bytes: " << c.bytes;
    }
}

TEST(TextFile, ReadTellsAMissingFileFromAnUnreadableOne)
{
    TempDir dir;
    // Old content shows that a failed read clears the list instead of leaving it to be taken for
    // the file's lines.
    std::vector<std::string> lines{"stale"};
    std::string error;
    EXPECT_EQ(readTextLines(dir / "none.bat", lines, error), TextFileStatus::Missing);
    EXPECT_TRUE(lines.empty());
    // A folder exists but cannot be read as text, even by root, whom file permissions would not
    // stop.
    EXPECT_EQ(readTextLines(dir.path(), lines, error), TextFileStatus::Failed);
    EXPECT_NE(error.find(dir.path().string()), std::string::npos) << error;
}

TEST(TextFile, ReplaceWritesCrLfAndKeepsPermissions)
{
    TempDir dir;
    const auto file = dir / "autoexec.bat";
    TempDir::writeFile(file, "old\r\n");
    // Differs from the 0644 a new file gets under the common umask of 022, so a replacement that
    // forgot to carry the mode over would show.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::string error;
    ASSERT_EQ(replaceText(file, "one\ntwo\n", error), TextFileStatus::Ok) << error;
    EXPECT_EQ(TempDir::readFile(file), "one\r\ntwo\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The wider mask also covers the set-user, set-group and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(TextFile, ReplaceFollowsASymbolicLink)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    TempDir::writeFile(dir / "real" / "autoexec.bat", "old\r\n");
    // The target is relative to the folder holding the link, not to the working directory.
    // Replacing must change the file behind the link and keep the link.
    std::filesystem::create_symlink("real/autoexec.bat", dir / "autoexec.bat");
    std::string error;
    ASSERT_EQ(replaceText(dir / "autoexec.bat", "new\n", error), TextFileStatus::Ok) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "autoexec.bat"));
    EXPECT_EQ(TempDir::readFile(dir / "real" / "autoexec.bat"), "new\r\n");
}

TEST(TextFile, FailedReplaceLeavesTheOldFileWhole)
{
    TempDir dir;
    const auto file = dir / "autoexec.bat";
    const std::string old = "keep me, all of me\r\n";
    TempDir::writeFile(file, old);
    std::string error;
    {
        // A file size limit makes the write fail for any user, root included.
        FileSizeLimit limit(8);
        // The text has 31 characters, well past the limit of 8, so it cannot be written in full.
        EXPECT_EQ(replaceText(file, "a much longer replacement text\n", error), TextFileStatus::Failed);
    }
    EXPECT_NE(error.find("autoexec.bat"), std::string::npos) << error;
    EXPECT_EQ(TempDir::readFile(file), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(TextFile, WholeAppendKeepsTheOldBytesAndFailsWithoutAPartialText)
{
    TempDir dir;
    const auto file = dir / "autoexec.bat";
    std::string error;
    ASSERT_EQ(appendTextWhole(file, "first\n", error), TextFileStatus::Ok) << error;
    // Puts in a line end without CR, to show that appending converts only the new text and not
    // what is already there.
    TempDir::writeFile(file, TempDir::readFile(file) + "bare LF\n");
    ASSERT_EQ(appendTextWhole(file, "second", error), TextFileStatus::Ok) << error;
    EXPECT_EQ(TempDir::readFile(file), "first\r\nbare LF\nsecond");
    {
        FileSizeLimit limit(30);
        // The file holds 21 bytes and the new text adds 31 with its CR, 52 in all. A plain append
        // could still write 9 bytes before reaching 30, and this is the partial text that must not
        // remain.
        EXPECT_EQ(appendTextWhole(file, "\na line that crosses the limit", error), TextFileStatus::Failed);
    }
    EXPECT_NE(error.find("autoexec.bat"), std::string::npos) << error;
    EXPECT_EQ(TempDir::readFile(file), "first\r\nbare LF\nsecond");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    std::filesystem::create_directory(dir / "folder");
    // A target that exists but is a folder is a failure too.
    EXPECT_EQ(appendTextWhole(dir / "folder", "x", error), TextFileStatus::Failed);
}

TEST(TextFile, ReplaceByRootKeepsTheOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to someone else";
    TempDir dir;
    const auto file = dir / "autoexec.bat";
    TempDir::writeFile(file, "old\r\n");
    // The two ids differ, so swapping owner and group would be noticed.
    ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
    std::string error;
    ASSERT_EQ(replaceText(file, "new\n", error), TextFileStatus::Ok) << error;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
}
