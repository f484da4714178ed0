/*
 * Finds the engine, the view and the version control through their getters at each call and
 * forwards the request to what it finds. Mode, runtime and World are reached in a chain from the
 * engine, so one null link makes all behind it null. Actions then do nothing, and queries answer
 * false, 0, an empty string or the range 0 to 0. No pointer outlives the call that fetched it.
 */
#include "app/shell/commands/DocumentCommandLinks.h"

#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/views/viewport/RenderView.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"

OrvSEngine* DocumentCommandLinks::liveEngine() const
{
    // Calling an empty std::function throws std::bad_function_call, so the getter itself is tested
    // before it is called; the view and version control getters get the same test.
    return engine ? engine() : nullptr;
}

OrvSMode* DocumentCommandLinks::currentMode() const
{
    // The getter runs once and its result is held in a local, so the pointer tested is the pointer
    // used.
    OrvSEngine* live = liveEngine();
    return live ? live->getCurrentMode() : nullptr;
}

RuntimeEngine* DocumentCommandLinks::liveRuntime() const
{
    OrvSEngine* live = liveEngine();
    return live ? live->getRuntimeEngine() : nullptr;
}

World* DocumentCommandLinks::liveWorld() const
{
    RuntimeEngine* runtime = liveRuntime();
    return runtime ? runtime->getWorld() : nullptr;
}

RenderView* DocumentCommandLinks::liveView() const
{
    return view ? view() : nullptr;
}

VersionControlObserver* DocumentCommandLinks::liveVersionControl() const
{
    return versionControl ? versionControl() : nullptr;
}

void DocumentCommandLinks::selectSelectionTool() const
{
    if (OrvSMode* mode = currentMode())
        mode->selectSelectionTool();
}

void DocumentCommandLinks::deselectAll() const
{
    if (OrvSEngine* live = liveEngine())
        live->deselectAll();
}

void DocumentCommandLinks::setActiveEditCharacter(int member, bool select) const
{
    if (OrvSEngine* live = liveEngine())
        live->setActiveEditCharacter(member, select);
}

int DocumentCommandLinks::getCurrentFrame() const
{
    OrvSMode* mode = currentMode();
    return mode ? mode->getCurrentFrame() : 0;
}

std::string DocumentCommandLinks::getSelectedCharacterName() const
{
    OrvSMode* mode = currentMode();
    return mode ? mode->getSelectedCharacterName() : std::string();
}

bool DocumentCommandLinks::hasView() const
{
    return liveView() != nullptr;
}

void DocumentCommandLinks::requestRedraw() const
{
    if (RenderView* shown = liveView())
        shown->requestRedraw();
}

std::pair<int, int> DocumentCommandLinks::getSaveRange() const
{
    const OrvSEngine* live = liveEngine();
    // A caller cannot tell this 0, 0 from an engine whose own range is 0 to 0.
    return live ? live->getSaveRange() : std::pair<int, int>{0, 0};
}

void DocumentCommandLinks::preSave(const std::string& path) const
{
    if (VersionControlObserver* observer = liveVersionControl())
        observer->preSave(path);
}

void DocumentCommandLinks::postSave(const std::string& path) const
{
    if (VersionControlObserver* observer = liveVersionControl())
        observer->postSave(path);
}
