#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The pictures go where KESTROVA_SCREENSHOT_DIR says, so a copied build run
// elsewhere leaves the tree it was built in alone; without it they go to the
// build's own screenshots folder.
TEST(ScreenshotFolderTest, TheEnvironmentMovesTheFolderAndElseItIsTheBuildsOwn)
{
    std::filesystem::path built;
    {
        ScopedEnv unset("KESTROVA_SCREENSHOT_DIR", std::nullopt);
        built = KESTROVA_SCREENSHOT_DIR;
    }
    EXPECT_EQ("screenshots", built.filename());
    EXPECT_TRUE(built.is_absolute()) << built;
    {
        ScopedEnv empty("KESTROVA_SCREENSHOT_DIR", "");
        EXPECT_EQ(built, KESTROVA_SCREENSHOT_DIR);
    }
    ScopedEnv moved("KESTROVA_SCREENSHOT_DIR", "/tmp/copied-build/pictures");
    EXPECT_EQ(std::filesystem::path("/tmp/copied-build/pictures"), KESTROVA_SCREENSHOT_DIR);
}

} // namespace
