#include "evolution/PhysicalEvaluator.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/QXException.h"
#include "behaviours/EvolvedIndividual.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GlobalSceneLock.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <string>

namespace {

RuntimeEngine& runtimeEngine()
{
    RuntimeEngine* engine = RuntimeEngine::getInstance();
    if (!engine)
        throw QXException(PhysicalEvaluator::kNoEngineMessage);
    return *engine;
}

// Back to the live frame alone, so that the run starts from the scene's
// start: a rewind starts from frame 1 when it exists, and there it would
// find the first frame an earlier task recorded. The locks in the
// runtime's order, as a new simulation cuts its recording back.
void cutRecordingToLiveFrame(RuntimeEngine& engine, World& world)
{
    CriticalSection::Scope engineScope(getEngineLock());
    RendererLock lock(engine.getRenderer());
    CriticalSection::Scope scene(getGlobalSceneLock());
    FrameBuffer& buffer = world.getFrameBuffer();
    buffer.getRecordIterator().goToStart();
    buffer.truncateToCursor();
}

// A strobe pass or a run of another thread reads the World's task under
// the engine lock; it changes under that lock too.
void setTaskUnderEngineLock(World& world, EvaluationTask* task)
{
    CriticalSection::Scope engineScope(getEngineLock());
    world.setCurrentTask(task);
}

// The mode that runs a real-time task: the application's current one, when
// the engine facade exists and no stop of the run is asked. The run-evolution
// mode runs nothing there, so while it is current the task ticks here
// instead: every individual of a real-time run would get the default
// fitness otherwise.
OrvSMode* realTimeMode()
{
    OrvSEngine* facade = OrvSEngine::getInstance();
    if (!facade || EvolveEngineFlags::stopRequested)
        return nullptr;
    OrvSModeManager* manager = facade->getModeManager();
    if (!manager || manager->getCurrentIndex() == OrvSModeManager::RUN_EVOLUTION_MODE)
        return nullptr;
    return facade->getCurrentMode();
}

} // namespace

PhysicalEvaluator::PhysicalEvaluator()
{
    m_stopRequested = true;
}

PhysicalEvaluator::~PhysicalEvaluator() = default;

void PhysicalEvaluator::stopWithFitness(float fitness)
{
    Evaluator::stopWithFitness(fitness);
    if (RuntimeEngine* engine = RuntimeEngine::getInstance())
        engine->stop();
}

double PhysicalEvaluator::evaluateTask(EvolvedIndividual& individual, double defaultFitness)
{
    m_recordedFitness = defaultFitness;
    m_stopRequested = false;
    if (m_params)
        m_tickLimit = m_params->getMaxNumPhysicsTicks();
    World* world = nullptr;
    try {
        RuntimeEngine& engine = runtimeEngine();
        world = engine.getWorld();
        engine.stop();
        const bool realTime = m_params && m_params->getRunInRealTime();
        if (!realTime)
            engine.setTimerRate(kFastTimerRate);
        setTaskUnderEngineLock(*world, &individual);
        cutRecordingToLiveFrame(engine, *world);
        engine.prepareSimulation(false);
        OrvSMode* mode = realTime ? realTimeMode() : nullptr;
        if (mode)
            mode->simulateTicks(m_tickLimit);
        else
            tickUntilDone();
    } catch (const QXException& e) {
        m_stopRequested = true;
        printConsoleLine(std::string(kErrorLineStart) + e.what());
        m_recordedFitness = defaultFitness;
    }
    if (world)
        setTaskUnderEngineLock(*world, nullptr);
    return m_recordedFitness;
}

void PhysicalEvaluator::tickUntilDone()
{
    RuntimeEngine& engine = runtimeEngine();
    int ticks = 0;
    for (;;) {
        engine.tickPhysics();
        ++ticks;
        if (m_tickLimit != 0 && ticks >= m_tickLimit) {
            printConsoleLine(kTimeoutLineStart + std::to_string(ticks) + kTimeoutLineEnd);
            return;
        }
        if (m_stopRequested)
            return;
        // A stop of the evolution run must not wait on a task without a
        // tick limit whose scripts never declare a fitness.
        if (EvolveEngineFlags::stopRequested)
            return;
    }
}
