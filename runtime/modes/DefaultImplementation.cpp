#include "runtime/modes/DefaultImplementation.h"

#include "base/core/CommandHistory.h"
#include "base/core/ConsoleLine.h"
#include "base/core/FileProject.h"
#include "base/core/FileUtils.h"
#include "base/core/FrameBuffer.h"
#include "base/core/FrameBufferIteratorGuard.h"
#include "base/core/QXException.h"
#include "base/core/UserMessages.h"
#include "base/math/Matrix4.h"
#include "events/TriggeredEventData.h"
#include "events/TriggeredEventObserver.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewportTools.h"
#include "scene/model/BackGroundData.h"
#include "scene/model/CharacterData.h"
#include "scene/model/CharacterEditContext.h"
#include "scene/model/EditingSelection.h"
#include "scene/model/PoseData.h"
#include "scene/model/SceneData.h"
#include "scene/model/TriggeredEventInterface.h"
#include "scene/model/World.h"
#include "scene/nodes/Renderer.h"
#include "scene/nodes/StoredJoint.h"
#include "scene/nodes/ViewportInput.h"

#include <string>
#include <vector>

namespace {

// The translation row of a row-vector transform.
constexpr int translationRow = 3;

void keepTranslation(QX::Matrix4& target, const QX::Matrix4& current)
{
    for (int column = 0; column < 3; ++column)
        target(translationRow, column) = current(translationRow, column);
    target(translationRow, 3) = 1.0f;
}

void keepRotation(QX::Matrix4& target, const QX::Matrix4& current)
{
    target.setRotation(current.getRotation());
}

bool hasSelectedIn(OrvSEngine& engine, ToolEngineInterface::SelectionView view)
{
    ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine();
    return tools && tools->hasSelected(view);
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
        showInfoMessage(poseImportErrorTitle, poseImportErrorText);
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
        showInfoMessage(poseExportErrorTitle, poseExportErrorText);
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
    if (!context.isInactive() && remembered != poseTool)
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
    case selectionTool:
        selectSelectionTool();
        break;
    case translateTool:
        selectTranslateTool();
        break;
    case rotateTool:
        selectRotateTool();
        break;
    case resizeTool:
        selectResizeTool();
        break;
    default:
        // Every other tool gives way to the pose tool.
        break;
    }
}

std::vector<QXData::CharacterData*> DefaultImplementation::getSelectedCharacters() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools ? tools->getSelectedCharacters() : std::vector<QXData::CharacterData*>{};
}

bool DefaultImplementation::hasSelection() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools && !tools->getSelection().getSelectedObjectNodes().empty();
}

int DefaultImplementation::getClipboardSize() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    return tools ? tools->getClipboardSize() : 0;
}

bool DefaultImplementation::canCut()
{
    return hasSelection();
}

bool DefaultImplementation::canCopy()
{
    return hasSelection();
}

bool DefaultImplementation::canDelete()
{
    return hasSelection();
}

bool DefaultImplementation::canPaste()
{
    return getClipboardSize() > 0;
}

bool DefaultImplementation::canPasteSpecial()
{
    return getClipboardSize() > 0;
}

bool DefaultImplementation::isCharacterSelectionEmpty()
{
    return getSelectedCharacters().empty();
}

std::string DefaultImplementation::getSelectedCharacterName()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    return selected.empty() ? std::string() : selected.front()->getDisplayName();
}

bool DefaultImplementation::selectedCharacterHasSimulationEvent()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty())
        return false;
    for (const auto& event : m_engine.getRuntimeEngine()->getWorld()->getScene().getEvents()) {
        if (event->getEventType() == QXData::TriggeredEventInterface::INCARNATION &&
            event->getCharacter() == selected.front())
            return true;
    }
    return false;
}

QXData::TriggeredEventData* DefaultImplementation::createAndSelectEvent(QXData::CharacterData* character, int kind,
                                                                        int startFrame, int endFrame, int priority,
                                                                        const char* displayName)
{
    if (!character)
        return nullptr;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    OrvSMode& edit = *m_manager.getCurrentMode();
    edit.selectSelectionTool();
    CommandHistory::MacroScope macro(m_engine.getCommandHistory(), createAndSelectEventMacro);
    QXData::TriggeredEventData* event = m_engine.createEvent(kind, startFrame, endFrame, priority, character);
    if (event && displayName)
        event->setDisplayName(displayName);
    return event;
}

void DefaultImplementation::createKey()
{
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createKey();
}

void DefaultImplementation::createSingleKey(ObjectNode* node)
{
    if (!node)
        return;
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createSingleKey(*node);
}

void DefaultImplementation::createAllKeys(ObjectNode* node, int fromFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();
    if (fromFrame == 0) {
        node->deleteChannelsRecursive(&channels);
        node->bake(&channels, false, &cursor, nullptr);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    node->removeChannelKeysFromRecursive(&channels, fromFrame * framePeriod);
    node->bakeFrom(&channels, fromFrame, false, &cursor, nullptr);
}

void DefaultImplementation::deleteKeys(ObjectNode* node, int fromFrame, int toFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    if (fromFrame == 0 && toFrame == -1) {
        node->deleteChannelsRecursive(&channels);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    const double from = fromFrame * framePeriod;
    if (fromFrame != toFrame && toFrame < 0)
        node->removeChannelKeysFromRecursive(&channels, from);
    else if (fromFrame != toFrame)
        node->removeChannelKeysRecursive(&channels, from - keyTimeTolerance, toFrame * framePeriod + keyTimeTolerance);
    else
        node->removeChannelKeysRecursive(&channels, from - keyTimeTolerance, from + keyTimeTolerance);
}

bool DefaultImplementation::hasSelectedCollisionObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::CollisionObjects);
}

bool DefaultImplementation::hasSelectedFluidObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::FluidObjects);
}

bool DefaultImplementation::hasSelectedMassObjects()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::MassObjects);
}

bool DefaultImplementation::hasSelectedJoints()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::Joints);
}

bool DefaultImplementation::hasSelectedEvents()
{
    return hasSelectedIn(m_engine, ToolEngineInterface::SelectionView::Events);
}

std::string DefaultImplementation::getSelectedCharacterExportPath()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    return selected.empty() ? std::string() : selected.front()->getPathName();
}

void DefaultImplementation::selectObject(ObjectNode* object)
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    m_engine.selectSingle(object);
}

void DefaultImplementation::endSecondarySelection()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    m_engine.endSecondarySelection();
}

void DefaultImplementation::prepareForSave()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    World& world = *runtime.getWorld();
    // The files hold the scene as it stands before any recorded motion.
    FrameBufferIteratorGuard cursor(world.getFrameBuffer().getRecordIterator());
    world.storeCharacterPoses();
    world.applyViewportLayout();
    world.getFrameBuffer().getRecordIterator().goToStart();
    FileProject::getInstance().saveProjectFiles();
}

void DefaultImplementation::loadEnvironment(const std::string& path)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, true);
    m_engine.deselectAll();
    if (ToolEngineInterface* tools = runtime.getToolEngine())
        tools->resetToolState();
    runtime.createRenderer();
    // A file that cannot be read must leave the environment as it was, and
    // reading needs an emptied environment: the file is read once on its
    // own before the environment is emptied and reads it.
    QXData::BackGroundData().load(path);
    QXData::BackGroundData& environment = runtime.getWorld()->getScene().getBackground();
    environment.reset();
    environment.load(path);
    environment.setName(QXData::BackGroundData::backgroundName);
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
        m_engine.deselectAll();
        if (ToolEngineInterface* tools = runtime.getToolEngine())
            tools->resetToolState();
        runtime.createRenderer();
        QXData::CharacterData added;
        added.load(path);
        runtime.getWorld()->getScene().getBackground().mergeFrom(added);
        runtime.returnToEditing();
    }
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

// Simulation, evolution and playback.

void DefaultImplementation::simulate(int ticks)
{
    leaveCharacterEditing();
    forwardTo(OrvSModeManager::SIMULATION_MODE, [ticks](OrvSMode& mode) { mode.simulate(ticks); });
    m_engine.getRuntimeEngine()->getWorld()->getRenderer().setMessage(simulatingMessage);
}

void DefaultImplementation::setStepTicks(int ticks)
{
    m_engine.setStepTicks(ticks);
}

void DefaultImplementation::stopEvolution()
{
    m_engine.stopEvolution();
}

void DefaultImplementation::goToFrame(int frameIndex)
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [frameIndex](OrvSMode& mode) { mode.goToFrame(frameIndex); });
}

void DefaultImplementation::goToPlaybackStartFrame()
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.goToPlaybackStartFrame(); });
}

void DefaultImplementation::goToPlaybackEndFrame()
{
    stop();
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.goToPlaybackEndFrame(); });
}

bool DefaultImplementation::getStrobeRange(int& range)
{
    range = m_engine.getStrobeRange();
    return true;
}

void DefaultImplementation::setStrobeRange(int range)
{
    m_engine.setStrobeRange(range);
}

bool DefaultImplementation::getStrobeInterval(int& interval)
{
    interval = m_engine.getStrobeInterval();
    return true;
}

void DefaultImplementation::setStrobeInterval(int interval)
{
    m_engine.setStrobeInterval(interval);
}

bool DefaultImplementation::isStrobeEnabled()
{
    return m_engine.isStrobeEnabled();
}

void DefaultImplementation::setStrobeEnabled(bool enabled)
{
    m_engine.setStrobeEnabled(enabled);
}

bool DefaultImplementation::isRunning()
{
    return m_engine.getRuntimeEngine()->isRunning();
}

bool DefaultImplementation::isPlayingBack()
{
    return m_engine.getRuntimeEngine()->isPlayingBack();
}

void DefaultImplementation::stop()
{
    leaveCharacterEditing();
    m_engine.getRuntimeEngine()->stop();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

void DefaultImplementation::clearFrames()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    try {
        runtime.stop();
        selectSelectionTool();
        runtime.getWorld()->getRenderer().clearMessage();
        runtime.clearRecording();
    } catch (const QXException& e) {
        // The recording is left as it is; the views still hear that the
        // frames may have changed.
        runtime.returnToEditing();
        printConsoleLine(std::string(resetErrorLine) + e.what());
    }
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

bool DefaultImplementation::onIdle()
{
    fireEngineEvent(OrvSEngine::IdleUpdate);
    return false;
}

void DefaultImplementation::fireEngineEvent(int event)
{
    m_engine.fireEvent(event, 0);
}

int DefaultImplementation::getCurrentFrame()
{
    return m_engine.getRuntimeEngine()->getFrameIndices().currentFrameIndex;
}

int DefaultImplementation::getLastFrame()
{
    return m_engine.getRuntimeEngine()->getFrameIndices().lastFrameIndex;
}

int DefaultImplementation::getViewportInputMode()
{
    return viewportInputMode;
}

// Tools, selection, timeline events and character editing.

void DefaultImplementation::selectForceTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(forceTool);
}

void DefaultImplementation::selectPoseTool()
{
    leaveCharacterEditing();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(poseTool);
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

void DefaultImplementation::selectJointTool()
{
    if (!canSelectJointTool())
        return;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(jointTool);
}

void DefaultImplementation::selectResizeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(resizeTool);
}

void DefaultImplementation::selectPoseMoveTool()
{
    selectPoseToolWith(ViewportTools::POSE_MOVE);
}

void DefaultImplementation::selectPoseRotateTool()
{
    selectPoseToolWith(ViewportTools::POSE_ROTATE);
}

void DefaultImplementation::selectRotateTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(rotateTool);
}

void DefaultImplementation::selectTranslateTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(translateTool);
}

void DefaultImplementation::selectReshapeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(reshapeTool);
}

void DefaultImplementation::selectSelectionTool()
{
    selectViewportTool(selectionTool);
}

void DefaultImplementation::selectCameraTool()
{
    selectViewportTool(cameraTool);
}

void DefaultImplementation::setSelectionGranularity(int)
{
}

bool DefaultImplementation::editCharacter(QXData::CharacterData* character)
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    if (context.isEditedCharacter(character))
        return true;
    clearFrames();
    return context.beginSingleEditing(character);
}

void DefaultImplementation::leaveCharacterEditing()
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    if (!context.isEditingSingle())
        return;
    clearFrames();
    context.clear();
}

// Queries and keys.

bool DefaultImplementation::canSelectCameraTool()
{
    return true;
}

bool DefaultImplementation::canSelectSelectionTool()
{
    return true;
}

bool DefaultImplementation::canSelectJointTool()
{
    return hasMultipleFrames();
}

bool DefaultImplementation::canResetPose()
{
    if (getCurrentFrame() == 0)
        return true;
    ViewportTools* tools = getViewportTools();
    return tools && tools->getCurrentToolNumber() == poseTool;
}

bool DefaultImplementation::canEditPlaybackSettings()
{
    return true;
}

bool DefaultImplementation::canImport()
{
    return true;
}

bool DefaultImplementation::canEditStrobeSettings()
{
    return !isRunning();
}

bool DefaultImplementation::hasMultipleFrames()
{
    return getLastFrame() > 1;
}

bool DefaultImplementation::isEditMode()
{
    return false;
}

// Selection queries, names and hooks.

bool DefaultImplementation::isSimulationMode()
{
    return false;
}

TriggeredEventObserver* DefaultImplementation::getEventObserver()
{
    // The viewport input is the one observer of the scene's timeline
    // events.
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<TriggeredEventObserver*>(renderer->getInput()) : nullptr;
}

ViewportTools* DefaultImplementation::getViewportTools() const
{
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<ViewportTools*>(renderer->getInput()) : nullptr;
}

void DefaultImplementation::selectViewportTool(int number)
{
    if (ViewportTools* tools = getViewportTools())
        tools->selectTool(number);
}

void DefaultImplementation::selectPoseToolWith(int setting)
{
    leaveCharacterEditing();
    stop();
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), false);
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    if (ViewportTools* tools = getViewportTools()) {
        tools->selectTool(poseTool);
        tools->setPoseToolSetting(static_cast<ViewportTools::PoseToolSetting>(setting));
    }
}

void DefaultImplementation::notBuilt(const char* operation)
{
    throw QXException(std::string("The command ") + operation + " is not available in this build.");
}

} // namespace OrvSModes
