#include "runtime/modes/EditMode.h"

#include "base/core/CommandHistory.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/World.h"

namespace OrvSModes {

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
