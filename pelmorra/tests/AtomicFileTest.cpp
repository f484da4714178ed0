#include "pelmorra/AtomicFile.h"
#include "pelmorra/DocumentError.h"

#include "pelmorra/tests/FrameTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using frametest::fileCount;

void writeText(const fs::path& file, const std::string& text)
{
    AtomicFile out(file);
    const auto bytes = frametest::bytesOf(text);
    out.write(bytes);
    out.commit();
}

TEST(AtomicFileTest, ReplacesTheFileOnlyOnCommit)
{
    TempDir dir;
    TempDir::writeFile(dir / "a.txt", "old");
    {
        AtomicFile out(dir / "a.txt");
        const auto bytes = frametest::bytesOf("new");
        out.write(bytes);
        EXPECT_EQ(TempDir::readFile(dir / "a.txt"), "old");
    } // never committed
    EXPECT_EQ(TempDir::readFile(dir / "a.txt"), "old");
    EXPECT_EQ(fileCount(dir.path()), 1u);

    writeText(dir / "a.txt", "new");
    EXPECT_EQ(TempDir::readFile(dir / "a.txt"), "new");
    EXPECT_EQ(fileCount(dir.path()), 1u);
}

TEST(AtomicFileTest, WritesLargeFilesWhole)
{
    TempDir dir;
    std::string big(300000, 'x');
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    AtomicFile out(dir / "big.bin");
    const auto bytes = frametest::bytesOf(big);
    out.write(std::span(bytes).first(10));
    out.write(std::span(bytes).subspan(10, 100000));
    out.write(std::span(bytes).subspan(100010));
    out.commit();
    EXPECT_EQ(TempDir::readFile(dir / "big.bin"), big);
}

TEST(AtomicFileTest, KeepsPermissionsAndLinks)
{
    TempDir dir;
    TempDir::writeFile(dir / "real.txt", "old");
    fs::permissions(dir / "real.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.txt", dir / "link.txt");

    writeText(dir / "link.txt", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(TempDir::readFile(dir / "real.txt"), "new");
    EXPECT_EQ(fs::status(dir / "real.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFileTest, ReportsFailuresNamingTheFile)
{
    TempDir dir;
    fs::create_directory(dir / "folder");
    try {
        writeText(dir / "folder", "x");
        ADD_FAILURE() << "wrote over a folder";
    } catch (const DocumentError& e) {
        EXPECT_NE(std::string(e.what()).find((dir / "folder").string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(writeText(dir / "missing" / "a.txt", "x"), DocumentError);
    EXPECT_EQ(fileCount(dir.path()), 1u);

    AtomicFile once(dir / "once.txt");
    once.commit();
    EXPECT_THROW(once.commit(), DocumentError);
    EXPECT_TRUE(fs::exists(dir / "once.txt"));
}

} // namespace
