/*
 * Checks that TemporarySceneFile points the project's scene entry at a temporary file for as long
 * as the object lives, then removes the file and puts the entry back, whether its scope ends
 * normally or by an exception. A project with no scene entry makes the constructor throw.
 */
#include "app/dialogs/character/TemporarySceneFile.h"
#include "runtime/OrvSEngine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// Looks the entry up anew on each call, so callers see its current path.
FileProject::File& temporarySceneEntry(FileProject& project)
{
    return project.findFile(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType,
                            OrvSEngine::kSceneProjectFileName);
}

TEST(TemporarySceneFileTest, TheEntryNamesAPrivateTemporaryFileAndComesBackAbsoluteOnEveryExit)
{
    // The same checks run for a normal exit and for a throw inside the scope.
    for (const bool throws : {false, true}) {
        TempDir folder;
        TempDir::writeFile(folder / "project.qxp",
                           "<P><ProjectFiles><F type=\"Scene\" name=\"scene01\" path=\"scenes/s.kps\"/>"
                           "</ProjectFiles></P>");
        FileProject project;
        ASSERT_TRUE(project.load((folder / "project.qxp").string()));
        std::string temporary;
        try {
            TemporarySceneFile scene(project);
            temporary = scene.path();
            EXPECT_EQ(temporary, temporarySceneEntry(project).path);
            EXPECT_TRUE(std::filesystem::is_regular_file(temporary));
            // rfind with position 0 matches only at the start, so this tests a prefix.
            EXPECT_EQ(0u, std::filesystem::path(temporary).filename().string().rfind("KPS", 0));
            const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
            EXPECT_EQ(std::filesystem::perms::none, std::filesystem::status(temporary).permissions() & others);
            EXPECT_EQ((folder / "scenes/s.kps").string(), scene.rememberedPath());
            if (throws)
                throw std::runtime_error("conversion failed");
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(throws);
        }
        // The destructor has run by now. The entry was loaded as a relative path but comes back
        // joined to the project folder.
        EXPECT_EQ((folder / "scenes/s.kps").string(), temporarySceneEntry(project).path);
        EXPECT_FALSE(temporary.empty());
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
}

TEST(TemporarySceneFileTest, AProjectWithoutASceneEntryIsRefused)
{
    TempDir folder;
    TempDir::writeFile(folder / "empty.qxp", "<P><ProjectFiles/></P>");
    FileProject project;
    ASSERT_TRUE(project.load((folder / "empty.qxp").string()));
    EXPECT_THROW(TemporarySceneFile scene(project), std::runtime_error);
}

} // namespace
