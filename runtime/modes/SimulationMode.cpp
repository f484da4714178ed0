#include "runtime/modes/SimulationMode.h"

#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"

namespace OrvSModes {

void SimulationMode::playForward()
{
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.playForward(); });
}

void SimulationMode::playBackward()
{
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    forwardTo(OrvSModeManager::EDIT_MODE, [](OrvSMode& mode) { mode.playBackward(); });
}

void SimulationMode::stop()
{
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    m_engine.getRuntimeEngine()->stop();
    const int lastRecorded = getLastFrame() - 1;
    if (!m_engine.usesPlaybackRange()) {
        m_engine.setPlaybackStartFrame(0);
        m_engine.setPlaybackEndFrame(lastRecorded);
    }
    if (!m_engine.usesSaveRange()) {
        m_engine.setSaveStartFrame(0);
        m_engine.setSaveEndFrame(lastRecorded);
    }
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    // EditMode's entry empties the history, so the range changes do not
    // stay undoable.
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

bool SimulationMode::isSimulationMode()
{
    return true;
}

void SimulationMode::enter()
{
}

void SimulationMode::leave()
{
    m_engine.getRuntimeEngine()->stop();
}

} // namespace OrvSModes
