/*
 * Checks how SuiteFolders::find chooses the data and documents folders, from a given program
 * folder or from none, and which paths holdsData counts as data. The layouts are built as empty
 * folders under a TempDir, since the choice depends on which folders exist. ScopedSuiteFolders
 * overrides only the find() that takes no argument; scopes nest, and each gives back the previous
 * answer when it ends.
 */
#include "platform/os/SuiteFolders.h"
#include "platform/os/ScopedSuiteFolders.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::os::ScopedSuiteFolders;
using platform::os::SuiteFolders;

TEST(SuiteFolders, BuildTreeAndInstalledLayout)
{
    TempDir root;
    // An installed tree: <prefix>/bin with <prefix>/share beside it.
    std::filesystem::create_directories(root / "prefix/bin");
    std::filesystem::create_directories(root / "prefix/share/kestrova-suite");
    std::filesystem::create_directories(root / "prefix/share/doc/kestrova-suite");
    // A build tree: bin/ holding data/ (a share/ folder beside it changes nothing).
    std::filesystem::create_directories(root / "build/bin/data");
    std::filesystem::create_directories(root / "build/share/kestrova-suite");
    // Neither yet.
    std::filesystem::create_directories(root / "bare/bin");

    struct Case {
        std::string program;
        std::string data;
        std::string documents;
    };
    const Case cases[] = {
        {"prefix/bin", "prefix/share/kestrova-suite", "prefix/share/doc/kestrova-suite"},
        {"build/bin", "build/bin/data", "build/bin"},
        {"bare/bin", "bare/bin/data", "bare/bin"},
    };
    for (const Case& c : cases) {
        // For prefix/bin, which has no data folder inside, the share folder beside it wins.
        // build/bin has both, and its own data folder takes precedence. bare/bin has neither and
        // still gets bare/bin/data, a path that does not exist yet.
        const SuiteFolders folders = SuiteFolders::find(root / c.program);
        EXPECT_EQ(folders.data, root / c.data) << c.program;
        EXPECT_EQ(folders.documents, root / c.documents) << c.program;
    }
}

TEST(SuiteFolders, HoldsDataOnlyForFilesInsideTheDataFolder)
{
    TempDir root;
    std::filesystem::create_directories(root / "bin/data/samples");
    // The name begins with "data", so a plain text prefix comparison would wrongly count its files
    // as data.
    std::filesystem::create_directories(root / "bin/database");
    const SuiteFolders folders = SuiteFolders::find(root / "bin");
    const struct {
        std::filesystem::path file;
        bool held;
    } cases[] = {
        {root / "bin/data/samples/lyingFigure.kps", true},
        {root / "bin/data/samples/../walk.kps", true},
        {root / "bin/data/../walk.kps", false},
        {root / "bin/database/walk.kps", false},
        {root / "bin/walk.kps", false},
        {root / "bin/data", false},
        {"", false},
    };
    // The paths are judged after resolving "..": data/samples/../walk.kps is data/walk.kps and
    // stays inside, while data/../walk.kps is bin/walk.kps and falls outside. None of the files
    // exists, so the answer cannot depend on that. The data folder itself and an empty path are
    // not held.
    for (const auto& c : cases)
        EXPECT_EQ(c.held, folders.holdsData(c.file)) << c.file;
}

TEST(SuiteFolders, TheTestProgramFindsTheDataCopiedBesideIt)
{
    const SuiteFolders folders = SuiteFolders::find();
    // Passes only if the build has put the data folder where the test program looks for it.
    EXPECT_TRUE(std::filesystem::is_directory(folders.data / "schema")) << folders.data;
    // The help file every program opens ships with the data.
    EXPECT_TRUE(std::filesystem::is_regular_file(folders.documents / "README.md")) << folders.documents;
}

TEST(SuiteFolders, AScopeNamesTheFoldersUntilItEnds)
{
    TempDir root;
    // Taken before any scope begins, to compare with the answer after the last one ends.
    const SuiteFolders beside = SuiteFolders::find();
    const SuiteFolders outer{root / "outer/data", root / "outer"};
    const SuiteFolders inner{root / "inner/data", root / "inner/doc"};
    {
        const ScopedSuiteFolders outerScope(outer);
        EXPECT_EQ(outer.data, SuiteFolders::find().data);
        EXPECT_EQ(outer.documents, SuiteFolders::find().documents);
        {
            const ScopedSuiteFolders innerScope(inner);
            EXPECT_EQ(inner.data, SuiteFolders::find().data);
            EXPECT_EQ(inner.documents, SuiteFolders::find().documents);
            EXPECT_TRUE(SuiteFolders::find().holdsData(root / "inner/data/versionControl.xml"));
            // holdsData follows the folders of its own object, so the usual data folder is outside
            // while the scope lasts.
            EXPECT_FALSE(SuiteFolders::find().holdsData(beside.data / "versionControl.xml"));
        }
        EXPECT_EQ(outer.data, SuiteFolders::find().data) << "the inner scope gives the outer one back";
        // A folder given explicitly is never substituted.
        EXPECT_EQ(root / "build/bin/data", SuiteFolders::find(root / "build/bin").data);
    }
    EXPECT_FALSE(ScopedSuiteFolders::current().has_value());
    EXPECT_EQ(beside.data, SuiteFolders::find().data);
    EXPECT_EQ(beside.documents, SuiteFolders::find().documents);
}
