/*
 * Checks where writableFolder sends a program's files: to the preferred folder if it can be
 * written, otherwise to a folder named after the program below XDG_STATE_HOME, or below
 * .local/state in HOME when that is unset or relative.
 */
#include "platform/os/WritableFolder.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace platform::os;

TEST(WritableFolder, AWritableFolderIsUsedAsItIs)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    EXPECT_EQ(writableFolder(dir.path(), "kestrova"), dir.path());
    // The fallback must not be created when it is not needed.
    EXPECT_FALSE(std::filesystem::exists(dir / "state"));
}

TEST(WritableFolder, OtherwiseTheStateFolderOfTheProgramIsMade)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", (dir / "state").string());
    // Not a folder at all: no one, root included, can write into it.
    TempDir::writeFile(dir / "plain-file", "x");
    const auto chosen = writableFolder(dir / "plain-file", "kestrova");
    EXPECT_EQ(chosen, dir / "state" / "kestrova");
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(writableFolder(dir / "missing", "pelmorra"), dir / "state" / "pelmorra");
}

TEST(WritableFolder, StateFolderDefaultsBelowHome)
{
    TempDir dir;
    ScopedEnv state("XDG_STATE_HOME", std::nullopt);
    // Points HOME into the temporary folder, so the fallback is not made in the user's real home.
    ScopedEnv home("HOME", dir.path().string());
    EXPECT_EQ(writableFolder(dir / "missing", "kestrova"), dir / ".local" / "state" / "kestrova");
    // A relative setting is ignored, as the base directory rules say.
    ScopedEnv relative("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(writableFolder(dir / "missing", "kestrova"), dir / ".local" / "state" / "kestrova");
}

