/*
 * Checks the text form of a registry store: RegistryFile::parse turns bytes into keys and values,
 * format() turns them back, and the lookups find entries by name. The text begins with a version
 * line; a key line opens a key, and the value lines below belong to it until the next key line.
 * Parse errors name the line, and names match without regard to ASCII case.
 */
#include "platform/os/RegistryFile.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

using namespace platform::os;

namespace {

// For text that should be valid. A failure is recorded with its message and an empty file
// returned, so the caller's check on the number of keys ends the test.
RegistryFile parsed(const std::string& bytes)
{
    std::string error;
    std::optional<RegistryFile> file = RegistryFile::parse(bytes, error);
    EXPECT_TRUE(file) << error;
    return file ? *file : RegistryFile();
}

} // namespace

TEST(RegistryFile, ReadsTheHandMadeFixture)
{
    RegistryFile file = parsed(TempDir::readFile(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "registry" / "machine"));
    ASSERT_EQ(file.keys().size(), 2u);
    const RegistryKeyEntry& environment = file.keys()[0];
    EXPECT_EQ(environment.path, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment");
    ASSERT_EQ(environment.values.size(), 3u);
    EXPECT_EQ(environment.values[0].name, "Path");
    EXPECT_EQ(environment.values[0].kind, RegistryValueKind::ExpandString);
    // The length 20 is 19 visible characters and a NUL: a terminator in the file is part of the
    // data and must not be dropped.
    EXPECT_EQ(environment.values[0].data, std::string("/usr/bin;/opt/\"q\"\\x\0", 20));
    EXPECT_EQ(environment.values[1].kind, RegistryValueKind::String);
    EXPECT_EQ(environment.values[1].data, "caf\xc3\xa9\t\x7f");
    EXPECT_EQ(environment.values[2].kind, RegistryValueKind::Dword);
    // Read with the lowest byte first, these are 0x8000002a, a number with its top bit set.
    EXPECT_EQ(environment.values[2].data, std::string("\x2a\x00\x00\x80", 4));
    EXPECT_EQ(file.keys()[1].path, "Software\\Maker");
    EXPECT_TRUE(file.keys()[1].values.empty());
}

TEST(RegistryFile, WritesWhatItReadsByteForByte)
{
    const std::string fixture = TempDir::readFile(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "registry" / "machine");
    EXPECT_EQ(parsed(fixture).format(), fixture);

    RegistryFile file;
    RegistryKeyEntry& key = file.addKey("A\\B");
    std::string everyByte;
    // All 256 byte values, among them NUL, quotes, backslashes and line breaks, have to survive a
    // format that is itself made of lines and quoted texts.
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    key.values.push_back({"all \"bytes\"", RegistryValueKind::String, everyByte});
    // A value may have an empty name, whereas a key line with an empty path is refused.
    key.values.push_back({"", RegistryValueKind::Dword, std::string("\xff\x01\x00\x00", 4)});
    RegistryFile again = parsed(file.format());
    ASSERT_EQ(again.keys().size(), 1u);
    ASSERT_EQ(again.keys()[0].values.size(), 2u);
    EXPECT_EQ(again.keys()[0].values[0].name, "all \"bytes\"");
    EXPECT_EQ(again.keys()[0].values[0].data, everyByte);
    EXPECT_EQ(again.keys()[0].values[1].data, std::string("\xff\x01\x00\x00", 4));
    EXPECT_EQ(again.format(), file.format());
}

TEST(RegistryFile, RefusesMalformedFilesNamingTheLine)
{
    struct Case {
        const char* bytes;
        const char* error;
    };
    const Case cases[] = {
        {"", "line 0: the file is empty"},
        {"kestrova registry 2\n", "line 1: the file does not begin with"},
        {"kestrova registry 1\n  string \"a\" \"b\"\n", "line 2: a value comes before any key"},
        {"kestrova registry 1\nkey \"A\"\n  blob \"a\" \"b\"\n", "line 3: unknown entry \"blob\""},
        {"kestrova registry 1\nkey \"A\n", "line 2: a quoted text is not closed"},
        {"kestrova registry 1\nkey A\n", "line 2: a quoted text is expected"},
        {"kestrova registry 1\nkey \"A\\\\\\\\B\"\n", "line 2: the key path \"A\\\\B\" has an empty name"},
        {"kestrova registry 1\nkey \"\"\n", "line 2: the key path \"\" has an empty name"},
        {"kestrova registry 1\nkey \"A\"\nkey \"a\"\n", "line 3: the key \"a\" appears twice"},
        {"kestrova registry 1\nkey \"A\"\n string \"v\" \"1\"\n expand \"V\" \"2\"\n", "line 4: the value \"V\" appears twice"},
        {"kestrova registry 1\nkey \"A\"\n dword \"v\" 42\n", "line 3: a DWORD value needs eight"},
        {"kestrova registry 1\nkey \"A\"\n dword \"v\" 0x0000002g\n", "line 3: a DWORD value needs eight"},
        {"kestrova registry 1\nkey \"A\"\n string \"v\" \"\\q\"\n", "line 3: unknown escape"},
        {"kestrova registry 1\nkey \"A\"\n string \"v\" \"\\x4\"\n", "line 3: unknown escape"},
        {"kestrova registry 1\nkey \"A\" extra\n", "line 2: unexpected text at the end of the line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RegistryFile::parse(c.bytes, error)) << c.bytes;
        // Searching backwards from position 0 can match only at the start, so the rest of the
        // message is free to differ.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "input: " << c.bytes << "\nerror: " << error;
    }
}

TEST(RegistryFile, AcceptsCrLfAndBlankLines)
{
    // The carriage returns must not count as unexpected text after a closing quote, nor end up in
    // the data.
    RegistryFile file = parsed("kestrova registry 1\r\n\r\nkey \"A\"\r\n  string \"v\" \"x\"\r\n");
    ASSERT_EQ(file.keys().size(), 1u);
    EXPECT_EQ(file.keys()[0].values.at(0).data, "x");
}

TEST(RegistryFile, AValueNameRepeatsOnlyWithinOneKey)
{
    RegistryFile file = parsed("kestrova registry 1\nkey \"A\"\n  string \"v\" \"1\"\nkey \"B\"\n  string \"V\" \"2\"\n"
                               "key \"A\\\\C\"\n  string \"v\" \"3\"\n");
    // A\C lies below A by its path but is an entry of its own, so "v" may appear in both.
    ASSERT_EQ(file.keys().size(), 3u);
    EXPECT_EQ(RegistryFile::findValue(*file.findKey("b"), "v")->data, "2");
    EXPECT_EQ(RegistryFile::findValue(*file.findKey("a\\c"), "V")->data, "3");
}

TEST(RegistryFile, NamesMatchWithoutRegardToAsciiCase)
{
    RegistryFile file;
    file.addKey("Software\\Maker\\Tool").values.push_back({"Path", RegistryValueKind::String, "x"});
    EXPECT_TRUE(file.hasKey("SOFTWARE\\maker\\tool"));
    EXPECT_TRUE(file.hasKey("software\\MAKER")); // a parent of a created key
    EXPECT_TRUE(file.hasKey(""));
    // Parents match by whole components: "Make" is only the start of "Maker".
    EXPECT_FALSE(file.hasKey("Software\\Make"));
    EXPECT_FALSE(file.hasKey("Software\\Maker\\Tool\\More"));
    // Adding a key that exists under other letters gives back the existing entry, so the count
    // below stays at 1.
    EXPECT_EQ(&file.addKey("software\\maker\\TOOL"), file.findKey("Software\\Maker\\Tool"));
    EXPECT_EQ(file.keys().size(), 1u);
    ASSERT_NE(RegistryFile::findValue(*file.findKey("Software\\Maker\\Tool"), "PATH"), nullptr);
    EXPECT_EQ(RegistryFile::findValue(*file.findKey("Software\\Maker\\Tool"), "PAT"), nullptr);
    EXPECT_FALSE(RegistryFile::sameName("\xc3\xa9", "\xc3\x89")); // only ASCII letters fold
}

TEST(RegistryFile, KeyPathsNeedNonEmptyComponents)
{
    // The empty path is valid here and found by hasKey, though no key line in a file may carry it.
    EXPECT_TRUE(RegistryFile::isValidKeyPath(""));
    EXPECT_TRUE(RegistryFile::isValidKeyPath("A"));
    EXPECT_TRUE(RegistryFile::isValidKeyPath("A\\B C\\D"));
    EXPECT_FALSE(RegistryFile::isValidKeyPath("\\A"));
    EXPECT_FALSE(RegistryFile::isValidKeyPath("A\\"));
    EXPECT_FALSE(RegistryFile::isValidKeyPath("A\\\\B"));
}
