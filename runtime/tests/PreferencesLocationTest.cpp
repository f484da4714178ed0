#include "runtime/PreferencesLocation.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

} // namespace
