#include "runtime/RuntimeEngine.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GlobalSceneLock.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <cmath>
#include <exception>
#include <string>

// The strobe: a look-ahead pass on its own thread that records the frames
// ahead of the shown one, which the renderer shows as ghosts.

namespace {

// Ends a strobe pass however the pass leaves: the flag cleared and the
// idle event set, so no canceller waits for ever.
class StrobePassEnd {
public:
    StrobePassEnd(std::atomic<bool>& running, Thread& events, int idleEvent)
        : m_running(running), m_events(events), m_idleEvent(idleEvent)
    {
        // The idle event first: a canceller that sees the pass running must
        // find the event reset, or it returns while the pass still runs.
        m_events.resetEvent(m_idleEvent);
        m_running = true;
    }
    ~StrobePassEnd()
    {
        m_running = false;
        m_events.setEvent(m_idleEvent);
    }
    StrobePassEnd(const StrobePassEnd&) = delete;
    StrobePassEnd& operator=(const StrobePassEnd&) = delete;

private:
    std::atomic<bool>& m_running;
    Thread& m_events;
    int m_idleEvent;
};

// Counts a canceller for as long as it waits for the pass to end.
class StrobeCancelWaitCount {
public:
    explicit StrobeCancelWaitCount(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~StrobeCancelWaitCount() { --m_count; }
    StrobeCancelWaitCount(const StrobeCancelWaitCount&) = delete;
    StrobeCancelWaitCount& operator=(const StrobeCancelWaitCount&) = delete;

private:
    std::atomic<int>& m_count;
};

} // namespace

// --- Settings and requests ---------------------------------------------------

StrobeSettings RuntimeEngine::getStrobeSettings() const
{
    std::lock_guard<RankedMutex> guard(m_strobeSettingsLock);
    return m_strobeSettings;
}

void RuntimeEngine::setStrobeSettings(StrobeSettings settings)
{
    bool rangeGrew = false;
    {
        std::lock_guard<RankedMutex> guard(m_strobeSettingsLock);
        rangeGrew = m_strobeSettings.range < settings.range;
        m_strobeSettings = settings;
    }
    {
        CriticalSection::Scope engine(getEngineLock());
        m_strobeTargetFrame = getStrobeTargetFrame();
    }
    if (m_renderer) {
        RendererLock lock(*m_renderer);
        m_renderer->setStrobeSettings(settings);
        m_renderer->requestRedraw();
    }
    if (rangeGrew)
        requestStrobeIfIdle();
}

std::uint32_t RuntimeEngine::getStrobeTargetFrame() const
{
    const StrobeSettings settings = getStrobeSettings();
    CriticalSection::Scope engine(getEngineLock());
    const auto visible = static_cast<std::uint32_t>(m_frameBuffer->getVisibleIterator().getFrameNumber());
    // An interval of 0 would leave no ghost to reach; the facade never
    // passes one, and one frame ahead is all such settings can mean.
    if (settings.interval == 0)
        return visible + 1;
    const auto steps = static_cast<std::uint32_t>(
        std::ceil(static_cast<double>(settings.range) / static_cast<double>(settings.interval)));
    return visible + settings.interval * steps + 1;
}

void RuntimeEngine::requestStrobe()
{
    // An evolution run owns the World from its start to its end: a pass
    // would rewind the task it judges and run scripts over the variables
    // it rebuilds.
    // An edit keeps the pass out; the request is made when it ends.
    if (m_strobeExclusions > 0) {
        m_strobeAskedDuringExclusion = true;
        return;
    }
    // A canceller waiting for the pass to end refuses requests too: each
    // one would restart the pass, and the wait would never end.
    if (m_running || m_suspended || EvolveEngineFlags::running || m_strobeCancelsWaiting > 0)
        return;
    m_strobeRequested = true;
    // A cancel that began after the check above may have cleared the
    // request before it was set: take it back, so the pass still ends.
    if (m_strobeCancelsWaiting > 0 || m_strobeExclusions > 0) {
        m_strobeRequested = false;
        if (m_strobeExclusions > 0)
            m_strobeAskedDuringExclusion = true;
        return;
    }
    if (m_strobePassRunning)
        m_restartStrobe = true;
    if (getStrobeSettings().range != 0)
        m_eventHolder.setEvent(m_startEventIndex);
}

void RuntimeEngine::requestStrobeIfIdle()
{
    if (!m_strobePassRunning)
        requestStrobe();
}

void RuntimeEngine::cancelStrobe()
{
    // Counted before anything else, so a pass between taking up its request
    // and starting to tick sees that it was cancelled meanwhile.
    if (!m_strobeThread.isCurrentThread())
        ++m_strobeCancelsMade;
    if (!m_strobePassRunning) {
        // A request the strobe thread has not taken up yet is withdrawn
        // too; left set, its pass would start right after the cancel.
        CriticalSection::Scope engine(getEngineLock());
        m_strobeRequested = false;
        return;
    }
    const StrobeCancelWaitCount waiting(m_strobeCancelsWaiting);
    {
        CriticalSection::Scope engine(getEngineLock());
        m_strobeRequested = false;
    }
    if (m_strobeThread.isCurrentThread()) {
        m_strobePassRunning = false;
        return;
    }
    m_eventHolder.waitForEvent(m_idleEventIndex);
}

RuntimeEngine::StrobeExclusion::StrobeExclusion(RuntimeEngine* engine) : m_engine(engine)
{
    if (!m_engine)
        return;
    // Raised before the cancel, so the pass cannot be asked for again
    // between the two.
    if (m_engine->m_strobeExclusions++ == 0 && (m_engine->m_strobeRequested || m_engine->m_strobePassRunning))
        m_engine->m_strobeAskedDuringExclusion = true;
    m_engine->cancelStrobe();
}

RuntimeEngine::StrobeExclusion::~StrobeExclusion()
{
    if (!m_engine)
        return;
    if (--m_engine->m_strobeExclusions == 0 && m_engine->m_strobeAskedDuringExclusion.exchange(false))
        m_engine->requestStrobe();
}

// --- The strobe thread -------------------------------------------------------

void RuntimeEngine::startStrobeThread()
{
    m_strobeThread.start();
    m_strobeThread.setPriority(kStrobePriority);
}

void RuntimeEngine::strobeThreadMain()
{
    for (;;) {
        m_eventHolder.waitForEvent(m_startEventIndex);
        if (!m_strobeThread.isKeepRunning())
            return;
        strobe();
        // An exception leaving here would end the process.
        try {
            updateFrameIndices();
            m_frameBufferEvent.notify();
        } catch (const std::exception& error) {
            reportStrobeError(error.what());
        } catch (...) {
            reportStrobeError(nullptr);
        }
        if (!m_strobeThread.isKeepRunning())
            return;
    }
}

void RuntimeEngine::stopStrobeThread()
{
    m_strobeThread.clearRunFlag();
    m_eventHolder.setEvent(m_startEventIndex);
    m_strobeThread.join();
}

void RuntimeEngine::reportStrobeError(const char* message)
{
    if (UserInterfaceFlag::isSet() || message == nullptr)
        printConsoleLine(kStrobeErrorLine);
    else
        printConsoleLine(std::string(kStrobeErrorLine) + ": " + message);
}

// --- The pass ----------------------------------------------------------------

void RuntimeEngine::strobe()
{
    const StrobePassEnd passEnd(m_strobePassRunning, m_eventHolder, m_idleEventIndex);
    // Every failure ends the pass with its report and the thread lives on:
    // an exception leaving the strobe thread would end the process.
    try {
        while (runStrobePass()) {
        }
    } catch (const QXException& error) {
        reportStrobeError(error.what());
    } catch (const std::exception& error) {
        reportStrobeError(error.what());
    } catch (...) {
        reportStrobeError(nullptr);
    }
}

bool RuntimeEngine::runStrobePass()
{
    unsigned cancelsBefore = 0;
    {
        CriticalSection::Scope engine(getEngineLock());
        if (EvolveEngineFlags::running || m_strobeExclusions > 0)
            m_strobeRequested = false;
        if (!m_strobeRequested)
            return false;
        cancelsBefore = m_strobeCancelsMade;
        // This start answers every request made so far; a later one asks
        // for a restart. Left set, they would run a second pass.
        m_eventHolder.resetEvent(m_startEventIndex);
    }
    // Made here, outside the pass's locks: making a renderer stops the
    // engine, which would cancel this pass.
    if (!m_renderer) {
        createRenderer();
        m_eventHolder.resetEvent(m_idleEventIndex);
        m_strobePassRunning = true;
        m_strobeRequested = true;
    }
    {
        CriticalSection::Scope engine(getEngineLock());
        // An evolution run or an edit may have begun while the renderer was
        // made, and another thread may have cancelled the pass since its
        // request was taken up: setting the request again below would undo
        // that cancel, and the canceller would wait for a whole pass on the
        // lowest-priority thread.
        if (EvolveEngineFlags::running || m_strobeExclusions > 0 || m_strobeCancelsMade != cancelsBefore) {
            m_strobeRequested = false;
            return false;
        }
        RendererLock lock(*m_renderer);
        CriticalSection::Scope scene(getGlobalSceneLock());
        FrameBufferIterator& visible = m_frameBuffer->getVisibleIterator();
        const int shown = visible.getFrameNumber();
        const bool rewound = beginStrobe();
        if (shown > 0 && visible.getFrameNumber() != shown)
            visible.goToFrame(shown);
        // The rewind put the scene's own transforms back into the objects
        // for the bodies to start from; the viewports draw the objects, and
        // the pass records into the frames only. So the frame on screen
        // goes back into them and stays while the pass runs.
        if (rewound)
            m_world->applyBufferedFrame();
    }
    m_restartStrobe = false;
    while (m_strobeRequested && static_cast<std::uint32_t>(m_recordFrame.load()) < m_strobeTargetFrame.load()) {
        if (m_restartStrobe)
            return true;
        CriticalSection::Scope engine(getEngineLock());
        m_restartStrobe = false;
        // Checked under the engine lock: once an evolution run has raised
        // its flag, no further tick of a pass begins.
        if (!m_strobeRequested || EvolveEngineFlags::running || m_strobeExclusions > 0)
            break;
        tickPhysics();
        if (m_renderer)
            m_renderer->requestRedraw();
        if (!m_strobeRequested)
            break;
        if (!m_strobeThread.isKeepRunning())
            return false;
    }
    if (m_restartStrobe)
        return true;
    if (!m_running) {
        // The pass may have recorded the frame on screen anew.
        RendererLock lock(*m_renderer);
        CriticalSection::Scope scene(getGlobalSceneLock());
        m_world->applyBufferedFrame();
    }
    updateFrameIndices();
    return false;
}

bool RuntimeEngine::beginStrobe()
{
    if (m_running)
        return false;
    m_strobeRequested = true;
    m_strobeTargetFrame = getStrobeTargetFrame();
    ensureRenderer();
    FrameBufferIterator& record = m_frameBuffer->getRecordIterator();
    record.goToStartAndStep();
    m_recordFrame = record.getFrameNumber();
    prepareSimulation(true);
    return true;
}
