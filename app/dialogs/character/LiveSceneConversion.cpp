#include "app/dialogs/character/LiveSceneConversion.h"

#include "app/dialogs/character/TemporarySceneFile.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/XMLConverter.h"
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <exception>
#include <string>

namespace {

// Reads the scene back from the text it was saved as, after a failed
// conversion emptied the live scene: a later save would otherwise write the
// empty scene over the user's file. A failure here leaves the first one to
// be reported; its own message goes to the console.
void restoreConvertedScene(OrvSEngine& engine, const std::string& scenePath, const std::string& savedScene,
                           bool wasModified)
{
    try {
        writeTextFile(scenePath, savedScene);
        engine.getCurrentMode()->loadRuntimeEngine();
        engine.getRuntimeEngine()->getWorld()->getScene().setDirty(wasModified);
    } catch (const std::exception& error) {
        printConsoleLine(error.what());
    }
}

} // namespace

void convertLiveScene(OrvSEngine& engine, XMLConverter& converter)
{
    RuntimeEngine& runtime = *engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    world.storeCharacterPoses();
    {
        RendererLock rendererLock(runtime.getRenderer());
        world.storeViewportLayout();
    }
    // The project's scene entry names the temporary file until the scope
    // ends, whichever way it ends.
    const TemporarySceneFile temporary(FileProject::getInstance());
    world.getSimulationCursor().goToStart();
    QXData::SceneData& scene = world.getScene();
    const bool wasModified = scene.isDirty();
    std::string saved;
    scene.saveToString(saved, true);
    writeTextFile(temporary.path(), saved);
    {
        CriticalSection::Scope engineLock(getEngineLock());
        RendererLock rendererLock(runtime.getRenderer());
        world.setSimulationState(World::EMPTY);
    }
    try {
        converter.convertFile(temporary.path(), temporary.path());
        engine.getCurrentMode()->loadRuntimeEngine();
    } catch (...) {
        restoreConvertedScene(engine, temporary.path(), saved, wasModified);
        throw;
    }
    engine.getRuntimeEngine()->getWorld()->getScene().setDirty(true);
}
