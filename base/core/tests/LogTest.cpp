/*
 * Tests the process-wide log through real files: its default place, the form of a line, the fresh
 * start on the first write, a path that cannot be opened and writers on several threads. The log
 * is a single shared object, so the tests that write redirect it with LogFile into their own
 * TempDir. They then read the file back and compare whole lines.
 */
#include "base/core/Log.h"

#include "platform/os/SystemPaths.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::istringstream in(TempDir::readFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Points the log at a file for one test and back afterwards.
class LogFile {
public:
    // The old path is saved in the initialiser list, before the body replaces it. Declare a
    // LogFile after its TempDir: locals are destroyed in reverse order, so the log is pointed back
    // before the folder object goes.
    explicit LogFile(const std::filesystem::path& file) : m_previous(Log::getInstance().getFileName())
    {
        Log::getInstance().setFileName(file);
    }
    ~LogFile() { Log::getInstance().setFileName(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST(Log, LivesInTheProgramFolderWhenItIsWritable)
{
    EXPECT_EQ(Log::getInstance().getFileName(), platform::os::programFolder() / "kestrovaLog.txt");
}

TEST(Log, LinesHoldDateBlankTimeColonAndTheMessage)
{
    TempDir dir;
    LogFile use(dir / "kestrovaLog.txt");
    Log::getInstance().write("Created log file");
    Log::getInstance().write(std::string("second: with colon"));
    const auto lines = linesOf(dir / "kestrovaLog.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d: Created log file)"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d: second: with colon)"))) << lines[1];
    // std::getline drops the line end and gives the same lines without a final one, so the raw
    // text is checked here.
    EXPECT_EQ(TempDir::readFile(dir / "kestrovaLog.txt").back(), '\n');
}

TEST(Log, TheFirstWriteOfARunReplacesTheOldFile)
{
    TempDir dir;
    TempDir::writeFile(dir / "kestrovaLog.txt", "last run, line 1\nlast run, line 2\n");
    LogFile use(dir / "kestrovaLog.txt");
    Log::getInstance().write("one");
    Log::getInstance().write("two");
    auto lines = linesOf(dir / "kestrovaLog.txt");
    // Exactly two lines show both halves of the rule: the first write dropped the old text, and
    // the second was appended.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(": one"), std::string::npos);
    EXPECT_NE(lines[1].find(": two"), std::string::npos);

    // Pointing the log at its file again starts it anew.
    Log::getInstance().setFileName(dir / "kestrovaLog.txt");
    Log::getInstance().write("three");
    lines = linesOf(dir / "kestrovaLog.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(": three"), std::string::npos);
}

TEST(Log, AnUnwritableFileLosesTheLineQuietly)
{
    TempDir dir;
    LogFile use(dir / "no-such-folder" / "kestrovaLog.txt");
    EXPECT_NO_THROW(Log::getInstance().write("lost"));
    // The failed write must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST(Log, LinesOfConcurrentWritersStayWhole)
{
    TempDir dir;
    LogFile use(dir / "kestrovaLog.txt");
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::thread> writers;
    // Each writer copies t, since the loop goes on changing it while the threads run.
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                Log::getInstance().write("writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& writer : writers)
        writer.join();
    const auto lines = linesOf(dir / "kestrovaLog.txt");
    // 4 writers of 50 lines make 200; a lost or split line changes the count.
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    const std::regex whole(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d: writer \d line \d+)");
    // regex_match must cover the whole line, so two messages run together fail even if each is
    // complete.
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line, whole)) << line;
}
