/*
 * Answers the file commands by passing each request to the object that currently serves it, and
 * holds no document state of its own. Version-control hooks go to the document's observer, pose,
 * environment, import and export calls to the current mode, and counts, formats and character
 * positions come from the World. Those targets are looked up through the inherited m_links, while
 * the profile, the timeline and the document's kind come through m_fileLinks. A lookup that yields
 * null turns an action into a no-op and a query into a neutral value, so callers get no error for
 * a missing target. Exceptions from the targets are not caught here and reach the command.
 */
#include "app/shell/commands/DocumentFileCommandServices.h"

#include "app/shell/common/DefaultFolders.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/Renderer.h"

#include <algorithm>
#include <utility>

// The shared links go to the base, which the methods read back as m_links; only the three
// file-specific callbacks stay here.
DocumentFileCommandServices::DocumentFileCommandServices(DocumentCommandLinks documentLinks, Links links)
    : DocumentCommandServices(std::move(documentLinks)),
      m_fileLinks(std::move(links))
{
}

bool DocumentFileCommandServices::isCharacterDocument()
{
    // The callback is tested before it is called because calling an empty std::function throws
    // std::bad_function_call. An unset link therefore answers false.
    return m_fileLinks.characterDocument && m_fileLinks.characterDocument();
}

std::string DocumentFileCommandServices::getDefaultFolder(const std::string& category)
{
    // Two things can be missing: the callback itself, or the profile it returns. Both end in an
    // empty string.
    const platform::ui::ApplicationProfile* profile = m_fileLinks.profile ? m_fileLinks.profile() : nullptr;
    return profile ? DefaultFolders::read(*profile, category) : std::string();
}

void DocumentFileCommandServices::storeDefaultFolder(const std::string& category, const std::string& path)
{
    // Without a profile the path is dropped silently, and a later getDefaultFolder has nothing to
    // find from this call.
    if (const platform::ui::ApplicationProfile* profile = m_fileLinks.profile ? m_fileLinks.profile() : nullptr)
        OrvActionDocManager::storeDefaultFolder(*profile, category, path);
}

void DocumentFileCommandServices::preOpen(const std::string& path)
{
    if (VersionControlObserver* observer = m_links.liveVersionControl())
        observer->preOpen(path);
}

void DocumentFileCommandServices::postOpen(const std::string& path)
{
    // The observer is looked up again rather than kept from preOpen, so no pointer has to survive
    // an open that may have replaced the document.
    if (VersionControlObserver* observer = m_links.liveVersionControl())
        observer->postOpen(path);
}

void DocumentFileCommandServices::preView(const std::string& path)
{
    if (VersionControlObserver* observer = m_links.liveVersionControl())
        observer->preView(path);
}

void DocumentFileCommandServices::loadPose(const std::string& path, PoseLoadOptions options)
{
    // A QXException raised by the mode passes straight through; the command that asked for the
    // load has to handle it.
    if (OrvSMode* mode = m_links.currentMode())
        mode->loadPose(path, options);
}

void DocumentFileCommandServices::savePose(const std::string& path)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->savePose(path);
}

void DocumentFileCommandServices::loadEnvironment(const std::string& path)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->loadEnvironment(path);
}

void DocumentFileCommandServices::saveEnvironment(const std::string& path)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->saveEnvironment(path);
}

void DocumentFileCommandServices::addToEnvironment(const std::string& path)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->addToEnvironment(path);
}

void DocumentFileCommandServices::importFiles(const std::vector<std::string>& paths, FileIOInterface& io, int frame,
                                              int row)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->importFile(paths, io, frame, row);
}

void DocumentFileCommandServices::exportFile(const std::string& path, FileIOInterface& io, int characterIndex)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->exportFile(path, io, characterIndex);
}

void DocumentFileCommandServices::exportAllCharacters(const std::string& path, FileIOInterface& io, bool oneFile)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->exportAllCharacters(path, io, oneFile);
}

bool DocumentFileCommandServices::isCharacterSelectionEmpty()
{
    // Without a mode nothing is selected.
    OrvSMode* mode = m_links.currentMode();
    return !mode || mode->isCharacterSelectionEmpty();
}

bool DocumentFileCommandServices::isSelectedCharacterInScene()
{
    OrvSMode* mode = m_links.currentMode();
    // The neutral answer here is false, whereas isCharacterSelectionEmpty answers true without a
    // mode: in both cases it means that no character is available.
    return mode && mode->isSelectedCharacterInScene();
}

bool DocumentFileCommandServices::selectedCharacterHasSimulationEvent()
{
    OrvSMode* mode = m_links.currentMode();
    return mode && mode->selectedCharacterHasSimulationEvent();
}

std::string DocumentFileCommandServices::getSelectedCharacterExportPath()
{
    OrvSMode* mode = m_links.currentMode();
    return mode ? mode->getSelectedCharacterExportPath() : std::string();
}

int DocumentFileCommandServices::getSceneCharacterCount()
{
    World* world = m_links.liveWorld();
    // Counts the scene's characters, a different list from the World's own, which
    // getWorldCharacterCount measures. Only the latter bounds the positions used by
    // selectWorldCharacters.
    return world ? static_cast<int>(world->getScene().getCharacters().size()) : 0;
}

float DocumentFileCommandServices::getAnimationFrameRate()
{
    World* world = m_links.liveWorld();
    // 0 stands for a missing World, so a caller must check it before dividing by the rate.
    return world ? world->getFrameBuffer().getFrameRate() : 0.0f;
}

FileIOInterface* DocumentFileCommandServices::getFileIO(const std::string& key)
{
    World* world = m_links.liveWorld();
    return world ? world->getScene().getFileIOOptions(key) : nullptr;
}

std::unique_ptr<QXData::FormatOptionsTrial> DocumentFileCommandServices::tryFormatOptions()
{
    World* world = m_links.liveWorld();
    // Each call makes a new trial that the caller owns; the pointer is null without a World and
    // needs a test before use.
    return world ? std::make_unique<QXData::FormatOptionsTrial>(world->getScene()) : nullptr;
}

int DocumentFileCommandServices::getWorldCharacterCount()
{
    World* world = m_links.liveWorld();
    return world ? static_cast<int>(world->getCharacters().size()) : 0;
}

std::vector<int> DocumentFileCommandServices::getSelectedWorldCharacters()
{
    std::vector<int> positions;
    // World and tool engine are taken from the same runtime, so the selection is compared with the
    // list of the World it belongs to.
    RuntimeEngine* runtime = m_links.liveRuntime();
    World* world = runtime ? runtime->getWorld() : nullptr;
    ToolEngineInterface* tools = runtime ? runtime->getToolEngine() : nullptr;
    if (!world || !tools)
        return positions;
    const auto& characters = world->getCharacters();
    // Walking the selection, not the World's list, is what keeps selection order: with characters
    // A, B, C and C selected before A, the result is {2, 0}.
    for (QXData::CharacterData* character : tools->getSelectedCharacters()) {
        // A selected character the World does not hold is refused here.
        world->lookupOrThrow(character);
        // The position is the distance from the start of the list. The end check keeps an index
        // equal to the list's size from ever being returned.
        const auto found = std::find(characters.begin(), characters.end(), character);
        if (found != characters.end())
            positions.push_back(static_cast<int>(found - characters.begin()));
    }
    return positions;
}

void DocumentFileCommandServices::selectWorldCharacters(const std::vector<int>& positions)
{
    OrvSEngine* engine = m_links.liveEngine();
    World* world = m_links.liveWorld();
    if (!engine || !world)
        return;
    std::vector<PropertySource*> objects;
    // Positions may be stale by the time they come back, so those outside the list are skipped:
    // with three characters, {2, 7, -1} selects only the one at 2.
    const int count = static_cast<int>(world->getCharacters().size());
    for (int position : positions)
        if (position >= 0 && position < count)
            objects.push_back(world->getCharacterAt(position));
    // Called even when no position was usable; Replace with an empty list then leaves nothing
    // selected instead of keeping the old selection.
    engine->selectObjects(objects, EditingSelection::Change::Replace);
}

void DocumentFileCommandServices::loadViewports(const std::string& path)
{
    RuntimeEngine* runtime = m_links.liveRuntime();
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    if (!renderer)
        return;
    {
        // The lock covers only the load and is released at the end of the block, before the redraw
        // is requested. If loadViewports throws, the lock is released during unwinding and the
        // redraw is skipped.
        const RendererLock lock(renderer);
        renderer->loadViewports(path);
    }
    renderer->requestRedraw();
}

void DocumentFileCommandServices::fitTimeline()
{
    // As with the profile, both the callback and the view it returns may be missing; the timeline
    // is then left alone.
    if (MultiTrackView::TriggeredEventView* timeline = m_fileLinks.timeline ? m_fileLinks.timeline() : nullptr)
        timeline->fitRange();
}

void DocumentFileCommandServices::refreshTimeline()
{
    if (MultiTrackView::TriggeredEventView* timeline = m_fileLinks.timeline ? m_fileLinks.timeline() : nullptr)
        timeline->containerRefreshed();
}
