// Runs the built program against a temporary registry store, a temporary
// system drive holding autoexec.bat and a temporary working folder.
#include "pathsetter/PathSetter.h"

#include "platform/os/Registry.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::os;

namespace {

// The log of a run opens with this text even when the arguments are refused, so the expected logs
// are this plus what the mode adds.
const std::string kFirstLine = "\r\n\r\nCalling installer\r\n";

// Gives each test its own drive, store and working folder below m_dir. The program inherits the
// environment variables set here, while the helpers open the same store from the test process, so
// a test can prepare a value, run the program and then read what it left.
class PathSetterProgram : public ::testing::Test {
protected:
    PathSetterProgram()
    {
        // Both folders have to exist beforehand: tests put autoexec.bat into drive, and run()
        // changes into work. The store's folder is left out, so a test can tell whether the
        // program created it.
        std::filesystem::create_directories(m_dir / "drive");
        std::filesystem::create_directories(m_dir / "work");
    }

    // Runs the program with the arguments as the shell would pass them and
    // returns its exit code. A file size limit makes writes fail on purpose.
    int run(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt)
    {
        // execv wants writable, null-terminated char pointers. They are taken after the vector is
        // complete, because a later insertion could move the strings and leave the pointers
        // dangling.
        std::vector<std::string> strings{PATHSETTER_PROGRAM};
        strings.insert(strings.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        const std::string work = workFolder().string();
        const std::string errors = (m_dir / "stderr.txt").string();

        pid_t child = ::fork();
        if (child == 0) {
            // Standard error goes to a file that errors() reads; truncating it keeps only the
            // output of the latest run.
            int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // 120 here and 121 after execv mean that the program never started. They differ from
            // the 0 and 1 the tests expect, and _exit keeps the child from running the test
            // process's exit handlers or flushing its copied buffers.
            if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(work.c_str()) != 0)
                ::_exit(120);
            // The limit passes on to the program; exec leaves it in place.
            std::optional<FileSizeLimit> limit;
            // Set in the child after the fork, so the test's own writes stay unlimited.
            if (fileSizeLimit)
                limit.emplace(*fileSizeLimit);
            ::execv(argv[0], argv.data());
            ::_exit(121);
        }
        int status = 0;
        // Waiting for the end of the child means its files are complete before the test reads
        // them.
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, so a program killed by a signal
        // fails here.
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }

    std::filesystem::path workFolder() const { return m_dir / "work"; }
    std::filesystem::path autoexec() const { return m_dir / "drive" / "autoexec.bat"; }
    // Has to lie in the folder that m_machine names, or the tests would look at a file the program
    // does not use.
    std::filesystem::path store() const { return m_dir / "machine" / "registry"; }
    std::string log() const { return TempDir::readFile(workFolder() / "install.log"); }
    std::string errors() const { return TempDir::readFile(m_dir / "stderr.txt"); }

    // Passes the data on as given, without adding a NUL, so that tests can also store values that
    // lack one; text() makes the usual form. A failed ASSERT leaves this helper but does not end
    // the calling test.
    void setValue(const std::string& name, const std::string& data, RegistryValueKind kind = RegistryValueKind::ExpandString)
    {
        RegistryKey key;
        ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKeyPath, RegistryAccess::ReadWrite), RegistryStatus::Success);
        ASSERT_EQ(key.set(name, kind, data), RegistryStatus::Success) << key.errorText();
    }

    // The stored bytes of a value, or nothing when it is missing.
    std::optional<std::string> value(const std::string& name, RegistryValueKind* kind = nullptr)
    {
        RegistryKey key;
        if (key.open(RegistryHive::LocalMachine, kEnvironmentKeyPath, RegistryAccess::Read) != RegistryStatus::Success)
            return std::nullopt;
        // The first query has an empty buffer and yields the size, the second fills a buffer of
        // that size. The size counts a stored NUL, so the result is compared with text().
        std::size_t size = 0;
        if (key.query(name, kind, {}, size) != RegistryStatus::Success)
            return std::nullopt;
        std::string data(size, '\0');
        EXPECT_EQ(key.query(name, kind, data, size), RegistryStatus::Success);
        return data;
    }

    // The form in which the program stores a value: the characters and one closing NUL that
    // belongs to the data.
    static std::string text(const std::string& s) { return s + '\0'; }

    // Must stay above the three variables below: members are initialised in the order of their
    // declaration, and those build their paths from this one.
    TempDir m_dir;
    ScopedEnv m_machine{"KESTROVA_MACHINE_CONFIG", (m_dir / "machine").string()};
    ScopedEnv m_user{"XDG_CONFIG_HOME", (m_dir / "config").string()};
    ScopedEnv m_drive{"KESTROVA_SYSTEM_DRIVE", (m_dir / "drive").string()};
};

TEST_F(PathSetterProgram, FewerThanTwoTokensEndWithOneAndOnlyTheFirstLine)
{
    // Tokens are counted, not arguments: {"1", ""} has two arguments but one token, since an empty
    // one leaves none. The last case holds quotes and still ends with 1 and no error line, because
    // its quoted empty text leaves just the token 1.
    const std::vector<std::vector<std::string>> cases = {{}, {"1"}, {"1", ""}, {"  "}, {"\"\"", "1"}};
    for (const auto& arguments : cases) {
        // Written anew for each case, to show that even a run that gives up early replaces the old
        // log.
        TempDir::writeFile(workFolder() / "install.log", "old run\r\n");
        EXPECT_EQ(run(arguments), 1) << arguments.size();
        EXPECT_EQ(log(), kFirstLine);
    }
    EXPECT_FALSE(std::filesystem::exists(store()));
    EXPECT_FALSE(std::filesystem::exists(autoexec()));
}

TEST_F(PathSetterProgram, AddCreatesAMissingValueWithTheDirectoryAsGiven)
{
    EXPECT_EQ(run({"1", "/Opt/Tools"}), 0);
    // Starts as a different kind, so that ExpandString below can only come from the store.
    RegistryValueKind kind = RegistryValueKind::String;
    EXPECT_EQ(value("PATH", &kind), text("/Opt/Tools"));
    EXPECT_EQ(kind, RegistryValueKind::ExpandString);
    // With no earlier value there is no old or new path to trace, so one line follows the opening.
    EXPECT_EQ(log(), kFirstLine + "adding path to registry: /Opt/Tools\r\n");
}

TEST_F(PathSetterProgram, AddAppendsAndTracesEveryStep)
{
    setValue("Path", text("/usr/bin;/bin"), RegistryValueKind::String);
    EXPECT_EQ(run({"1", "/opt/tools"}), 0);
    RegistryValueKind kind = RegistryValueKind::String;
    EXPECT_EQ(value("PATH", &kind), text("/usr/bin;/bin;/opt/tools")); // names match in any case
    // The value was stored as String: an add that writes also changes the kind.
    EXPECT_EQ(kind, RegistryValueKind::ExpandString);
    // The length is that of the old text, 13 for /usr/bin;/bin. The blank line arises because the
    // trace of the append already ends with a line end and the log adds its own.
    EXPECT_EQ(log(), kFirstLine
                         + "adding path to registry: /opt/tools\r\n"
                           "The old path is: /usr/bin;/bin\r\n"
                           "Adding /opt/tools to /usr/bin;/bin\r\n"
                           "The length of result is 13\r\n"
                           "result is now /usr/bin;/bin;/opt/tools\r\n"
                           "\r\n"
                           "The new path is: /usr/bin;/bin;/opt/tools\r\n");
}

TEST_F(PathSetterProgram, AddLeavesAPresentEntryUnwritten)
{
    setValue("PATH", text("/opt/tools2;/opt/tools;/bin"), RegistryValueKind::String);
    // Comparing the whole file also shows that the kind stays String, which reading the text alone
    // would miss.
    const std::string before = TempDir::readFile(store());
    EXPECT_EQ(run({"1", "/opt/tools"}), 0);
    EXPECT_EQ(TempDir::readFile(store()), before);
    // Position 12 is where the whole entry starts, after the eleven characters of /opt/tools2 and
    // its separator; the match at 0 is only a prefix and does not count.
    EXPECT_EQ(log(), kFirstLine
                         + "adding path to registry: /opt/tools\r\n"
                           "The old path is: /opt/tools2;/opt/tools;/bin\r\n"
                           "Adding /opt/tools to /opt/tools2;/opt/tools;/bin\r\n"
                           "The length of result is 27\r\n"
                           "Substring was found at position 12\r\n"
                           "\r\n"
                           "The new path is: /opt/tools2;/opt/tools;/bin\r\n");
}

TEST_F(PathSetterProgram, AddComparesWholeEntriesAndHandlesAnyValue)
{
    struct Case {
        std::string stored;
        std::vector<std::string> arguments;
        std::string result;
    };
    // 6001 characters, to show that a long value is neither cut nor refused.
    const std::string longPath = std::string(3000, 'a') + ";" + std::string(3000, 'b');
    // The results end in exactly one NUL whatever was stored. An empty text gains no leading
    // separator, and a fourth argument is ignored. The junk case gives its length of 10, since a
    // string built from the bare literal would stop at the NUL.
    const Case cases[] = {
        {text("/opt/tools2"), {"1", "/opt/tools"}, text("/opt/tools2;/opt/tools")},
        {text("/usr/opt/tools"), {"1", "/opt/tools"}, text("/usr/opt/tools;/opt/tools")},
        {text(""), {"1", "/opt/tools"}, text("/opt/tools")},
        {text(longPath), {"1", "/opt/tools"}, text(longPath + ";/opt/tools")},
        {"/bin", {"1", "/opt/tools"}, text("/bin;/opt/tools")},                               // no NUL stored
        {std::string("/bin\0/junk", 10), {"1", "/opt/tools"}, text("/bin;/opt/tools")},        // text ends at the NUL
        {text("/bin"), {"1", "/opt/my tools"}, text("/bin;/opt/my tools")},
        {text("/bin"), {"1", "/opt/tools", "PATH", "extra"}, text("/bin;/opt/tools")},
    };
    for (const Case& c : cases) {
        setValue("PATH", c.stored);
        EXPECT_EQ(run(c.arguments), 0);
        EXPECT_EQ(value("PATH"), c.result) << c.stored.substr(0, 40);
    }
}

TEST_F(PathSetterProgram, AddActsOnTheNamedVariableOnly)
{
    setValue("PATH", text("/bin"));
    // The third argument replaces PATH as the name of the variable; a missing one is created.
    EXPECT_EQ(run({"1", "/opt/tools", "KESTROVA_HOME"}), 0);
    EXPECT_EQ(value("KESTROVA_HOME"), text("/opt/tools"));
    EXPECT_EQ(value("PATH"), text("/bin"));
}

TEST_F(PathSetterProgram, AddToAStoreThatCannotBeWrittenSaysSo)
{
    // A plain file stands where a folder is needed, so creating the store fails even for a user
    // whom permission bits would not stop.
    TempDir::writeFile(m_dir / "plain", "");
    // Overrides the fixture's setting of the same variable for this test.
    ScopedEnv machine("KESTROVA_MACHINE_CONFIG", (m_dir / "plain" / "machine").string());
    // The exit code stays 0 although nothing was stored; the failure shows in the log alone.
    EXPECT_EQ(run({"1", "/opt/tools"}), 0);
    EXPECT_EQ(log(), kFirstLine
                         + "adding path to registry: /opt/tools\r\n"
                           "Error: Could not access registry: SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\r\n"
                           "Error: " + (m_dir / "plain").string() + ": Not a directory\r\n");
}

TEST_F(PathSetterProgram, AMalformedStoreIsReportedAndKept)
{
    std::filesystem::create_directories(store().parent_path());
    const std::string broken = "kestrova registry 1\nkey \"A\n";
    TempDir::writeFile(store(), broken);
    // Adding and removing both have to read the store first, so both must stop at the error and
    // leave the file byte for byte as it was.
    for (const char* mode : {"1", "2"}) {
        EXPECT_EQ(run({mode, "/opt/tools"}), 0);
        EXPECT_NE(log().find("Error: Could not access registry: SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\r\n"
                             "Error: " + store().string() + ": line 2: a quoted text is not closed\r\n"),
                  std::string::npos) << log();
        EXPECT_EQ(TempDir::readFile(store()), broken);
    }
}

TEST_F(PathSetterProgram, AFailedValueWriteIsLoggedAndThePathStaysOld)
{
    setValue("PATH", text("/bin"));
    // The store file is larger than the limit, so only its rewrite fails.
    setValue("Filler", std::string(4000, 'f'), RegistryValueKind::String);
    EXPECT_EQ(run({"1", "/opt/tools"}, 2000), 0);
    EXPECT_EQ(value("PATH"), text("/bin"));
    const std::string trace = log();
    // After the failed write the trace names /bin as the new path, the text still stored, and not
    // the one that was meant to be written.
    EXPECT_NE(trace.find("Error: Could not write PATH: " + store().string() + ": File too large\r\n"
                         "The new path is: /bin\r\n"),
              std::string::npos) << trace;
}

TEST_F(PathSetterProgram, RemoveTakesEveryWholeEntryAndLogsNothing)
{
    struct Case {
        std::string stored;
        std::string result;
    };
    // Covers the entry at the front, in the middle, at the end, twice and alone. Removing the sole
    // entry leaves an empty value, a lone NUL, and does not delete the value.
    const Case cases[] = {
        {"/opt/tools;/usr/bin;/bin", "/usr/bin;/bin"},
        {"/usr/bin;/opt/tools;/bin", "/usr/bin;/bin"},
        {"/usr/bin;/bin;/opt/tools", "/usr/bin;/bin"},
        {"/opt/tools;/usr/bin;/opt/tools", "/usr/bin"},
        {"/opt/tools", ""},
        {"/opt/tools2;/opt/tools", "/opt/tools2"},
    };
    for (const Case& c : cases) {
        setValue("PATH", text(c.stored), RegistryValueKind::String);
        EXPECT_EQ(run({"2", "/opt/tools"}), 0);
        RegistryValueKind kind = RegistryValueKind::String;
        EXPECT_EQ(value("PATH", &kind), text(c.result)) << c.stored;
        EXPECT_EQ(kind, RegistryValueKind::ExpandString);
        EXPECT_EQ(log(), kFirstLine);
    }
}

TEST_F(PathSetterProgram, RemoveOfAnAbsentEntryWritesNothing)
{
    // Removing must not create the key or the store file when there is nothing to remove.
    EXPECT_EQ(run({"2", "/opt/tools"}), 0); // no key yet
    EXPECT_FALSE(std::filesystem::exists(store()));
    // Neither entry equals the directory: one is longer and the other differs in case.
    setValue("PATH", text("/opt/tools2;/OPT/TOOLS"), RegistryValueKind::String);
    const std::string before = TempDir::readFile(store());
    EXPECT_EQ(run({"2", "/opt/tools"}), 0);
    EXPECT_EQ(TempDir::readFile(store()), before);
    EXPECT_EQ(log(), kFirstLine);
}

TEST_F(PathSetterProgram, AddToAutoexecAppendsTheLineOnce)
{
    struct Case {
        std::string before; // empty for a missing file
        std::string after;
    };
    // The directory is quoted in the batch line, whether or not it holds a space.
    const std::string line = "SET PATH=%PATH%;\"/opt/my tools\"";
    // CR LF goes before the new line unless the file is missing or already ends with a blank line,
    // so one CR LF at the end gains a second. The added line has no line end of its own. In the
    // last case the line is there, and the file keeps its bare LF ends.
    const Case cases[] = {
        {"", line},
        {"@ECHO OFF", "@ECHO OFF\r\n" + line},
        {"@ECHO OFF\r\n", "@ECHO OFF\r\n\r\n" + line},
        {"@ECHO OFF\r\n\r\n", "@ECHO OFF\r\n\r\n" + line},
        {"@ECHO OFF\n" + line + "\nREM end\n", "@ECHO OFF\n" + line + "\nREM end\n"},
    };
    for (const Case& c : cases) {
        // The case before left its file behind, and an empty `before` stands for no file.
        std::filesystem::remove(autoexec());
        if (!c.before.empty())
            TempDir::writeFile(autoexec(), c.before);
        EXPECT_EQ(run({"3", "/opt/my tools"}), 0);
        EXPECT_EQ(TempDir::readFile(autoexec()), c.after) << c.before;
        // The second run must recognise the line even at the end of the file without a line end.
        // The extra argument shows that this mode ignores a variable name.
        EXPECT_EQ(run({"3", "/opt/my tools", "IGNORED"}), 0);
        EXPECT_EQ(TempDir::readFile(autoexec()), c.after) << c.before;
        EXPECT_EQ(log(), kFirstLine);
    }
    EXPECT_FALSE(std::filesystem::exists(store()));
}

TEST_F(PathSetterProgram, RemoveFromAutoexecRewritesOnlyWhenTheLineIsThere)
{
    // Mixes LF, CR LF and no line end. Both matching lines go, the one for /opt/tools2 stays
    // because whole lines are compared, and the rewrite gives the remaining lines CR LF ends.
    TempDir::writeFile(autoexec(), "@ECHO OFF\nSET PATH=%PATH%;\"/opt/tools\"\r\nSET PATH=%PATH%;\"/opt/tools2\"\nSET PATH=%PATH%;\"/opt/tools\"");
    EXPECT_EQ(run({"4", "/opt/tools"}), 0);
    EXPECT_EQ(TempDir::readFile(autoexec()), "@ECHO OFF\r\nSET PATH=%PATH%;\"/opt/tools2\"\r\n");
    EXPECT_EQ(log(), kFirstLine);

    // Without the line the file is not touched at all.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    // Set a day back, so that any write would show as a newer time.
    std::filesystem::last_write_time(autoexec(), old);
    struct stat before {};
    ASSERT_EQ(::stat(autoexec().c_str(), &before), 0);
    EXPECT_EQ(run({"4", "/opt/tools"}), 0);
    struct stat after {};
    ASSERT_EQ(::stat(autoexec().c_str(), &after), 0);
    // The same inode shows that the file was not replaced by a new one, which a compare of the
    // contents would not reveal.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(autoexec()), old);

    std::filesystem::remove(autoexec());
    // A missing file is no error when removing: it is not created and the log gains no line.
    EXPECT_EQ(run({"4", "/opt/tools"}), 0);
    EXPECT_FALSE(std::filesystem::exists(autoexec()));
    EXPECT_EQ(log(), kFirstLine);
}

TEST_F(PathSetterProgram, AFailedAutoexecWriteIsLoggedAndLosesNothing)
{
    std::string big = "@ECHO OFF\r\n";
    // Over 3000 bytes, so that the file passes the limit of 2000 even after the line is taken out.
    while (big.size() < 3000)
        big += "REM keep this line\r\n";
    const std::string line = "SET PATH=%PATH%;\"/opt/tools\"";
    TempDir::writeFile(autoexec(), big + line + "\r\n");
    EXPECT_EQ(run({"4", "/opt/tools"}, 2000), 0);
    EXPECT_EQ(TempDir::readFile(autoexec()), big + line + "\r\n");
    EXPECT_EQ(log(), kFirstLine + "Error: Could not write " + autoexec().string() + ": File too large\r\n");

    // The same for adding: the file without the line is already too large to be written again.
    TempDir::writeFile(autoexec(), big);
    EXPECT_EQ(run({"3", "/opt/tools"}, 2000), 0);
    EXPECT_EQ(TempDir::readFile(autoexec()), big);
    EXPECT_EQ(log(), kFirstLine + "Error: Could not write " + autoexec().string() + ": File too large\r\n");
}

TEST_F(PathSetterProgram, AnAppendThatWouldCrossAFullDiskLeavesNoPartialLine)
{
    // The file fits under the limit; with the line it would not.
    std::string small = "@ECHO OFF\r\n";
    // Stops at 1991 bytes: 11 for the first line and 396 times 5. The addition takes 30, a CR LF
    // and 28 characters, which makes 2021 and crosses the limit of 2000. Writing straight onto the
    // end would leave nine bytes of it behind.
    while (small.size() < 1990)
        small += "REM\r\n";
    TempDir::writeFile(autoexec(), small);
    EXPECT_EQ(run({"3", "/opt/tools"}, 2000), 0);
    EXPECT_EQ(TempDir::readFile(autoexec()), small);
    EXPECT_EQ(log(), kFirstLine + "Error: Could not write " + autoexec().string() + ": File too large\r\n");
    // Nothing is left beside it either.
    std::vector<std::filesystem::path> left;
    // A helper file used for the write would show up here if it outlived the failure.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "drive"))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::filesystem::path>{"autoexec.bat"});
    // With room the line is added after the old contents unchanged.
    EXPECT_EQ(run({"3", "/opt/tools"}), 0);
    EXPECT_EQ(TempDir::readFile(autoexec()), small + "\r\nSET PATH=%PATH%;\"/opt/tools\"");
}

TEST_F(PathSetterProgram, AnArgumentWithADoubleQuoteIsRefusedAndChangesNothing)
{
    // An unrelated value, so that the store exists and can be compared before and after.
    setValue("b", text("/keep"));
    const std::string before = TempDir::readFile(store());
    // The quote may stand in the directory, the variable name or a sole argument. The last case
    // passes the check for two tokens because its quote splits it into 1 and /opt/a; it is then
    // refused with 0 like the others.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {{"1", "/opt/a\"b"}, 0},
        {{"2", "/opt/a\"b"}, 0},
        {{"3", "/opt/a\"b"}, 0},
        {{"1", "/opt/a", "PA\"TH"}, 0},
        {{"1\"/opt/a"}, 0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(workFolder() / "install.log");
        // Picks the argument the message has to name: the second if it holds the quote, else the
        // last. The size is tested first because one case has a single argument.
        const std::string& quoted = c.arguments.size() > 1 && c.arguments[1].find('"') != std::string::npos
                                        ? c.arguments[1]
                                        : c.arguments.back();
        EXPECT_EQ(run(c.arguments), c.exitCode) << quoted;
        EXPECT_EQ(log(), kFirstLine + "Error: The argument " + quoted + " holds a double quote; nothing was changed\r\n");
        EXPECT_EQ(TempDir::readFile(store()), before) << quoted;
        EXPECT_FALSE(std::filesystem::exists(autoexec())) << quoted;
    }
}

TEST_F(PathSetterProgram, AnUnreadableAutoexecIsLogged)
{
    // Reading a folder as a file fails for any user, whatever the permissions.
    std::filesystem::create_directory(autoexec()); // a folder in its place
    EXPECT_EQ(run({"4", "/opt/tools"}), 0);
    EXPECT_EQ(log(), kFirstLine + "Error: Could not read " + autoexec().string() + ": Is a directory\r\n");
    EXPECT_EQ(run({"3", "/opt/tools"}), 0);
    // Mode 4 stopped after the failed read; mode 3 goes on to the write, so it logs two errors.
    EXPECT_EQ(log(), kFirstLine + "Error: Could not read " + autoexec().string() + ": Is a directory\r\n"
                         + "Error: Could not write " + autoexec().string() + ": Is a directory\r\n");
}

TEST_F(PathSetterProgram, OtherModesDoNothing)
{
    setValue("PATH", text("/bin"));
    const std::string before = TempDir::readFile(store());
    // Unknown modes still exit with 0 and leave no message in the log.
    for (const char* mode : {"0", "5", "x", "add"}) {
        EXPECT_EQ(run({mode, "/opt/tools"}), 0);
        EXPECT_EQ(log(), kFirstLine);
        EXPECT_EQ(TempDir::readFile(store()), before);
    }
    EXPECT_EQ(run({"12", "/opt/tools"}), 0); // only the first character counts
    EXPECT_EQ(value("PATH"), text("/bin;/opt/tools"));
    EXPECT_FALSE(std::filesystem::exists(autoexec()));
}

TEST_F(PathSetterProgram, ADirectoryWithAControlCharacterIsRefused)
{
    for (const char* mode : {"1", "3"}) {
        // Written as it stands, the CR LF would end the SET line in autoexec.bat and make DEL a
        // command of its own. The message does not repeat the directory.
        EXPECT_EQ(run({mode, "/opt/tools\r\nDEL C:\\*.*"}), 0);
        EXPECT_EQ(log(), kFirstLine + "Error: The directory holds a control character; nothing was changed\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(store()));
    EXPECT_FALSE(std::filesystem::exists(autoexec()));
}

TEST_F(PathSetterProgram, ALogThatCannotBeWrittenDoesNotStopTheWork)
{
    // A folder that is not empty can be neither deleted like a file nor opened for writing, so
    // both starting the log and adding to it fail.
    std::filesystem::create_directories(workFolder() / "install.log" / "in-the-way");
    EXPECT_EQ(run({"1", "/opt/tools"}), 0);
    EXPECT_EQ(value("PATH"), text("/opt/tools"));
    // The log is named by a relative path, as it lies in the program's working folder.
    EXPECT_NE(errors().find("pathsetter: cannot write the log install.log"), std::string::npos) << errors();
}

} // namespace
