/*
 * Exercises the registry store through RegistryKey, RegistryWriteBatch and setAsideDamagedHive, on
 * hive files in a temporary folder. The fixture points both hives there through environment
 * variables. Values go in as bytes with a kind and come back through a query for the size and a
 * second one for the data, and several tests compare this with the text of the file itself. The
 * tests also change or damage that file behind an open key, write to it from several threads, and
 * hold writes back in batches until the outermost batch ends.
 */
#include "platform/os/Registry.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace platform::os;

namespace {

const char* const kEnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

} // namespace

// Points both hives at a fresh temporary folder.
class RegistryTest : public ::testing::Test {
protected:
    // Has to stay the first member: the two below are built from its path, and as members are
    // destroyed in reverse order, the folder outlasts them.
    TempDir m_dir;
    // The two variables work differently: this one names the hive's folder itself, the user's one
    // a parent in which "kestrova-suite" is the folder.
    ScopedEnv m_machine{"KESTROVA_MACHINE_CONFIG", (m_dir / "machine").string()};
    ScopedEnv m_user{"XDG_CONFIG_HOME", (m_dir / "config").string()};

    std::filesystem::path machineFile() const { return m_dir / "machine" / "registry"; }

    static std::span<const char> bytes(std::string_view text) { return {text.data(), text.size()}; }

    // The whole value, asking for its size first.
    static std::string valueOf(RegistryKey& key, std::string_view name, RegistryValueKind* kind = nullptr)
    {
        std::size_t size = 0;
        // An empty buffer is a question for the size and gives Success; a buffer that is there but
        // too small gives MoreData instead.
        EXPECT_EQ(key.query(name, kind, {}, size), RegistryStatus::Success) << key.errorText();
        std::string data(size, '\0');
        EXPECT_EQ(key.query(name, kind, data, size), RegistryStatus::Success) << key.errorText();
        return data;
    }
};

TEST_F(RegistryTest, HivesLiveWhereTheSettingsSay)
{
    EXPECT_EQ(registryHiveFile(RegistryHive::LocalMachine), machineFile());
    EXPECT_EQ(registryHiveFile(RegistryHive::CurrentUser), m_dir / "config" / "kestrova-suite" / "registry");
    {
        ScopedEnv machine("KESTROVA_MACHINE_CONFIG", std::nullopt);
        EXPECT_EQ(registryHiveFolder(RegistryHive::LocalMachine), "/etc/kestrova-suite");
    }
    ScopedEnv home("HOME", "/home/someone");
    // The XDG rules have a relative XDG_CONFIG_HOME ignored, so it must lead to the same folder
    // under HOME as none at all.
    for (const std::optional<std::string>& config : {std::optional<std::string>(), std::optional<std::string>("relative/config")}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", config);
        EXPECT_EQ(registryHiveFolder(RegistryHive::CurrentUser), "/home/someone/.config/kestrova-suite");
    }
}

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndCreatingMakesIt)
{
    RegistryKey key;
    EXPECT_EQ(key.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::NotFound);
    EXPECT_FALSE(key.isOpen());
    EXPECT_FALSE(std::filesystem::exists(machineFile())); // looking changes nothing

    ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success) << key.errorText();
    EXPECT_TRUE(key.isOpen());
    key.close();
    EXPECT_FALSE(key.isOpen());

    RegistryKey again;
    EXPECT_EQ(again.open(RegistryHive::LocalMachine, "system\\currentcontrolset\\control\\session manager\\ENVIRONMENT", RegistryAccess::Read),
              RegistryStatus::Success);
    // Nobody created this key by itself; it exists as a parent of the longer path. The object is
    // still open from the line before, so open() has to work without a close() in between.
    EXPECT_EQ(again.open(RegistryHive::LocalMachine, "SYSTEM\\CurrentControlSet", RegistryAccess::Read), RegistryStatus::Success);
    // The other hive is a store of its own.
    EXPECT_EQ(again.open(RegistryHive::CurrentUser, kEnvironmentKey, RegistryAccess::Read), RegistryStatus::NotFound);
    // The doubled backslash leaves an empty name in the path, which is a bad argument and not just
    // a key that is missing.
    EXPECT_EQ(again.open(RegistryHive::LocalMachine, "SYSTEM\\\\CurrentControlSet", RegistryAccess::Read), RegistryStatus::InvalidArgument);
}

TEST_F(RegistryTest, ValuesPersistWithTheirKindAcrossOpenings)
{
    {
        RegistryKey key;
        ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
        // The lengths 9 here and 20 below count the closing NUL. It is stored like any other byte,
        // and the file shows it as \x00 in the last check of this test.
        ASSERT_EQ(key.set("Path", RegistryValueKind::ExpandString, bytes(std::string_view("/usr/bin\0", 9))), RegistryStatus::Success);
        ASSERT_EQ(key.set("Name", RegistryValueKind::String, bytes("text")), RegistryStatus::Success);
        const std::array<char, 4> dword{'\x2a', 0, 0, 0};
        ASSERT_EQ(key.set("Count", RegistryValueKind::Dword, dword), RegistryStatus::Success);
        ASSERT_EQ(key.set("PATH", RegistryValueKind::ExpandString, bytes(std::string_view("/usr/bin;/opt/tools\0", 20))),
                  RegistryStatus::Success); // replaces "Path", keeping its stored name
    }
    RegistryKey key;
    ASSERT_EQ(key.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::Read), RegistryStatus::Success);
    // Starts as a kind that "Path" does not have, so the first check on it fails if query() leaves
    // it untouched.
    RegistryValueKind kind = RegistryValueKind::String;
    EXPECT_EQ(valueOf(key, "path", &kind), std::string("/usr/bin;/opt/tools\0", 20));
    EXPECT_EQ(kind, RegistryValueKind::ExpandString);
    EXPECT_EQ(valueOf(key, "Name", &kind), "text");
    EXPECT_EQ(kind, RegistryValueKind::String);
    EXPECT_EQ(valueOf(key, "Count", &kind), std::string("\x2a\0\0\0", 4));
    EXPECT_EQ(kind, RegistryValueKind::Dword);
    EXPECT_NE(TempDir::readFile(machineFile()).find("expand \"Path\" \"/usr/bin;/opt/tools\\x00\""), std::string::npos);
}

TEST_F(RegistryTest, QueryAnswersWithTheSizeWhenTheBufferIsTooSmall)
{
    RegistryKey key;
    ASSERT_EQ(key.create(RegistryHive::CurrentUser, "Software\\Maker", RegistryAccess::ReadWrite), RegistryStatus::Success);
    const std::string long_(5000, 'x');
    ASSERT_EQ(key.set("Long", RegistryValueKind::String, bytes(long_)), RegistryStatus::Success);

    std::array<char, 1023> small{};
    // The value is made of x alone, so a single byte copied into this buffer would show.
    small.fill('#');
    std::size_t size = small.size();
    EXPECT_EQ(key.query("Long", nullptr, small, size), RegistryStatus::MoreData);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(small[0], '#'); // the buffer is left alone

    // The size given by the refused call is exactly what the next one needs.
    std::string exact(size, '\0');
    EXPECT_EQ(key.query("Long", nullptr, exact, size), RegistryStatus::Success);
    EXPECT_EQ(exact, long_);

    std::string roomy(6000, '#');
    // size still holds 5000 from the call before, while this buffer has 6000 bytes. It must come
    // out as the length of the value, not of the buffer, and the byte at 5000, the first one
    // behind the value, must keep its mark.
    EXPECT_EQ(key.query("Long", nullptr, roomy, size), RegistryStatus::Success);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(roomy.substr(0, 5000), long_);
    EXPECT_EQ(roomy[5000], '#');

    EXPECT_EQ(key.query("Missing", nullptr, roomy, size), RegistryStatus::NotFound);
}

TEST_F(RegistryTest, AccessIsCheckedPerOperation)
{
    RegistryKey writer;
    // Write access is enough to create a key, but it does not include reading: even the question
    // for the size is refused below.
    ASSERT_EQ(writer.create(RegistryHive::CurrentUser, "Software\\Maker", RegistryAccess::Write), RegistryStatus::Success);
    EXPECT_EQ(writer.set("v", RegistryValueKind::String, bytes("1")), RegistryStatus::Success);
    std::size_t size = 0;
    EXPECT_EQ(writer.query("v", nullptr, {}, size), RegistryStatus::AccessDenied);

    RegistryKey reader;
    ASSERT_EQ(reader.open(RegistryHive::CurrentUser, "Software\\Maker", RegistryAccess::Read), RegistryStatus::Success);
    EXPECT_EQ(reader.set("v", RegistryValueKind::String, bytes("2")), RegistryStatus::AccessDenied);
    EXPECT_EQ(valueOf(reader, "v"), "1");

    const std::array<char, 3> three{};
    // The key may write, so this is refused for the data alone: three bytes do not make a DWORD.
    EXPECT_EQ(writer.set("d", RegistryValueKind::Dword, three), RegistryStatus::InvalidArgument);

    // From here on NotOpen takes the place of the earlier answers: the same set() gave
    // AccessDenied while the key was open for reading.
    reader.close();
    EXPECT_EQ(reader.query("v", nullptr, {}, size), RegistryStatus::NotOpen);
    EXPECT_EQ(reader.set("v", RegistryValueKind::String, bytes("2")), RegistryStatus::NotOpen);
}

TEST_F(RegistryTest, ChangesThroughOneKeyAreSeenThroughAnother)
{
    RegistryKey first;
    RegistryKey second;
    ASSERT_EQ(first.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
    ASSERT_EQ(second.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
    // Both keys are open before either value is set. A key that went by what it knew at opening
    // would miss the other's value, and the second set() would write a store without "A".
    ASSERT_EQ(first.set("A", RegistryValueKind::String, bytes("1")), RegistryStatus::Success);
    ASSERT_EQ(second.set("B", RegistryValueKind::String, bytes("2")), RegistryStatus::Success);
    EXPECT_EQ(valueOf(first, "B"), "2");
    EXPECT_EQ(valueOf(second, "A"), "1");
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesWriteAccess)
{
    // A folder below a plain file can never be created, whoever runs the test.
    TempDir::writeFile(m_dir / "plain", "");
    ScopedEnv machine("KESTROVA_MACHINE_CONFIG", (m_dir / "plain" / "store").string());
    RegistryKey key;
    EXPECT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::AccessDenied);
    // The message has to name the path that stood in the way, since the status alone does not tell
    // which folder it was.
    EXPECT_NE(key.errorText().find((m_dir / "plain").string()), std::string::npos) << key.errorText();
    EXPECT_FALSE(key.isOpen());
    // Reading is not refused in the same place: without a file there, the key is simply missing.
    EXPECT_EQ(key.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::Read), RegistryStatus::NotFound);
}

TEST_F(RegistryTest, AMalformedStoreIsReportedAndNeverOverwritten)
{
    // No key has been created in this test, so the folder for the store has to be made by hand.
    std::filesystem::create_directories(machineFile().parent_path());
    const std::string broken = "kestrova registry 1\nkey \"A\"\n  string \"v\" \"unterminated\n";
    TempDir::writeFile(machineFile(), broken);
    RegistryKey key;
    EXPECT_EQ(key.create(RegistryHive::LocalMachine, "A", RegistryAccess::ReadWrite), RegistryStatus::Failed);
    EXPECT_NE(key.errorText().find(machineFile().string() + ": line 3: a quoted text is not closed"), std::string::npos) << key.errorText();
    // "B" does not occur in the file, yet creating it must fail as well: a store written from what
    // could be read would lose the rest.
    EXPECT_EQ(key.create(RegistryHive::LocalMachine, "B", RegistryAccess::ReadWrite), RegistryStatus::Failed);
    EXPECT_EQ(TempDir::readFile(machineFile()), broken);
}

// What was read before is never answered for a file changed since, even by
// a writer that keeps the file and its size.
TEST_F(RegistryTest, AFileChangedInPlaceIsReadAgain)
{
    RegistryKey key;
    ASSERT_EQ(key.create(RegistryHive::LocalMachine, "A", RegistryAccess::ReadWrite), RegistryStatus::Success);
    ASSERT_EQ(key.set("v", RegistryValueKind::String, bytes("one")), RegistryStatus::Success);
    // This read matters: without it there would be no earlier answer that could wrongly come back
    // after the change.
    EXPECT_EQ(valueOf(key, "v"), "one");
    std::string text = TempDir::readFile(machineFile());
    const std::size_t at = text.find("\"one\"");
    ASSERT_NE(at, std::string::npos) << text;
    // Both words take five characters with their quotes, so the length of the file stays the same.
    text.replace(at, 5, "\"two\"");
    {
        // Opening with in and out together does not cut the file to nothing, so the text is
        // written over the old one in the same file. The block closes the stream, which puts the
        // bytes in the file before the next query.
        std::ofstream inPlace(machineFile(), std::ios::in | std::ios::out | std::ios::binary);
        inPlace << text;
    }
    EXPECT_EQ(valueOf(key, "v"), "two");
    RegistryKey other;
    ASSERT_EQ(other.open(RegistryHive::LocalMachine, "A", RegistryAccess::Read), RegistryStatus::Success);
    EXPECT_EQ(valueOf(other, "v"), "two");
    // Cut to the start of what was read before: the value is gone.
    std::filesystem::resize_file(machineFile(), text.find('\n') + 1);
    std::size_t size = 0;
    EXPECT_EQ(other.query("v", nullptr, {}, size), RegistryStatus::NotFound) << other.errorText();
}

TEST_F(RegistryTest, AValueSetWhileTheFileIsBrokenFailsAndKeepsTheFile)
{
    RegistryKey key;
    ASSERT_EQ(key.create(RegistryHive::LocalMachine, "A", RegistryAccess::ReadWrite), RegistryStatus::Success);
    const std::string broken = "not a registry\n";
    // The key was opened while the file was still in order, so set() itself has to look at the
    // file again to notice the damage.
    TempDir::writeFile(machineFile(), broken);
    EXPECT_EQ(key.set("v", RegistryValueKind::String, bytes("1")), RegistryStatus::Failed);
    EXPECT_NE(key.errorText().find("line 1"), std::string::npos) << key.errorText();
    EXPECT_EQ(TempDir::readFile(machineFile()), broken);
}

// A damaged store held every later write back for good: it is set aside,
// kept whole, and an empty store takes its place, so what is changed from
// now on is kept.
TEST_F(RegistryTest, ADamagedStoreIsSetAsideAndStartedAnew)
{
    // A fault on a later line, a wrong first line, and binary bytes. The length 11 of the last one
    // takes in the NUL in the middle and the one that ends the literal.
    const std::string kBroken[] = {
        "kestrova registry 1\nkey \"A\"\n  string \"v\" \"unterminated\n",
        "not a registry\n",
        std::string("\x7f\x00\xff binary", 11),
    };
    // All rounds share one folder. From the second on, the copy set aside in the round before is
    // still there under the same name, and the new damaged text has to take its place.
    for (const std::string& broken : kBroken) {
        SCOPED_TRACE(broken);
        std::filesystem::create_directories(machineFile().parent_path());
        TempDir::writeFile(machineFile(), broken);
        const DamagedHive damaged = setAsideDamagedHive(RegistryHive::LocalMachine);
        EXPECT_TRUE(damaged.found);
        // The problem text leads with the path and the line, so that the damage can be found in
        // the copy that was kept.
        EXPECT_NE(damaged.problem.find(machineFile().string() + ": line "), std::string::npos) << damaged.problem;
        EXPECT_EQ(damaged.keptAs, damagedRegistryHiveFile(RegistryHive::LocalMachine));
        EXPECT_EQ(damaged.keptAs.string(), machineFile().string() + kDamagedHiveSuffix);
        EXPECT_TRUE(damaged.notRepaired.empty()) << damaged.notRepaired;
        EXPECT_EQ(TempDir::readFile(damaged.keptAs), broken);

        RegistryKey key;
        // For a file in this state create() answers Failed. It succeeds here only because the
        // broken text has been moved out of the way.
        ASSERT_EQ(key.create(RegistryHive::LocalMachine, "A", RegistryAccess::ReadWrite), RegistryStatus::Success)
            << key.errorText();
        ASSERT_EQ(key.set("v", RegistryValueKind::String, bytes("kept")), RegistryStatus::Success) << key.errorText();
        EXPECT_EQ(valueOf(key, "v"), "kept");
        EXPECT_FALSE(setAsideDamagedHive(RegistryHive::LocalMachine).found) << "a sound store stays";
        EXPECT_EQ(valueOf(key, "v"), "kept");
    }
}

TEST_F(RegistryTest, AMissingStoreIsNoDamage)
{
    // Nothing was created before this call, so there is no store yet, and looking for damage must
    // not leave a store or a copy behind.
    const DamagedHive damaged = setAsideDamagedHive(RegistryHive::LocalMachine);
    EXPECT_FALSE(damaged.found);
    EXPECT_TRUE(damaged.problem.empty()) << damaged.problem;
    EXPECT_FALSE(std::filesystem::exists(machineFile()));
    EXPECT_FALSE(std::filesystem::exists(damagedRegistryHiveFile(RegistryHive::LocalMachine)));
}

namespace {

// "w<writer>-<value>", appended piece by piece: g++ 12 at -O3 takes
// "w" + text for overlapping copies and refuses it.
std::string registryWriterValueName(int writer, int value)
{
    std::string name = "w";
    name += std::to_string(writer);
    name += '-';
    name += std::to_string(value);
    return name;
}

} // namespace

TEST_F(RegistryTest, WritersAtTheSameTimeLoseNoValue)
{
    // Four writers with 25 values each make 100 different names in one file. A writer that read
    // the file before another one's write and stored its own state after it would drop that value
    // while every set() still reports Success. That is why the values are read back one by one at
    // the end, besides counting the failures.
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 25;
    {
        // The threads only open the key, so it has to exist before the first of them starts.
        RegistryKey key;
        ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
    }
    std::vector<std::thread> threads;
    // Shared by all the threads, hence atomic; it is checked after the joins, so one failure does
    // not keep the other threads from finishing.
    std::atomic<int> failures{0};
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([w, &failures] {
            RegistryKey key;
            if (key.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite) != RegistryStatus::Success)
                ++failures;
            for (int i = 0; i < kValuesEach; ++i) {
                const std::string name = registryWriterValueName(w, i);
                if (key.set(name, RegistryValueKind::String, bytes(name)) != RegistryStatus::Success)
                    ++failures;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    RegistryKey key;
    ASSERT_EQ(key.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::Read), RegistryStatus::Success);
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = registryWriterValueName(w, i);
            EXPECT_EQ(valueOf(key, name), name);
        }
}

// A program storing many values at once (its layout at exit) once rewrote a
// large store for each of them: within a batch the file is written once, at
// its end, reads find the values meanwhile, and a value another program
// stored meanwhile is kept.
TEST_F(RegistryTest, ABatchWritesTheStoreOnceAtItsEndKeepingOtherWriters)
{
    RegistryKey key;
    ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
    ASSERT_EQ(key.set("Before", RegistryValueKind::String, bytes("kept")), RegistryStatus::Success);
    // Serves twice: to show that the file stays as it is during the batch, and as the base for
    // what the other program writes.
    const std::string before = TempDir::readFile(machineFile());
    {
        RegistryWriteBatch batch(RegistryHive::LocalMachine);
        {
            // Ends while the outer batch goes on. Its end must not write the file, which the
            // comparison with the earlier text shows further down.
            RegistryWriteBatch nested(RegistryHive::LocalMachine);
            ASSERT_EQ(key.set("First", RegistryValueKind::String, bytes("1")), RegistryStatus::Success);
        }
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(key.set("Value " + std::to_string(i), RegistryValueKind::String, bytes(std::to_string(i))),
                      RegistryStatus::Success);
        RegistryKey made;
        // A key created within the batch is held back like a value.
        ASSERT_EQ(made.create(RegistryHive::LocalMachine, "Software\\Made In The Batch", RegistryAccess::ReadWrite),
                  RegistryStatus::Success);
        EXPECT_EQ(TempDir::readFile(machineFile()), before) << "nothing written before the batch ends";
        EXPECT_EQ(valueOf(key, "First"), "1");
        EXPECT_EQ(valueOf(key, "Value 49"), "49");
        // Another program's value, written to the file meanwhile.
        std::string changed = before + "key \"Software\\\\Other\"\n  string \"Theirs\" \"x\"\n";
        // Built on the text from before the batch, this has "Theirs" but nothing that was set in
        // the batch. The end of the batch must therefore add its changes to the file as it is by
        // then, not replace it with the state from its start. The temporary stream is closed with
        // this statement, so the text is in the file before the batch ends.
        std::ofstream(machineFile(), std::ios::binary | std::ios::trunc) << changed;
    }
    const std::string after = TempDir::readFile(machineFile());
    EXPECT_NE(after.find("\"Theirs\""), std::string::npos) << after;
    // A key opened after the batch: what it finds has to come from the merged store, both the
    // older value and those from the batch.
    RegistryKey reread;
    ASSERT_EQ(reread.open(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::Read), RegistryStatus::Success);
    EXPECT_EQ(valueOf(reread, "Before"), "kept");
    EXPECT_EQ(valueOf(reread, "First"), "1");
    EXPECT_EQ(valueOf(reread, "Value 0"), "0");
    EXPECT_EQ(valueOf(reread, "Value 49"), "49");
    EXPECT_EQ(reread.open(RegistryHive::LocalMachine, "Software\\Made In The Batch", RegistryAccess::Read),
              RegistryStatus::Success);
    // Out of the batch, a value is written at once again.
    ASSERT_EQ(key.set("After", RegistryValueKind::String, bytes("now")), RegistryStatus::Success);
    EXPECT_NE(TempDir::readFile(machineFile()).find("\"After\""), std::string::npos);
}

namespace {

// The file's identity: a store replaced through a rename is a new file.
ino_t fileIdentity(const std::filesystem::path& file)
{
    // Cleared first, so a failed stat gives the identity 0 next to the recorded failure, not a
    // random one.
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_ino;
}

// One way of storing again what the store holds.
struct StoredAgainCase {
    const char* name;
    bool batched;
    // Gets the key that the test holds open; the cases about creating keys leave it aside and use
    // one of their own.
    std::function<RegistryStatus(RegistryKey&)> store;
};

} // namespace

TEST_F(RegistryTest, StoringWhatTheStoreHoldsLeavesItsFileAloneAndAChangeStillReplacesIt)
{
    const char dword[4] = {0x2a, 0, 0, 0};
    // No case changes what the store holds, so all of them can be compared with the one text read
    // before the loop, in any order.
    const std::vector<StoredAgainCase> cases = {
        {"the same text", false, [](RegistryKey& key) { return key.set("Path", RegistryValueKind::String, bytes("/a")); }},
        {"the same number", false,
         [&](RegistryKey& key) { return key.set("Count", RegistryValueKind::Dword, std::span<const char>(dword, 4)); }},
        {"the name in other letters", false,
         [](RegistryKey& key) { return key.set("PATH", RegistryValueKind::String, bytes("/a")); }},
        {"the same text in a batch", true,
         [](RegistryKey& key) { return key.set("Path", RegistryValueKind::String, bytes("/a")); }},
        {"a key that exists", false,
         [](RegistryKey&) {
             RegistryKey again;
             return again.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite);
         }},
        {"a key that exists above another", true,
         [](RegistryKey&) {
             // This path exists only as the beginning of the longer one. Creating it must succeed
             // without adding a line of its own to the file.
             RegistryKey above;
             return above.create(RegistryHive::LocalMachine, "SYSTEM\\CurrentControlSet", RegistryAccess::ReadWrite);
         }},
    };
    RegistryKey key;
    ASSERT_EQ(key.create(RegistryHive::LocalMachine, kEnvironmentKey, RegistryAccess::ReadWrite), RegistryStatus::Success);
    ASSERT_EQ(key.set("Path", RegistryValueKind::String, bytes("/a")), RegistryStatus::Success);
    ASSERT_EQ(key.set("Count", RegistryValueKind::Dword, std::span<const char>(dword, 4)), RegistryStatus::Success);
    const std::string text = TempDir::readFile(machineFile());
    for (const StoredAgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Equal text alone would prove nothing, because writing the same content again leaves it
        // equal too. A store replaced by a new file gives itself away by another inode.
        const ino_t before = fileIdentity(machineFile());
        {
            // The optional makes a batch only for the cases that ask for one. It ends with this
            // block, so a write held back until then would have happened before the file is looked
            // at.
            std::optional<RegistryWriteBatch> batch;
            if (c.batched)
                batch.emplace(RegistryHive::LocalMachine);
            EXPECT_EQ(c.store(key), RegistryStatus::Success) << key.errorText();
        }
        EXPECT_EQ(fileIdentity(machineFile()), before) << "the file was written again";
        EXPECT_EQ(TempDir::readFile(machineFile()), text);
    }
    // A value that differs is written, batched or not.
    for (const bool batched : {false, true}) {
        const ino_t before = fileIdentity(machineFile());
        {
            std::optional<RegistryWriteBatch> batch;
            if (batched)
                batch.emplace(RegistryHive::LocalMachine);
            // The value goes from "/a" to "/b" and then to "/c", so each round has a real change
            // to write.
            ASSERT_EQ(key.set("Path", RegistryValueKind::String, bytes(batched ? "/c" : "/b")), RegistryStatus::Success);
        }
        EXPECT_NE(fileIdentity(machineFile()), before) << "batched " << batched;
        EXPECT_EQ(valueOf(key, "Path"), batched ? "/c" : "/b");
    }
}
