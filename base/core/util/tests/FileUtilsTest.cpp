/*
 * Checks the file helpers against real files in temporary folders. Failures of reading and writing
 * are compared by the text of the IOException, which names the file. The write tests also count
 * folder entries, so a leftover temporary file shows up, and check that a failed write leaves the
 * old content whole. The test for a read-only folder runs its write in a child process without
 * root rights, because permissions do not stop root.
 */
#include "base/core/util/FileUtils.h"

#include "base/core/errors/IOException.h"
#include "base/core/util/Log.h"
#include "base/core/util/tests/LogFile.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Only IOException counts; anything else thrown escapes to the test.
std::string messageOf(const std::function<void()>& action)
{
    return testsupport::messageOf<IOException>(action);
}

// Counts direct children only, hidden ones included; the content of subfolders is not counted.
size_t entriesIn(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Runs action in a child process, as an unprivileged user when this process
// is root (root may write into read-only folders); returns its exit code.
int exitCodeAsUnprivilegedUser(const std::function<int()>& action)
{
    const pid_t child = ::fork();
    // The child leaves through _exit, so it neither returns into the test runner nor flushes
    // output buffers copied from the parent.
    if (child == 0) {
        // 100 marks a failed change of user, apart from the 0 and 1 that the action below returns.
        if (!testsupport::dropRootForNobody())
            ::_exit(100);
        ::_exit(action());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as -1, which no expected code
    // matches.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(FileUtils, ReadTakesTheBytesUnchanged)
{
    TempDir dir;
    // The length is given because the literal contains a zero byte, where a plain conversion would
    // stop: 10 + 9 + 1 + 6 + 1 = 27.
    const std::string bytes("line one\r\nline two\n\0binary\xff", 27);
    TempDir::writeFile(dir / "a.kps", bytes);
    // The old content shows that reading replaces the string and does not append, also for an
    // empty file.
    std::string text = "stale";
    readTextFile((dir / "a.kps").string(), text);
    EXPECT_EQ(text, bytes);
    TempDir::writeFile(dir / "empty.kps", "");
    readTextFile((dir / "empty.kps").string(), text);
    EXPECT_EQ(text, "");
}

// A file that ends inside a line gives that line's number; one that ends
// with a line feed, an empty one and a missing one give none.
TEST(FileUtils, TheLastLineWithoutALineFeedIsNumbered)
{
    TempDir dir;
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"one\ntwo\nthr", 3}, {"one", 1}, {"one\r\ntwo\r", 2}, {"one\ntwo\n", 0}, {"\n", 0}, {"", 0},
    };
    const std::string path = (dir / "text.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir::writeFile(path, c.text);
        EXPECT_EQ(c.line, unendedLastLine(path));
    }
    EXPECT_EQ(0, unendedLastLine((dir / "missing.txt").string()));
}

TEST(FileUtils, ReadFailuresNameTheFile)
{
    TempDir dir;
    const std::string missing = (dir / "missing.kps").string();
    std::string text = "kept";
    EXPECT_EQ(messageOf([&] { readTextFile(missing, text); }), "ERROR: Could not open file: " + missing + " for reading.");
    EXPECT_EQ(text, "kept");
    // A folder fails with the same words as a missing file, and the caller's text stays untouched
    // both times.
    EXPECT_EQ(messageOf([&] { readTextFile(dir.path().string(), text); }),
              "ERROR: Could not open file: " + dir.path().string() + " for reading.");
    EXPECT_EQ(text, "kept");
}

TEST(FileUtils, WriteReplacesTheWholeFile)
{
    TempDir dir;
    const std::string file = (dir / "scene.kps").string();
    writeTextFile(file, "a long first version of the file\n");
    // The second text is shorter, so any rest of the first would show after it.
    writeTextFile(file, "short\n");
    EXPECT_EQ(TempDir::readFile(file), "short\n");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(FileUtils, AWriteThatCannotOpenThrowsAndLogs)
{
    TempDir dir;
    LogFile log(dir / "kestrovaLog.txt");
    const std::string file = (dir / "no-folder" / "scene.kps").string();
    // The words, then the reason: the folder is not there.
    const std::string message = messageOf([&] { writeTextFile(file, "x"); });
    // rfind with position 0 tests whether the message starts with these words. The file name comes
    // twice, the second time opening the reason.
    EXPECT_EQ(message.rfind("ERROR: Could not open file: " + file + " for writing. " + file + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    // The log must hold the very message that was thrown, ending its line.
    EXPECT_NE(TempDir::readFile(dir / "kestrovaLog.txt").find(": " + message + "\n"), std::string::npos);
}

TEST(FileUtils, AWriteIntoAFullPlaceKeepsTheOldFile)
{
    TempDir dir;
    // The test does not create this log's folder, and the single entry counted at the end has to
    // be the scene itself.
    LogFile log(dir / "log" / "kestrovaLog.txt");
    const std::string file = (dir / "scene.kps").string();
    const std::string old = "the old scene, whole\n";
    TempDir::writeFile(file, old);
    std::string message;
    {
        // The limit object lives only for the one write, so the checks below run after it is gone.
        // The new text is longer than the 8 bytes allowed, so the write fails partway.
        FileSizeLimit limit(8);
        message = messageOf([&] { writeTextFile(file, "a new scene that is much longer than eight bytes\n"); });
    }
    // The words, then the reason: the disk (here the size limit) is full.
    EXPECT_EQ(message.rfind("ERROR: Could not open file: " + file + " for writing. ", 0), 0u) << message;
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
    EXPECT_EQ(TempDir::readFile(file), old);
    EXPECT_EQ(entriesIn(dir.path()), 1u); // no temporary file left behind
}

TEST(FileUtils, AWriteIntoAReadOnlyFolderKeepsTheOldFile)
{
    TempDir dir;
    // Others need read and search rights here, or the unprivileged child could not get through to
    // the folders below.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(dir / "log");
    // Open to everyone, so the child can write its log whichever user it runs as.
    fs::permissions(dir / "log", fs::perms::all);
    LogFile log(dir / "log" / "kestrovaLog.txt");
    fs::create_directory(dir / "locked");
    const std::string file = (dir / "locked" / "scene.kps").string();
    const std::string old = "the old scene, whole\n";
    TempDir::writeFile(file, old);
    // Write permission is taken from everyone, the owner too, while the search right stays. The
    // failure then comes from the refused write and not from an unreachable path.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string expected = "ERROR: Could not open file: " + file + " for writing. " + file + ": ";

    // A failed expectation inside the child would not reach this process, so the child sums up its
    // checks in the exit code: 0 when both hold, otherwise 1.
    const int code = exitCodeAsUnprivilegedUser([&] {
        const std::string message = messageOf([&] { writeTextFile(file, "new\n"); });
        // The words, then the reason naming the file and the refusal.
        const bool named = message.rfind(expected, 0) == 0 && message.size() > expected.size();
        // The refusal may come as the system's "permission denied" text or as words about a
        // read-only place; either is accepted.
        const bool refused = message.find(std::strerror(EACCES)) != std::string::npos ||
                             message.find("read-only") != std::string::npos;
        return named && refused ? 0 : 1;
    });
    // The owner's rights return before the checks, so the folder's content can be removed again
    // whatever they find.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(TempDir::readFile(file), old);
    EXPECT_EQ(entriesIn(dir / "locked"), 1u);
}

TEST(FileUtils, ExistenceOfFilesAndFolders)
{
    TempDir dir;
    TempDir::writeFile(dir / "f", "x");
    EXPECT_TRUE(fileExists((dir / "f").string()));
    // A folder counts as existing too, despite the function's name.
    EXPECT_TRUE(fileExists(dir.path().string()));
    EXPECT_FALSE(fileExists((dir / "g").string()));
    EXPECT_FALSE(fileExists(""));
}

TEST(FileUtils, DeletePathRemovesFoldersWithTheirContents)
{
    TempDir dir;
    TempDir outside;
    TempDir::writeFile(outside / "precious.kps", "keep");
    fs::create_directories(dir / "out" / "gen1");
    TempDir::writeFile(dir / "out" / "gen1" / "best.qxi", "x");
    TempDir::writeFile(dir / "out" / "log.csv", "x");
    // The link leads out of the tree being deleted; following it would destroy the file in the
    // other folder.
    fs::create_directory_symlink(outside.path(), dir / "out" / "link");

    deletePath((dir / "out").string());
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_EQ(TempDir::readFile(outside / "precious.kps"), "keep"); // links are not followed

    TempDir::writeFile(dir / "single.txt", "x");
    deletePath((dir / "single.txt").string());
    EXPECT_FALSE(fs::exists(dir / "single.txt"));
    // A path that is not there is no error.
    EXPECT_NO_THROW(deletePath((dir / "never-there").string()));
}

TEST(FileUtils, ReadOnlyFlagReportsChanges)
{
    TempDir dir;
    const std::string file = (dir / "pose.kpp").string();
    TempDir::writeFile(file, "x");
    // Sets a known start of 0664, so the permissions compared below do not depend on the umask.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write
                              | fs::perms::others_read);
    EXPECT_TRUE(setFileReadOnly(file));
    // All write bits go, which turns 0664 into 0444. The return value tells whether anything
    // changed, so the repeated call gives false.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(setFileReadOnly(file));
    EXPECT_TRUE(clearFileReadOnly(file));
    // Clearing gives write permission back to the owner only: 0444 becomes 0644, not the 0664 of
    // the start.
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(clearFileReadOnly(file));
    EXPECT_FALSE(setFileReadOnly((dir / "missing").string()));
    EXPECT_FALSE(clearFileReadOnly((dir / "missing").string()));
}

TEST(FileUtils, ListingMatchesWildcardsInEitherCase)
{
    TempDir dir;
    for (const char* name : {"walk.KPC", "run.kpc", "notes.txt", "a.txt", "README"})
        TempDir::writeFile(dir / name, "x");
    // A folder whose name matches is listed like a file.
    fs::create_directory(dir / "sub.kpc");
    const std::string folder = dir.path().string() + "/";

    struct Case {
        std::string pattern;
        std::vector<std::string> names;
    };
    // Names are expected in byte order, capitals first, so README precedes a.txt. "*.*" also
    // matches README, which has no dot, and "?" stands for exactly one character.
    const Case cases[] = {
        {"*.kpc", {"run.kpc", "sub.kpc", "walk.KPC"}},
        {"*.*", {"README", "a.txt", "notes.txt", "run.kpc", "sub.kpc", "walk.KPC"}},
        {"*", {"README", "a.txt", "notes.txt", "run.kpc", "sub.kpc", "walk.KPC"}},
        {"?.txt", {"a.txt"}},
        {"readme", {"README"}},
        {"*.bvh", {}},
    };
    for (const Case& c : cases) {
        // Without the last argument the list is emptied first, so "stale" must vanish even when
        // nothing matches.
        std::vector<std::string> names{"stale"};
        listFiles(names, folder, c.pattern);
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    std::vector<std::string> names{"first"};
    // With true the matches go behind the entries already there, and "first" keeps its place
    // although a.txt sorts before it.
    listFiles(names, folder, "*.txt", true);
    EXPECT_EQ(names, (std::vector<std::string>{"first", "a.txt", "notes.txt"}));
    // A missing folder gives an empty list and no exception.
    listFiles(names, folder + "missing/", "*");
    EXPECT_TRUE(names.empty());
}

TEST(FileUtils, TemporaryFilesAndFolders)
{
    TempDir dir;
    // Pointing TMPDIR at the test's own folder keeps the files made here inside it.
    ScopedEnv tmp("TMPDIR", dir.path().string());
    EXPECT_EQ(getTempDirectory(), dir.path().string() + "/");
    const std::string file = makeTempFileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.rfind(dir.path().string() + "/KPS", 0), 0u) << file;
    // The call creates the file as well as naming it, so the name is taken and the next call has
    // to give another.
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_NE(makeTempFileName(), file);

    EXPECT_EQ(getCurrentDirectory(), fs::current_path().string());
}

TEST(FileUtils, CreateDirectoryPathLeavesTheFileOut)
{
    TempDir dir;
    // The part after the last separator is taken as a file name, and only the folders before it
    // are made.
    createDirectoryPath((dir / "a" / "b" / "c" / "scene.kps").string());
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    EXPECT_FALSE(fs::exists(dir / "a" / "b" / "c" / "scene.kps"));

    // A final separator leaves the file name empty, so y is made as a folder.
    createDirectoryPath((dir / "x" / "y").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));

    // The ".." is resolved before anything is created; making the parts one by one would leave a
    // folder p behind.
    createDirectoryPath((dir / "p" / ".." / "q" / "file").string());
    EXPECT_TRUE(fs::is_directory(dir / "q"));
    EXPECT_FALSE(fs::exists(dir / "p"));
}
