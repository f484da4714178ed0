#include "render/tests/RendererFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using RendererSettingsSaveTest = rendertest::RendererTest;

TEST_F(RendererSettingsSaveTest, AFailedSaveHandsBackItsMessageAndASavedOneNone)
{
    // A folder in the path that is a file: the settings cannot be written.
    TempDir::writeFile(dir / "blocked", "not a folder");
    const std::string blocked = (dir / "blocked" / "userRenderer.xml").string();
    useImports({{"Renderer", "userRenderer", blocked}});
    renderer->getRenderProperties().toolScale = 0.5f;
    std::string error;
    renderer->saveUserSettings(error);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(blocked));
    EXPECT_FLOAT_EQ(0.5f, renderer->getRenderProperties().toolScale) << "the settings in memory stay";

    const std::string writable = (dir / "prefs" / "userRenderer.xml").string();
    useImports({{"Renderer", "userRenderer", writable}});
    error.clear();
    renderer->saveUserSettings(error);
    EXPECT_EQ("", error);
    EXPECT_TRUE(std::filesystem::exists(writable));
}

} // namespace
