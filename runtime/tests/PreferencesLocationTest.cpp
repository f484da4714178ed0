#include "runtime/PreferencesLocation.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Where a file that a writable folder holds, or will hold, is written and
// read: in its place; a folder still to be made does not send it away.
TEST(PreferencesLocationTest, AFileOfAWritableFolderStaysInItsPlace)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    const std::string cases[] = {
        (dir / "userTimeLine.xml").string(),
        (dir / "keyboard" / "defaultKeyMapping.xml").string(),
        (dir / "keyboard" / "deeper" / "defaultKeyMapping.xml").string(),
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file);
        EXPECT_EQ(file, PreferencesLocation::forWriting(file));
        EXPECT_EQ(file, PreferencesLocation::forReading(file));
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "state"));
}

// A folder that cannot take the file (a plain file in its way stops root
// too): the file is written to the state folder, and read from there once
// it exists there.
TEST(PreferencesLocationTest, AFileOfAFolderThatCannotBeWrittenIsKeptInTheStateFolder)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    TempDir::writeFile(dir / "blocked", "in the way");
    const std::string shipped = (dir / "blocked" / "userMaterial.xml").string();
    const std::filesystem::path kept = dir / "state" / PreferencesLocation::kProgramName / "userMaterial.xml";

    EXPECT_EQ(kept.string(), PreferencesLocation::forWriting(shipped));
    EXPECT_EQ(shipped, PreferencesLocation::forReading(shipped)) << "nothing saved yet";
    TempDir::writeFile(kept, "<Materials/>");
    EXPECT_EQ(kept.string(), PreferencesLocation::forReading(shipped));
}

// The folder the user saves into, and reads back from beside it: itself
// where it may be written or lies outside the data folder; otherwise its
// path below the data folder taken below the state folder, made by the
// first save and read from then on.
TEST(PreferencesLocationTest, AFolderOfADataFolderThatCannotBeWrittenIsKeptBelowTheStateFolder)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "characters" / "custom");
    std::filesystem::create_directories(dir / "elsewhere");
    TempDir::writeFile(data / "blocked", "in the way");
    TempDir::writeFile(dir / "elsewhere" / "blocked", "in the way");
    const std::filesystem::path kept = dir / "state" / PreferencesLocation::kProgramName / "blocked" / "custom";
    const struct {
        std::string folder;
        std::string written;
        std::string readBefore;
        std::string readAfter;
    } cases[] = {
        {(data / "characters" / "custom").string() + "/", "", "", ""},
        {(data / "characters" / "custom" / "deeper").string(), "", "", ""},
        {(dir / "elsewhere" / "blocked" / "custom").string(), "", "", ""},
        {(data / "blocked" / "custom").string() + "/", kept.string(), "", kept.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        auto orFolder = [&c](const std::string& expected) { return expected.empty() ? c.folder : expected; };
        EXPECT_EQ(c.folder, PreferencesLocation::folderForReading(c.folder, ""));
        EXPECT_EQ(orFolder(c.readBefore), PreferencesLocation::folderForReading(c.folder, data.string()));
        EXPECT_EQ(orFolder(c.written), PreferencesLocation::folderForWriting(c.folder, data.string()));
        EXPECT_EQ(orFolder(c.readAfter), PreferencesLocation::folderForReading(c.folder, data.string()));
    }
    // Only the kept folder was made, and only by the save.
    std::vector<std::filesystem::path> made;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "state"))
        made.push_back(entry.path());
    std::sort(made.begin(), made.end());
    EXPECT_EQ((std::vector<std::filesystem::path>{kept.parent_path().parent_path(), kept.parent_path(), kept}), made);
}

} // namespace
