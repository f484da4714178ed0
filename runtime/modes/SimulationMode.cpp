#include "runtime/modes/SimulationMode.h"

#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "runtime/GlobalSceneLock.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"


namespace OrvSModes {

namespace {

// Keeps the strobe thread from starting a look-ahead pass while a run is
// set up. Unlike a suspension it does not nest: the flag is set and cleared
// directly.
class StrobeHold {
public:
    explicit StrobeHold(RuntimeEngine& runtime) : m_runtime(runtime) { m_runtime.setSuspended(true); }
    ~StrobeHold() { m_runtime.setSuspended(false); }
    StrobeHold(const StrobeHold&) = delete;
    StrobeHold& operator=(const StrobeHold&) = delete;

private:
    RuntimeEngine& m_runtime;
};

// A new run always records from the start: the recording is cut back to
// the live frame alone and the World leaves its run, while nothing ticks or
// draws. Frame 1 is the first frame the last run recorded; a run that kept
// it would start from there instead of from the scene as it is edited, as
// the first run does. The locks in the runtime's order; the global scene
// lock is the one the strobe thread reads the buffer's frames and
// iterators under.
void cutBackToFirstFrame(RuntimeEngine& runtime, World& world)
{
    CriticalSection::Scope engine(getEngineLock());
    RendererLock lock(runtime.getRenderer());
    {
        CriticalSection::Scope scene(getGlobalSceneLock());
        FrameBuffer& buffer = world.getFrameBuffer();
        buffer.getRecordIterator().goToStart();
        buffer.truncateToCursor();
    }
    world.setSimulationState(World::PREPARED);
}

} // namespace

void SimulationMode::simulate(int ticks)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    StrobeHold hold(runtime);
    m_engine.stopEvolution();
    runtime.stop();
    // No lock is held over the whole set-up: each step takes the ones it
    // needs. The renderer lock held across them would come before the
    // playback, engine and timer locks that stopping, preparing and starting
    // the run take, against the runtime's order (a timer tick takes the
    // timer's, the playback, the engine and then the renderer lock).
    m_engine.endSecondarySelection();
    cutBackToFirstFrame(runtime, world);
    runtime.goToFirstFrame();
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    runtime.prepareSimulation(true);
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    runtime.runTicks(ticks);
    world.getRenderer().setMessage(kSimulatingMessage);
}

void SimulationMode::simulateTicks(int ticks)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    cutBackToFirstFrame(runtime, world);
    runtime.goToFirstFrame();
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    runtime.prepareSimulation(false);
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
    runtime.setNumTicksToRun(ticks);
    runtime.runSimulation(true);
}

void SimulationMode::stepSimulation()
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    runtime.stop();
    if (runtime.getWorld()->getSimulationState() != World::SIMULATING)
        runtime.prepareSimulation(true);
    // A tick that reaches the scene's tick limit stops the run; the step
    // goes on to show the last frame all the same.
    for (int tick = 0; tick < m_engine.getStepTicks(); ++tick)
        runtime.tickPhysics();
    runtime.goToLastFrame();
    if (Renderer* renderer = runtime.getRenderer())
        renderer->requestRedraw();
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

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
