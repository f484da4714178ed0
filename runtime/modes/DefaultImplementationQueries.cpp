/*
 * Answers what is selected, what the clipboard holds and which commands are open to the user just
 * now. The answers come from the runtime, its tool engine, the scene and the viewport input, and
 * are read afresh on each call. A missing tool engine counts as an empty selection and an empty
 * clipboard. Questions about "the selected character" look at the first entry of
 * getSelectedCharacters(). Some answers are fixed defaults that a mode overrides, as EditMode does
 * with isEditMode().
 */
#include "runtime/modes/DefaultImplementation.h"

#include "events/TriggeredEventObserver.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewportTools.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/ViewportInput.h"

#include <string>
#include <vector>

namespace {

bool hasSelectedIn(OrvSEngine& engine, ToolEngineInterface::SelectionView view)
{
    ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine();
    // The null test comes first, so without a tool engine every kind of object counts as not
    // selected.
    return tools && tools->hasSelected(view);
}

} // namespace

namespace OrvSModes {

// Queries.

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
    // selectJointTool() asks this same question before it changes mode.
    return hasMultipleFrames();
}

bool DefaultImplementation::canResetPose()
{
    // At frame 0 the tool does not matter. At frame 12, say, the pose tool has to be current, and
    // without a viewport input the answer is false.
    if (getCurrentFrame() == 0)
        return true;
    ViewportTools* tools = getViewportTools();
    return tools && tools->getCurrentToolNumber() == kPoseTool;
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
    // The strobe setters in this class do not ask this themselves, so a caller has to check it
    // first.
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

std::vector<QXData::CharacterData*> DefaultImplementation::getSelectedCharacters() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    // The list is returned by value, so a caller can walk it while the selection changes; the
    // characters it points to are not copied.
    return tools ? tools->getSelectedCharacters() : std::vector<QXData::CharacterData*>{};
}

bool DefaultImplementation::hasSelection() const
{
    ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine();
    // Looks at selected object nodes, not at the character list, so it is a separate question from
    // isCharacterSelectionEmpty(). EditMode's copy and cut test it again through canCopy and
    // canCut before they start an edit.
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

bool DefaultImplementation::isSelectedCharacterInScene()
{
    const std::vector<QXData::CharacterData*> selected = getSelectedCharacters();
    if (selected.empty())
        return false;
    const QXData::SceneData& scene = m_engine.getRuntimeEngine()->getWorld()->getScene();
    // The background is reached through its own accessor, so it is tested apart from the character
    // map.
    if (selected.front() == &scene.getBackground())
        return true;
    // Matches by address, not by name: a different character object under the same name does not
    // count.
    for (const auto& [name, character] : scene.getCharacters())
        if (character.get() == selected.front())
            return true;
    return false;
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
        // Both parts must hold. An INCARNATION event of another character, or another kind of
        // event on this one, does not count, and the first match ends the search.
        if (event->getEventType() == QXData::TriggeredEventInterface::INCARNATION &&
            event->getCharacter() == selected.front())
            return true;
    }
    return false;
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
    // The path stored with the first selected character; an empty string means that nothing is
    // selected, so callers need to tell that case apart.
    return selected.empty() ? std::string() : selected.front()->getPathName();
}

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
    // Null when there is no runtime, renderer or input, or when the input does not implement the
    // observer interface. Ask again after the renderer is rebuilt instead of keeping the pointer,
    // since the input can go with the old renderer.
    return renderer ? dynamic_cast<TriggeredEventObserver*>(renderer->getInput()) : nullptr;
}

bool DefaultImplementation::canStepFrames()
{
    return !isRunning();
}

} // namespace OrvSModes
