/*
 * Switches viewport tools, enters and leaves single-character editing, and creates timeline
 * events. Most tool commands make edit mode current and then pass a tool number to the viewport
 * input; the selection and camera tools leave the mode alone. Entering or leaving character
 * editing goes through clearFrames(), so a recording does not carry over between the two states. A
 * new event first gets a target character, then is created in edit mode inside one undo macro.
 */
#include "runtime/modes/DefaultImplementation.h"

#include "base/core/commands/CommandHistory.h"
#include "events/TriggeredEventData.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ViewportTools.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/ViewportInput.h"

#include <vector>

namespace OrvSModes {

// Tools, selection, timeline events and character editing.

void DefaultImplementation::selectForceTool()
{
    // Mode first, tool second: a mode change can pick a tool itself, as EditMode::leave does, and
    // would replace one chosen earlier.
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kForceTool);
}

void DefaultImplementation::selectPoseTool()
{
    leaveCharacterEditing();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kPoseTool);
    // Sent even when no character was being edited and leaveCharacterEditing therefore fired
    // nothing.
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

void DefaultImplementation::selectJointTool()
{
    // Tested before the mode change, so a refused request leaves both mode and tool as they were.
    if (!canSelectJointTool())
        return;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kJointTool);
}

void DefaultImplementation::selectResizeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kResizeTool);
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
    selectViewportTool(kRotateTool);
}

void DefaultImplementation::selectTranslateTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kTranslateTool);
}

void DefaultImplementation::selectReshapeTool()
{
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    selectViewportTool(kReshapeTool);
}

void DefaultImplementation::selectSelectionTool()
{
    // No setMode here: EditMode::leave calls this in the middle of a mode change, and another
    // would start inside it.
    selectViewportTool(kSelectionTool);
}

void DefaultImplementation::selectCameraTool()
{
    selectViewportTool(kCameraTool);
}

void DefaultImplementation::setSelectionGranularity(int)
{
}

bool DefaultImplementation::editCharacter(QXData::CharacterData* character)
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    // Asking for the character already being edited succeeds at once and keeps the recorded
    // frames.
    if (context.isEditedCharacter(character))
        return true;
    // Done before editing begins, so a false result from beginSingleEditing does not bring the
    // frames back.
    clearFrames();
    return context.beginSingleEditing(character);
}

void DefaultImplementation::leaveCharacterEditing()
{
    QXData::CharacterEditContext& context = m_engine.getRuntimeEngine()->getWorld()->getScene().getEditContext();
    // Makes the call free of effect outside character editing, which lets stop() and simulate()
    // call it every time without losing the recording.
    if (!context.isEditingSingle())
        return;
    clearFrames();
    context.clear();
}

ViewportTools* DefaultImplementation::getViewportTools() const
{
    RuntimeEngine* runtime = m_engine.getRuntimeEngine();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    // Null when the runtime, renderer or input is missing, or the input is not a ViewportTools.
    // selectViewportTool then drops the request silently.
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
    // Lasts until the method returns, so it covers the mode change and both tool calls. False asks
    // for no look-ahead, unlike the true passed by EditMode::navigate.
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), false);
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    if (ViewportTools* tools = getViewportTools()) {
        // The pose tool is made current before its move or rotate setting is applied.
        tools->selectTool(kPoseTool);
        // The number must be a PoseToolSetting value; both callers pass one of its constants.
        tools->setPoseToolSetting(static_cast<ViewportTools::PoseToolSetting>(setting));
    }
}

namespace {

// Who a new timeline event of the kind belongs to: the first selected
// character that takes it; with nothing selected, the scene's one character
// that takes it (none when several do); failing both, the environment when
// it takes the kind.
QXData::CharacterData* eventTarget(const std::vector<QXData::CharacterData*>& selected,
                                   const QXData::SceneData& scene, int kind)
{
    // With A refusing the kind and B taking it, B is chosen; null entries are skipped.
    for (QXData::CharacterData* character : selected)
        if (character && character->isEligible(kind))
            return character;
    // A selection in which nobody takes the kind skips this search, so the event never lands on an
    // unselected character other than the environment.
    if (selected.empty()) {
        QXData::CharacterData* only = nullptr;
        int accepting = 0;
        for (const auto& [name, character] : scene.getCharacters())
            if (character->isEligible(kind)) {
                only = character.get();
                ++accepting;
            }
        // With two takers, `only` holds the later one but the count is 2, so neither is used and
        // the environment is tried.
        if (accepting == 1)
            return only;
    }
    QXData::CharacterData& environment = scene.getBackground();
    return environment.isEligible(kind) ? &environment : nullptr;
}

} // namespace

QXData::TriggeredEventData* DefaultImplementation::createEvent(int kind, int startFrame, int endFrame, int priority)
{
    QXData::CharacterData* target =
        eventTarget(getSelectedCharacters(), m_engine.getRuntimeEngine()->getWorld()->getScene(), kind);
    if (!target)
        return nullptr;
    return createAndSelectEvent(target, kind, startFrame, endFrame, priority, nullptr);
}

QXData::TriggeredEventData* DefaultImplementation::createAndSelectEvent(QXData::CharacterData* character, int kind,
                                                                        int startFrame, int endFrame, int priority,
                                                                        const char* displayName)
{
    if (!character)
        return nullptr;
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
    // Fetched after setMode, so it is the edit mode even when the command came from another one.
    OrvSMode& edit = *m_manager.getCurrentMode();
    edit.selectSelectionTool();
    // Opened after the mode change, because EditMode::enter empties the history. Creation and
    // naming then fall inside one macro.
    CommandHistory::MacroScope macro(m_engine.getCommandHistory(), kCreateAndSelectEventMacro);
    QXData::TriggeredEventData* event = m_engine.createEvent(kind, startFrame, endFrame, priority, character);
    // A null name, as createEvent passes, leaves the event with the name it was created with.
    if (event && displayName)
        event->setDisplayName(displayName);
    return event;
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

} // namespace OrvSModes
