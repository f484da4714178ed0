#include "render/tests/RendererFixture.h"

#include "base/core/persist/FileProject.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using RendererSettingsSaveTest = rendertest::RendererTest;

// While it lives, the system paths project names no imports, so that a
// lookup finds only what the test's project names; then it is read again.
class SystemPathsWithoutImports {
public:
    SystemPathsWithoutImports() { FileProject::getSystemProject().loadFromString("<P><Imports/></P>"); }
    ~SystemPathsWithoutImports() { FileProject::getSystemProject().load(FileProject::getSystemPathsFile()); }
    SystemPathsWithoutImports(const SystemPathsWithoutImports&) = delete;
    SystemPathsWithoutImports& operator=(const SystemPathsWithoutImports&) = delete;
};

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

// Save Colours asks the renderer to write the colours to the user material
// file the path table names. Where it names none, or the file cannot be
// written, the person is told why in one message naming what is missing or
// the file; nothing escapes, the colours in use stay and nothing is written.
TEST_F(RendererSettingsSaveTest, ColoursThatCannotBeSavedAreToldAndKept)
{
    // Nothing is written outside the test's folder.
    const ScopedEnv state{"XDG_STATE_HOME", (dir / "state").string()};
    std::filesystem::create_directories(dir / "taken");
    struct Case {
        const char* what;
        std::vector<Import> imports;
        std::string named; // what the message names
    };
    // A folder stands where the file would be written.
    const std::string taken = (dir / "taken").string();
    const Case cases[] = {
        {"no user material file in the path table", {}, "userMaterial"},
        {"a user material file that is a folder", {{"Material", "userMaterial", taken}}, taken},
    };
    const QX::Color chosen(0.1f, 0.2f, 0.3f, 1.0f);
    const SystemPathsWithoutImports onlyTheTestsImports;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useImports(c.imports);
        renderer = std::make_unique<OglRenderer>();
        useTestSettings(renderer->getRenderProperties());
        ASSERT_NE(nullptr, renderer->startRenderer());
        {
            const RendererLock held(*renderer);
            renderer->setMaterialColour("selection", chosen);
        }
        messages.clear();

        EXPECT_NO_THROW(renderer->saveUserMaterials());

        EXPECT_EQ(1u, messages.size());
        const std::string told = messages.empty() ? std::string() : messages.front();
        EXPECT_NE(std::string::npos, told.find(OglRenderer::kColoursNotSavedText)) << told;
        EXPECT_NE(std::string::npos, told.find(c.named)) << told;
        EXPECT_EQ(chosen, renderer->getMaterials().getColour("selection")) << "the colours in use stay";
        EXPECT_TRUE(std::filesystem::is_empty(dir / "taken"));
        EXPECT_FALSE(std::filesystem::exists(dir / "state"));
    }
}

} // namespace
