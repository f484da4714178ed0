/*
 * Checks the process-wide log by its output: where its file lies, how a line is stamped, when an
 * old file is replaced or set aside, and what happens on failure or concurrent writes. After the
 * first test, a LogFile points the shared log into a temporary folder, and what was written is
 * read back as text. LogFile is declared after its TempDir, so it is destroyed first and the log
 * leaves the folder while dir is still alive.
 */
#include "base/core/util/Log.h"
#include "base/core/util/tests/LogFile.h"

#include "platform/os/SystemPaths.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// std::getline drops the newline and also yields a last line that lacks one, so a missing final
// newline cannot be seen in the result.
std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    std::istringstream in(TempDir::readFile(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// True when line is "MM/DD/YY HH:MM:SS: " followed by message.
bool isStampedLine(const std::string& line, const std::string& message)
{
    // A '0' stands for any digit and the other characters must match exactly. The stamp is 19
    // characters long.
    const std::string shape = "00/00/00 00:00:00: ";
    // The length is compared first: on a line shorter than the stamp, substr would throw and the
    // loop below would read past the end.
    if (line.size() != shape.size() + message.size() || line.substr(shape.size()) != message)
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        // std::isdigit is undefined for negative values, which a plain char may hold.
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == '0' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}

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
    EXPECT_TRUE(isStampedLine(lines[0], "Created log file")) << lines[0];
    EXPECT_TRUE(isStampedLine(lines[1], "second: with colon")) << lines[1];
    // A one-digit month makes the line one character too short, which shows that the helper can
    // also refuse.
    EXPECT_FALSE(isStampedLine("1/02/03 10:11:12: Created log file", "Created log file"));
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
    // Appending to the old file would have given four lines.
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

TEST(Log, TheFirstWriteOfARunKeepsTheLastRunsFileOnceBesideIt)
{
    TempDir dir;
    const std::filesystem::path file = dir / "kestrovaLog.txt";
    const std::filesystem::path previous = dir / "kestrovaLog.1.txt";
    EXPECT_EQ(previous, Log::previousRunFile(file));
    TempDir::writeFile(file, "last run, line 1\nlast run, line 2\n");
    LogFile use(file);
    Log::getInstance().write("Start of run");
    // The earlier content must move over byte for byte, without a stamp.
    EXPECT_EQ("last run, line 1\nlast run, line 2\n", TempDir::readFile(previous));

    // The program's start-up points the log at the file its first line
    // started: that file is this run's, and the last run's stays aside.
    Log::getInstance().setFileName(file);
    Log::getInstance().write("Created log file");
    // Setting the file aside a second time would have left the "Start of run" line here.
    EXPECT_EQ("last run, line 1\nlast run, line 2\n", TempDir::readFile(previous));
    const auto lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(isStampedLine(lines[0], "Created log file")) << lines[0];
}

TEST(Log, AnUnwritableFileLosesTheLineQuietly)
{
    TempDir dir;
    LogFile use(dir / "no-such-folder" / "kestrovaLog.txt");
    EXPECT_NO_THROW(Log::getInstance().write("lost"));
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

TEST(Log, LinesOfConcurrentWritersStayWhole)
{
    TempDir dir;
    LogFile use(dir / "kestrovaLog.txt");
    // Keep this at ten or below, as the check further down reads the writer's number from a single
    // digit.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            // t is captured by copy, since the outer loop goes on changing its own t while this
            // thread runs.
            for (int i = 0; i < kPerThread; ++i)
                Log::getInstance().write("writer " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& writer : writers)
        writer.join();
    const auto lines = linesOf(dir / "kestrovaLog.txt");
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kPerThread));
    // next[t] is the line number expected next from writer t, so a lost, repeated or swapped line
    // shows up as a mismatch.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        // Each writer's lines arrive whole and in its own order.
        const auto at = line.find(": writer ");
        ASSERT_NE(at, std::string::npos) << line;
        // ": writer " is nine characters long, so the digit follows at offset 9.
        const int t = line[at + 9] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_TRUE(isStampedLine(line, "writer " + std::to_string(t) + " line " + std::to_string(next[t]))) << line;
        ++next[t];
    }
}
