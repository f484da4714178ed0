/*
 * Checks that readRegularFile hands back a file's bytes unchanged, and that for a folder, pipe,
 * device or missing path it returns false, names the reason and leaves the caller's buffer alone.
 */
#include "platform/os/RegularFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform::os;

TEST(RegularFile, ReadsTheWholeFile)
{
    TempDir dir;
    std::string contents(200000, 'x');
    // A leading NUL would empty the result if the bytes ever passed through a C string.
    contents[0] = '\0';
    TempDir::writeFile(dir / "a.bin", contents);
    std::string bytes, problem;
    ASSERT_TRUE(readRegularFile(dir / "a.bin", bytes, problem)) << problem;
    EXPECT_EQ(bytes, contents);
}

TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "x.tnk");
    // Nothing opens this pipe for writing, so an ordinary blocking open for reading would hang
    // here.
    ASSERT_EQ(::mkfifo((dir / "pipe.stk").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path path;
        const char* problem;
    };
    const Case cases[] = {
        {dir / "x.tnk", "it is a folder, not a file"},
        {dir / "pipe.stk", "it is a pipe, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir / "missing.tnk", "No such file or directory"},
    };
    for (const Case& c : cases) {
        std::string bytes = "kept", problem;
        EXPECT_FALSE(readRegularFile(c.path, bytes, problem)) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
        EXPECT_EQ(bytes, "kept") << c.path;
    }
}
