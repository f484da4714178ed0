/*
 * Checks that createUniqueFile makes a new empty file in the given folder, with the given prefix
 * and extension, and returns an empty path when the folder is missing.
 */
#include "platform/os/TempFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::os::createUniqueFile;

TEST(TempFile, EachCallMakesAFreshPrivateEmptyFile)
{
    TempDir dir;
    const auto first = createUniqueFile(dir.path(), "KPS", ".tmp");
    const auto second = createUniqueFile(dir.path(), "KPS", ".tmp");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const auto& file : {first, second}) {
        EXPECT_EQ(file.parent_path(), dir.path());
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(file.filename().string().rfind("KPS", 0), 0u) << file;
        EXPECT_EQ(file.extension(), ".tmp");
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        // Readable and writable by the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST(TempFile, NoFolderNoFile)
{
    TempDir dir;
    EXPECT_TRUE(createUniqueFile(dir / "missing", "KPS", "").empty());
}
