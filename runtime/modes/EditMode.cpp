#include "runtime/modes/EditMode.h"

#include "base/core/CommandHistory.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/World.h"
#include "scene/nodes/RenderGlobals.h"
#include "scene/nodes/Renderer.h"
#include "scene/nodes/RendererLock.h"

#include <optional>

namespace OrvSModes {

namespace {

// A scene edit of the tool engine, when there is one; after it ends the
// tool flag read before the edit is written back, which re-applies it.
class SceneEditScope {
public:
    SceneEditScope(ToolEngineInterface* tools, bool toolFlag) : m_tools(tools), m_flag(toolFlag)
    {
        if (m_tools)
            m_tools->beginSceneEdit(true);
    }
    ~SceneEditScope()
    {
        if (!m_tools)
            return;
        m_tools->endSceneEdit();
        m_tools->setToolFlag(m_flag);
    }
    SceneEditScope(const SceneEditScope&) = delete;
    SceneEditScope& operator=(const SceneEditScope&) = delete;

private:
    ToolEngineInterface* m_tools;
    bool m_flag;
};

} // namespace

void EditMode::playForward()
{
    startPlayback(true);
}

void EditMode::playBackward()
{
    startPlayback(false);
}

void EditMode::startPlayback(bool forward)
{
    if (!hasMultipleFrames())
        return;
    // The look-ahead asked for at the end is refused while playback runs.
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    selectSelectionTool();
    m_engine.getRuntimeEngine()->startPlayback(forward, false);
}

template <class Jump>
void EditMode::navigate(Jump&& jump)
{
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    m_engine.getCommandHistory().clear();
    jump(*m_engine.getRuntimeEngine());
}

void EditMode::loadEnvironment(const std::string& path)
{
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    forwardTo(OrvSModeManager::SIMULATION_MODE, [&path](OrvSMode& mode) { mode.loadEnvironment(path); });
}

void EditMode::goToFrame(int frameIndex)
{
    if (frameIndex == getCurrentFrame())
        return;
    navigate([frameIndex](RuntimeEngine& runtime) { runtime.goToFrame(frameIndex); });
}

void EditMode::goToPlaybackStartFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToPlaybackStart(); });
}

void EditMode::goToPlaybackEndFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToPlaybackEnd(); });
}

void EditMode::goToFirstFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToFirstFrame(); });
}

void EditMode::goToLastFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToLastFrame(); });
}

void EditMode::rebuildGraphics()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    runtime.stop();
    ToolEngineInterface* tools = runtime.getToolEngine();
    const bool toolFlag = tools ? tools->getToolFlag() : false;
    // Before the first renderer there is no drawing to keep out.
    std::optional<RendererLock> lock;
    if (Renderer* renderer = runtime.getRenderer())
        lock.emplace(*renderer);
    runtime.createRenderer();
    if (!lock)
        lock.emplace(*runtime.getRenderer());
    {
        SceneEditScope edit(tools, toolFlag);
        // Each type toggled twice: the set stays as it was and every type's
        // visibility reaches the new renderer.
        for (int type = 0; type < RenderGlobals::renderableTypeCount; ++type) {
            m_engine.toggleRenderableTypeVisible(type);
            m_engine.toggleRenderableTypeVisible(type);
        }
    }
}

bool EditMode::isEditMode()
{
    return true;
}

void EditMode::enter()
{
    m_engine.getRuntimeEngine()->stop();
    m_engine.getCommandHistory().clear();
}

void EditMode::leave()
{
    m_engine.getCommandHistory().clear();
    m_engine.getRuntimeEngine()->getWorld()->storeCharacterPoses();
    // This mode is still current while it leaves.
    m_manager.getCurrentMode()->selectSelectionTool();
}

} // namespace OrvSModes
