#include "runtime/modes/DefaultImplementation.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/util/UserMessages.h"
#include "base/math/Matrix4.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewportTools.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/LiveFrameScope.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <string>
#include <vector>

namespace {

// The translation row of a row-vector transform.
constexpr int kTranslationRow = 3;

void keepTranslation(QX::Matrix4& target, const QX::Matrix4& current)
{
    for (int column = 0; column < 3; ++column)
        target(kTranslationRow, column) = current(kTranslationRow, column);
    target(kTranslationRow, 3) = 1.0f;
}

void keepRotation(QX::Matrix4& target, const QX::Matrix4& current)
{
    target.setRotation(current.getRotation());
}

// Active pose events leave the selection before a save, unless the
// property-selection engine keeps the selection as it is.
void dropActivePoseEventsFromSelection(OrvSEngine& engine)
{
    PropertySelectionEngineInterface* selection = engine.getPropertySelectionEngine();
    if (!selection || selection->isPrimarySelectionFlagSet())
        return;
    std::vector<PropertySource*> kept;
    const UnsortedSet<PropertySource*> selected = engine.getSelectionProperties();
    for (PropertySource* object : selected) {
        const auto* event = dynamic_cast<const QXData::TriggeredEventInterface*>(object);
        if (!event || event->getEventType() != QXData::TriggeredEventInterface::DESIRED_POSE)
            kept.push_back(object);
    }
    // The save's own selection change is no step of the history: Undo after
    // a save undoes the edit before it.
    if (kept.size() != selected.size()) {
        CommandHistory::UnrecordedScope unrecorded(engine.getCommandHistory());
        engine.selectObjects(kept, EditingSelection::Change::Replace);
    }
}

// Before the environment is replaced or added to: nothing selected, no
// tool state left over, and a renderer to draw what comes.
void clearEditingForEnvironment(OrvSEngine& engine, RuntimeEngine& runtime)
{
    engine.deselectAll();
    if (ToolEngineInterface* tools = runtime.getToolEngine())
        tools->resetToolState();
    runtime.createRenderer();
}

} // namespace

namespace OrvSModes {

// Document, files and the runtime.

void DefaultImplementation::loadRuntimeEngine()
{
    forwardTo(OrvSModeManager::NOT_LOADED_MODE, [](OrvSMode& mode) { mode.loadRuntimeEngine(); });
}

void DefaultImplementation::loadPose(const std::string& path, PoseLoadOptions options)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    m_engine.getCommandHistory().clear();
    World& world = *runtime.getWorld();
    world.getFrameBuffer().copyPlayCursorToRecordCursor();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();

    QXData::PoseData pose;
    pose.load(path);
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty()) {
        showInfoMessage(kPoseImportErrorTitle, kPoseImportErrorText);
        return;
    }
    QXData::CharacterData& character = *selected.front();
    const QX::Matrix4& characterNow = character.getTMForBuffer(&cursor);
    if (!options.characterTranslation)
        keepTranslation(pose.characterTM, characterNow);
    if (!options.characterOrientation)
        keepRotation(pose.characterTM, characterNow);
    if (QXData::StoredJoint* root = character.getRoot()) {
        if (QX::Matrix4* rootEntry = pose.relationships.find(root->getName())) {
            const QX::Matrix4& rootNow = root->getTMForBuffer(&cursor);
            if (!options.rootTranslation)
                keepTranslation(*rootEntry, rootNow);
            if (!options.rootOrientation)
                keepRotation(*rootEntry, rootNow);
        }
    }
    character.applyPose(pose, &cursor);
    world.storeCharacterPoses();
    world.applyStoredPoses();
}

void DefaultImplementation::savePose(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    World& world = *runtime.getWorld();
    world.getFrameBuffer().copyPlayCursorToRecordCursor();
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty()) {
        showInfoMessage(kPoseExportErrorTitle, kPoseExportErrorText);
        return;
    }
    QXData::PoseData pose;
    selected.front()->capturePose(pose, &world.getFrameBuffer().getRecordIterator());
    pose.save(path);
}

void DefaultImplementation::resetPose()
{
    ViewportTools* tools = getViewportTools();
    if (!tools)
        return;
    const int remembered = tools->getCurrentToolNumber();
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    QXData::CharacterEditContext& context = runtime.getWorld()->getScene().getEditContext();
    if (!context.isInactive() && remembered != kPoseTool)
        return;
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    selectPoseTool();
    if (ToolEngineInterface* toolEngine = runtime.getToolEngine()) {
        if (context.isActive())
            toolEngine->resetPoses({context.getCurrent()});
        else
            toolEngine->resetPoses(toolEngine->getSelectedCharacters());
    }
    switch (remembered) {
    case kSelectionTool:
        selectSelectionTool();
        break;
    case kTranslateTool:
        selectTranslateTool();
        break;
    case kRotateTool:
        selectRotateTool();
        break;
    case kResizeTool:
        selectResizeTool();
        break;
    default:
        // Every other tool gives way to the pose tool.
        break;
    }
}

void DefaultImplementation::prepareForSave()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    dropActivePoseEventsFromSelection(m_engine);
    World& world = *runtime.getWorld();
    // The files hold the scene as it stands before any recorded motion,
    // whichever frame is shown.
    FrameBufferIteratorGuard cursor(world.getFrameBuffer().getRecordIterator());
    LiveFrameScope liveFrame(world);
    world.storeCharacterPoses();
    {
        // The file keeps the views on screen.
        RendererLock rendererLock(runtime.getRenderer());
        world.storeViewportLayout();
    }
    world.getFrameBuffer().getRecordIterator().goToStart();
    FileProject::getInstance().saveProjectFiles();
}

void DefaultImplementation::loadEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    clearEditingForEnvironment(m_engine, runtime);
    // A file that cannot be read must leave the environment as it was, and
    // reading needs an emptied environment: the file is read once on its
    // own before the environment is emptied and reads it.
    QXData::BackGroundData().load(path);
    QXData::BackGroundData& environment = runtime.getWorld()->getScene().getBackground();
    environment.reset();
    environment.load(path);
    environment.setName(QXData::BackGroundData::kBackgroundName);
    // Use Default Ground's mark follows the environment now in place.
    runtime.getWorld()->getScene().setUseDefaultGround(environment.holdsDefaultGround());
    runtime.returnToEditing();
    rebuildGraphics();
}

void DefaultImplementation::saveEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    World& world = *runtime.getWorld();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();
    // Frame 0 is the live frame: transforms come from the objects
    // themselves, not from a recording.
    FrameBufferIteratorGuard keep(cursor);
    cursor.goToStart();
    LiveFrameScope liveFrame(world);
    createDirectoryPath(path);
    std::string text;
    world.getScene().getBackground().saveToString(text, true);
    writeTextFile(path, text);
}

void DefaultImplementation::addToEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    {
        RuntimeEngine::SimulationSuspender suspension(&runtime, true);
        clearEditingForEnvironment(m_engine, runtime);
        QXData::CharacterData added;
        added.load(path);
        QXData::SceneData& scene = runtime.getWorld()->getScene();
        scene.getBackground().mergeFrom(added);
        // A ground merged in is the default ground in use.
        if (scene.getBackground().holdsDefaultGround())
            scene.setUseDefaultGround(true);
        runtime.returnToEditing();
    }
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

} // namespace OrvSModes
