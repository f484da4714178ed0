/*
 * Drives one OrvSEngine through a new scene document, an opened scene file and a new character
 * document, and checks the scene's characters after each step.
 */
#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The configuration projects shipped in data/, found through the system
// paths project from a project that names none of its own.
TEST(ShippedConfigurationTest, TheShippedConfigurationsStartNewDocumentsAndOpenAScene)
{
    runtimetest::installRegistration();
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir dir;
    std::filesystem::copy_file(runtimetest::fixture("facade/scene.kps"), dir / "ball.kps");
    FileProject project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    runtimetest::StarterScope starter{renderer};
    // Declared last, so it is destroyed first, while the renderer, its starter, the project and
    // both folders still exist.
    OrvSEngine engine;

    engine.newSceneDocument();
    World& world = *engine.getRuntimeEngine()->getWorld();
    EXPECT_TRUE(world.getScene().getCharacters().empty());
    // The World can hold a character the scene's list lacks: EngineFixture::loadScene, for one,
    // adds the background to it.
    EXPECT_EQ(1u, world.getCharacters().size());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine.getModeManager()->getCurrentIndex());

    engine.openFile((dir / "ball.kps").string());
    EXPECT_TRUE(engine.getRuntimeEngine()->getWorld()->getScene().getCharacters().contains("Ball"));
    // Opening must also record the file in the current project, under the scene type and name.
    EXPECT_EQ((dir / "ball.kps").string(),
              FileProject::getInstance()
                  .findFile(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType,
                            OrvSEngine::kSceneProjectFileName)
                  .path);

    // The scene now holds "Ball", so the empty list below shows that the new document replaced it.
    engine.newCharacterEditingDocument();
    EXPECT_TRUE(engine.getRuntimeEngine()->getWorld()->getScene().getCharacters().empty());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine.getModeManager()->getCurrentIndex());
}

} // namespace
