/*
 * Runs simulation, evolution and playback commands for a mode that does not carry them out itself.
 * Simulating and frame jumps are handed to the simulation or edit mode through forwardTo, while
 * step and strobe settings go straight to the engine. stop() is the shared way back to editing and
 * comes before each jump. clearFrames() drops the recording and then tells the engine's listeners,
 * and leaving character editing goes through it.
 */
#include "runtime/modes/DefaultImplementation.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/QXException.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"

#include <string>

namespace OrvSModes {

// Simulation, evolution and playback.

void DefaultImplementation::simulate(int ticks)
{
    // Leaving editing empties the undo history; the user is told when that
    // dropped steps.
    const CommandHistory& history = m_engine.getCommandHistory();
    // Read before anything below can empty the history. Redo steps count too: with one step made
    // and undone, canUndo is false but canRedo is true, and losing it is still reported.
    const bool hadSteps = history.canUndo() || history.canRedo();
    leaveCharacterEditing();
    forwardTo(OrvSModeManager::SIMULATION_MODE, [ticks](OrvSMode& mode) { mode.simulate(ticks); });
    // The reference shows the history as it is now. One step before and none after gives the
    // cleared message; an already empty history gives the plain one.
    const bool cleared = hadSteps && !history.canUndo() && !history.canRedo();
    // Set last, because leaveCharacterEditing can reach clearFrames, which clears the renderer's
    // message.
    m_engine.getRuntimeEngine()->getWorld()->getRenderer().setMessage(cleared ? kSimulatingHistoryClearedMessage
                                                                              : kSimulatingMessage);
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
    // Playback ends and edit mode is current before the jump; EditMode's override then returns
    // early if the index is already the current frame.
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
        // The runtime's stop, not this class's: stop() calls leaveCharacterEditing, which calls
        // clearFrames while the edit context is still set, so the two would call each other
        // without end.
        runtime.stop();
        selectSelectionTool();
        runtime.getWorld()->getRenderer().clearMessage();
        runtime.clearRecording();
    } catch (const QXException& e) {
        // The recording is left as it is; the views still hear that the
        // frames may have changed.
        runtime.returnToEditing();
        printConsoleLine(std::string(kResetErrorLine) + e.what());
    }
    // Reached after success and after a caught QXException; an exception of another type leaves
    // before it.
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
    // Same scale as goToFrame's argument: EditMode compares the two directly and adds
    // FrameBuffer::kFirstRecordedFrame only for the runtime.
    return m_engine.getRuntimeEngine()->getFrameIndices().currentFrameIndex;
}

int DefaultImplementation::getLastFrame()
{
    return m_engine.getRuntimeEngine()->getFrameIndices().lastFrameIndex;
}

int DefaultImplementation::getViewportInputMode()
{
    return kViewportInputMode;
}

} // namespace OrvSModes
