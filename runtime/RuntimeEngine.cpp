#include "runtime/RuntimeEngine.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/threads/EngineLock.h"
#include "base/core/threads/RankedMutex.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/util/StringUtils.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/ValueText.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GlobalSceneLock.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/NullRenderer.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <algorithm>
#include <array>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

// The strobe, the look-ahead pass of its own thread, is in
// RuntimeEngineStrobe.cpp.

namespace {

std::atomic<RuntimeEngine*> instance{nullptr};
std::atomic<bool> mainFrameCreated{false};

RankedMutex registrationLock(LockRank::kRegistration, "registration lock");
RuntimeEngine::RegistrationRoutine registrationRoutine;
bool registered = false;

// The older runtime settings' image export element, also the image
// exporter's child name under the engine.
constexpr const char* kExportImagesElement = "ExportImages";
// The physics adapter's debug-draw switches, shown under the engine's rows.
constexpr const char* kDebugDrawElement = "DebugDraw";

using E = RuntimeEngine;
using PoseBufferRateBinding = ExprParser::ReadWriteMethodType<E, float, &E::getPosBufferFrameRate, float,
                                                              &E::setPosBufferFrameRate>;
using TimeZoomBinding =
    ExprParser::ReadWriteMethodType<E, float, &E::getTimeZoomFactor, float, &E::setTimeZoomFactor>;
using SimulationRateBinding =
    ExprParser::ReadWriteMethodType<E, float, &E::getSimulationFrameRate, float, &E::setSimulationFrameRate>;
using LoopingBinding =
    ExprParser::ReadWriteMethodType<E, bool, &E::getPlaybackLoopingEnabled, bool, &E::enablePlaybackLooping>;
using TickCountBinding = ExprParser::ReadWriteMethodType<E, int, &E::getNumTicksToRun, ExprParser::ValuePtr,
                                                         &E::setNumTicksToRunFrom>;

// The timer period of a rate, in whole milliseconds.
unsigned periodOf(int timerRate)
{
    return static_cast<unsigned>(std::lround(1000.0 / timerRate + 1e-11));
}

} // namespace

// --- Registration and the instance -------------------------------------------

void RuntimeEngine::setRegistrationRoutine(RegistrationRoutine routine)
{
    std::lock_guard<RankedMutex> guard(registrationLock);
    registrationRoutine = std::move(routine);
}

bool RuntimeEngine::isRegistered()
{
    std::lock_guard<RankedMutex> guard(registrationLock);
    return registered;
}

void RuntimeEngine::runRegistrationOnce()
{
    std::lock_guard<RankedMutex> guard(registrationLock);
    if (registered || !registrationRoutine)
        return;
    // A routine that fails part-way is not run again: its libraries would
    // refuse their second registration anyway.
    registered = true;
    registrationRoutine();
}

void RuntimeEngine::registerScriptNames(ReflectionRegistry& registry)
{
    ReflectionRegistry::SymbolTable& table = registry.getClassSymbols(getStaticTypeName<RuntimeEngine>());
    addBinding(table, "frameBufferResolution", PoseBufferRateBinding::instance());
    addBinding(table, "timeZoomFactor", TimeZoomBinding::instance());
    addBinding(table, "simulationFrameRate", SimulationRateBinding::instance());
    addBinding(table, "playbackLoopingEnabled", LoopingBinding::instance());
    addBinding(table, "numTicksToRun", TickCountBinding::instance());
    MainPhysicsAdapter::registerProperties();
}

RuntimeEngine* RuntimeEngine::getInstance()
{
    return instance.load();
}

void RuntimeEngine::setMainFrameCreated(bool created)
{
    mainFrameCreated = created;
}

bool RuntimeEngine::isMainFrameCreated()
{
    return mainFrameCreated;
}

// --- Set-up and tear-down ----------------------------------------------------

RuntimeEngine::RuntimeEngine()
{
    runRegistrationOnce();
    instance = this;

    m_captureTicker = std::make_unique<CaptureTicker>(this);
    m_simulationAndRendererTicker = std::make_unique<SimulationAndRendererTicker>(this);
    m_simulationTicker = std::make_unique<SimulationTicker>(this);
    m_advanceVisibleFrameTicker = std::make_unique<AdvanceVisibleFrameTicker>();
    m_playbackTicker = std::make_unique<PlaybackTicker>(this);
    m_tickFrameBufferForPlaybackTicker = std::make_unique<TickFrameBufferForPlaybackTicker>(this);
    m_captureSynchronizer.target = m_captureTicker.get();
    m_simulationSynchronizer.target = m_simulationTicker.get();
    m_visibleFrameSynchronizer.target = m_advanceVisibleFrameTicker.get();
    m_imageExportSynchronizer.target = &m_imageExporter;

    m_strobeThread.setTarget(this, &RuntimeEngine::strobeThreadMain);
    m_startEventIndex = m_eventHolder.addEvent(false);
    m_idleEventIndex = m_eventHolder.addEvent(true);
    startStrobeThread();

    m_world = std::make_unique<World>();
    m_symbolResolver = std::make_unique<SymbolResolver>(m_world.get());
    m_frameBuffer = &m_world->getFrameBuffer();
    m_world->setPhysics(&m_physicsAdapter);
    m_advanceVisibleFrameTicker->target = &m_frameBuffer->getVisibleIterator();

    m_toolEngine = RuntimeCreators::createToolEngine(*this);
    m_imageExporter.setEngine(this);
    installInterfaces(true);
}

RuntimeEngine::~RuntimeEngine()
{
    stopStrobeThread();
    stop();
    waitForTimerTick();
    installInterfaces(false);
    if (m_renderer) {
        RendererLock lock(*m_renderer);
        if (ViewportInput* input = m_renderer->getInput(); input && m_toolEngine)
            m_toolEngine->disconnectInput(*input);
    }
    m_toolEngine.reset();
    {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock lock(m_renderer);
        m_symbolResolver.reset();
        m_world.reset();
        m_frameBuffer = nullptr;
        if (m_renderer) {
            StrobeSettings off = getStrobeSettings();
            off.range = 0;
            m_renderer->setStrobeSettings(off);
            m_renderer->deleteRenderables();
            m_renderer->requestRedraw();
        }
    }
    instance = nullptr;
}

void RuntimeEngine::installInterfaces(bool install)
{
    RuntimeTickListeners::setInstance(install ? this : nullptr);
    SimulationSuspender::setEngine(install ? this : nullptr);
    RuntimeEngineRanges::setInstance(install ? this : nullptr);
}

void RuntimeEngine::reset()
{
    m_tickCount = 0;
    m_numTicksToRun = 0;
    m_recordFrame = 0;
    m_strobeTargetFrame = 0;
    m_timerRate = 0;
    m_running = m_simulating = m_playingBack = m_prepared = m_blocking = false;
    m_strobeRequested = m_restartStrobe = false;
    m_playForward = true;
    if (m_toolEngine) {
        m_toolEngine->resetToolState();
        m_toolEngine->resetSelectionBuffers();
    }
    {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock lock(m_renderer);
        m_world->setSimulationState(World::EMPTY);
    }
    {
        CriticalSection::Scope indices(m_frameIndexLock);
        m_indices = FrameIndices{};
    }
    {
        std::lock_guard<RankedMutex> guard(m_strobeSettingsLock);
        m_strobeSettings = StrobeSettings{};
    }
    if (m_renderer) {
        RendererLock lock(*m_renderer);
        m_renderer->setStrobeSettings(getStrobeSettings());
    }
}

void RuntimeEngine::createRenderer()
{
    stop();
    if (!m_renderer) {
        Renderer* renderer = GraphicsSwitch::isGraphicsDisabled() ? nullptr : Renderer::start();
        if (!renderer)
            renderer = &NullRenderer::getInstance();
        m_renderer = renderer;
        if (m_toolEngine) {
            m_toolEngine->resetToolState();
            m_toolEngine->resetForNewRenderer();
            if (m_toolEngineClient)
                m_toolEngine->setClient(m_toolEngineClient);
        }
        RendererHandle& handle = m_world->getRenderer();
        handle.renderer = renderer;
        m_imageExporter.setRenderer(renderer);
        RendererLock lock(*renderer);
        handle.setAddToCachedList(handle.addToCachedList);
        if (ViewportInput* input = renderer->getInput(); input && m_toolEngine)
            m_toolEngine->connectInput(*input);
    } else {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock lock(*m_renderer);
        // Leaving the prepared state empties the frame buffer: the ranges
        // that framed the recording go with it, as when the frames are
        // cleared, or an export would still offer the frames gone.
        const bool dropsRecording = m_world->getSimulationState() > World::TRANSFORMS_UPDATED;
        m_world->setSimulationState(World::LOADED);
        if (dropsRecording)
            resetRangesOutOfUse();
        // The scene objects stay, and so does their selection: a creation
        // selects what it made and then has the graphics rebuilt.
        if (m_toolEngine)
            m_toolEngine->resetForNewRenderer();
    }
    m_renderer->requestRedraw();
}

void RuntimeEngine::rebuildRenderObjects()
{
    if (!m_renderer) {
        createRenderer();
        return;
    }
    stop();
    {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock lock(*m_renderer);
        m_world->rebuildRenderObjects();
        // The new render objects show the frame viewed.
        m_world->applyBufferedFrame();
        if (m_toolEngine)
            m_toolEngine->resetForNewRenderer();
    }
    m_renderer->requestRedraw();
}

void RuntimeEngine::ensureRenderer()
{
    if (!m_renderer)
        createRenderer();
}

// --- Preparing a run ---------------------------------------------------------

void RuntimeEngine::rewindToStart(bool withTask)
{
    ensureRenderer();
    {
        // The World's physics is rebuilt: one physics world at a time.
        CriticalSection::Scope engine(getEngineLock());
        RendererLock lock(*m_renderer);
        // The bodies start from the scene as the user left it, not from a
        // recorded frame shown in it.
        m_frameBuffer->restoreLiveTMs();
        m_world->setSimulationState(World::PREPARED);
        m_world->setSimulationState(World::SIMULATING);
        m_frameBuffer->getRecordIterator().goToStartAndStep();
        updateFrameIndices();
        m_world->prepareAnimationChannels();
        m_world->restartRun();
        // The individual the user picked in the evolution's run options;
        // else the World falls back to its own task, else the evolution's.
        EvolveEngineInterface* evolution = m_world->getEvolveEngine();
        if (withTask)
            m_world->setCurrentTask(evolution ? evolution->getIndividualToRun() : nullptr);
        m_world->startRun();
        if (evolution)
            evolution->runTask(withTask);
        m_world->resetSimulation();
        m_tickCount = 0;
        m_prepared = true;
        m_running = m_simulating = m_playingBack = m_blocking = false;
        m_renderer->requestRedraw();
        m_startSimulationEvent.notify();
    }
}

void RuntimeEngine::prepareSimulation(bool withTask)
{
    rewindToStart(withTask);
    configureRates();
    m_imageExporter.resetFrameCounter();
    const QXData::EngineData& settings = m_world->getScene().getEngine();
    m_physicsAdapter.setGravity(settings.m_gravity);
    m_numTicksToRun = settings.m_numTicksToRun;
}

int RuntimeEngine::usableTimerRate() const
{
    const int rate = m_timerRate;
    return rate > 0 ? rate : kDefaultTimerRate;
}

void RuntimeEngine::configureRates()
{
    const double timerRate = usableTimerRate();
    const double timeStep = m_physicsAdapter.getTimeStep();
    const double poseBufferRate = m_frameBuffer->getFrameRate();
    // The export rate is whatever the settings held; a rate that is not
    // positive exports nothing.
    const double exportRate = m_imageExporter.getFrameRate();
    if (exportRate > 0.0 && std::isfinite(exportRate)) {
        m_imageExportSynchronizer.setRates(timerRate, exportRate);
        m_imageExportSynchronizer.target = &m_imageExporter;
    } else {
        m_imageExportSynchronizer.target = nullptr;
    }
    m_simulationSynchronizer.setRates(timerRate, 1.0 / timeStep);
    m_captureSynchronizer.setPeriodAndRate(timeStep, poseBufferRate);
    m_visibleFrameSynchronizer.setRates(timerRate, poseBufferRate);
    m_visibleFrameSynchronizer.target = m_advanceVisibleFrameTicker.get();
}

void RuntimeEngine::setTimerRate(float rate)
{
    m_timerRate = static_cast<int>(std::lround(rate + 1e-11));
}

void RuntimeEngine::setNumTicksToRun(int ticks)
{
    // The count is saved with the scene, whose reader refuses it below 0.
    if (const std::string problem = QXData::EngineData::tickCountProblem(ticks); !problem.empty())
        throw QXException(kStepsToRunRefused + std::to_string(ticks) + ", " + problem);
    m_numTicksToRun = ticks;
    m_world->getScene().getEngine().m_numTicksToRun = ticks;
}

void RuntimeEngine::setNumTicksToRunFrom(const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtrType* type = value.getType();
    if (!type || type->getKind() != ExprParser::ValueKinds::String) {
        setNumTicksToRun(type ? type->getInt(value) : 0);
        return;
    }
    // Typed text is read whole: a word is no count, and a count past the
    // 32-bit range is named rather than cut to it.
    std::string text;
    type->getString(text, value);
    const std::optional<double> ticks = ExprParser::wholeNumberOf(text);
    const std::string problem = ticks ? QXData::EngineData::tickCountProblem(*ticks) : kNotAWholeTickCount;
    if (!problem.empty())
        throw QXException(kStepsToRunRefused + trimmedCopy(text) + ", " + problem);
    setNumTicksToRun(static_cast<int>(*ticks));
}

void RuntimeEngine::setImageExportClient(WindowImageExportClient* client)
{
    m_imageExporter.setExportClient(client);
}

// --- Running -----------------------------------------------------------------

void RuntimeEngine::runSimulation(bool blocking)
{
    stop();
    if (!m_prepared)
        prepareSimulation(true);
    {
        RendererLock lock(*m_renderer);
        CriticalSection::Scope scene(getGlobalSceneLock());
        m_frameBuffer->copyRecordCursorToPlayCursor();
    }
    m_playingBack = false;
    m_tickCount = 0;
    m_singleThreadedRenderer = m_renderer->isSingleThreaded();
    if (m_timerRate > kMaxTimerRate)
        m_timerRate = kMaxTimerRate;
    configureRates();
    const unsigned period = periodOf(usableTimerRate());
    m_blocking = blocking;
    m_simulating = true;
    m_running = true;
    if (blocking && period <= kMaxBackToBackPeriodMs) {
        // A stop from another thread, or a failed tick, ends the loop too.
        while (m_running && m_tickCount < m_numTicksToRun)
            tickPhysicsAndUpdateRenderer();
        stop();
        return;
    }
    m_playForward = true;
    m_timer.configure(period, m_simulationAndRendererTicker.get(), kTimerPriority);
    m_timer.start();
    if (!blocking)
        return;
    while (m_running)
        Thread::sleep(kBlockingWaitMs);
    waitForTimerTick();
}

void RuntimeEngine::waitForTimerTick()
{
    // A run stopped from inside its own tick is over before that tick's
    // display work is; the tick holds the playback lock until it ends.
    CriticalSection::Scope playback(m_playbackLock);
}

void RuntimeEngine::runTicks(int n)
{
    m_strobeRequested = false;
    if (n < 1) {
        runSimulation(false);
        return;
    }
    setNumTicksToRun(n);
    runSimulation(true);
}

void RuntimeEngine::reportSimulationError(const char* message, FailureDetail detail)
{
    const std::string full = message ? std::string(kSimulationErrorLine) + ": " + message : kSimulationErrorLine;
    if (UserInterfaceFlag::isSet() && detail == FailureDetail::kHiddenWhenInteractive)
        printConsoleLine(kSimulationErrorLine);
    else
        printConsoleLine(full);
    std::lock_guard<RankedMutex> guard(m_runFailureLock);
    m_runFailure = full;
}

void RuntimeEngine::reportWriteFailure(const std::string& message, const std::string& writeFailure)
{
    printConsoleLine(std::string(kSimulationErrorLine) + ": " + message);
    std::lock_guard<RankedMutex> guard(m_runFailureLock);
    m_runFailure = IOException::kCannotWrite + writeFailure;
}

std::string RuntimeEngine::takeRunFailure()
{
    std::lock_guard<RankedMutex> guard(m_runFailureLock);
    return std::exchange(m_runFailure, std::string());
}

void RuntimeEngine::tickPhysicsAndUpdateRenderer()
{
    if (!m_running) {
        // A run that another thread stopped under the engine lock ends on
        // its own timer's thread.
        finishPendingStop();
        return;
    }
    // Held for the whole tick, display work included, so whoever waits for
    // the playback lock after a stop knows the last tick has ended.
    CriticalSection::Scope playback(m_playbackLock);
    // Any exception ends the run with its report: one that left the
    // timer's tick would end the process. The display work can fail too
    // (an image the exporter cannot write); its locks are given back as the
    // exception leaves it.
    if (!runReportingFailure([this] { m_simulationSynchronizer.tick(); }, FailureDetail::kHiddenWhenInteractive)) {
        stop();
        return;
    }
    if (EvolveEngineFlags::stopRequested)
        return;
    if (!runReportingFailure([this] { updateAfterTick(); }, FailureDetail::kAlwaysShown)) {
        stop();
        return;
    }
    m_frameBufferEvent.notify();
}

bool RuntimeEngine::runReportingFailure(const std::function<void()>& step, FailureDetail detail)
{
    try {
        step();
        return true;
    } catch (const IOException& error) {
        // A file the run could not write (an exported image) is told as
        // every export's is: the file and why.
        if (error.getWriteFailure().empty())
            reportSimulationError(error.what(), detail);
        else
            reportWriteFailure(error.what(), error.getWriteFailure());
    } catch (const std::exception& error) {
        reportSimulationError(error.what(), detail);
    } catch (...) {
        reportSimulationError(nullptr, detail);
    }
    return false;
}

void RuntimeEngine::updateAfterTick()
{
    RendererLock lock(m_renderer);
    {
        CriticalSection::Scope scene(getGlobalSceneLock());
        m_visibleFrameSynchronizer.tick();
        const int visible = m_frameBuffer->getVisibleIterator().getFrameNumber();
        const int frames = m_frameBuffer->getNumFrames();
        CriticalSection::Scope indices(m_frameIndexLock);
        // Bounded as updateFrameIndices bounds them: the live frame is
        // numbered 0 and no reader expects an index below 0.
        m_indices.lastFrameIndex = frames > 0 ? frames - 1 : 0;
        m_indices.currentFrameIndex = visible > 0 ? visible - 1 : 0;
    }
    m_imageExportSynchronizer.tick();
    if (!m_renderer)
        return;
    if (m_singleThreadedRenderer)
        m_renderer->requestRedraw();
    else
        m_renderer->redraw(isMainFrameCreated());
}

void RuntimeEngine::updateFrameIndices()
{
    // Any thread: the frame buffer's writers (recording, jumps, rewinds)
    // hold the renderer lock, so it is read under that lock too.
    RendererLock lock(m_renderer);
    CriticalSection::Scope scene(getGlobalSceneLock());
    CriticalSection::Scope indices(m_frameIndexLock);
    const int visible = m_frameBuffer->getVisibleIterator().getFrameNumber();
    m_indices.currentFrameIndex = visible > 0 ? visible - 1 : 0;
    const int frames = m_frameBuffer->getNumFrames();
    m_indices.lastFrameIndex = frames > 0 ? frames - 1 : 0;
    m_indices.playbackStartIndex = m_frameBuffer->getPlaybackStart() - 1;
    m_indices.playbackEndIndex = m_frameBuffer->getPlaybackEnd() - 1;
}

RuntimeEngine::FrameIndices RuntimeEngine::getFrameIndices() const
{
    CriticalSection::Scope indices(m_frameIndexLock);
    return m_indices;
}

bool RuntimeEngine::tickPhysics()
{
    bool reachedLimit = false;
    {
        CriticalSection::Scope engine(getEngineLock());
        m_world->tick();
        m_captureSynchronizer.tick();
        m_perTickEvent.notify();
        const int ticks = ++m_tickCount;
        const int limit = m_numTicksToRun;
        reachedLimit = limit != 0 && ticks >= limit;
    }
    // A stop asked for inside the tick is finished here, once the engine
    // lock is let go.
    finishPendingStop();
    if (!reachedLimit)
        return true;
    stop();
    if (m_renderer && m_toolEngine) {
        if (ViewportInput* input = m_renderer->getInput())
            m_toolEngine->endPoseToolRun(*input);
    }
    return false;
}

void RuntimeEngine::tickFrameBufferDuringSimulation()
{
    RendererLock lock(m_renderer);
    FrameBufferIterator& record = m_frameBuffer->getRecordIterator();
    record.recordNextFrame();
    const int recorded = record.getFrameNumber();
    m_recordFrame = recorded;
    // Frame 1 holds the state after the first steps, not the pose the run
    // started from; kept as recorded, the stored poses can tell whether the
    // user edited it since.
    if (recorded == FrameBuffer::kFirstRecordedFrame)
        m_frameBuffer->keepFirstRecordedTMs();
    CriticalSection::Scope indices(m_frameIndexLock);
    m_indices.lastFrameIndex = m_frameBuffer->getNumFrames() - 1;
}

void RuntimeEngine::stop()
{
    if (m_simulating)
        m_world->getRenderer().clearMessage();
    if (getEngineLock().isHeldByCurrentThread()) {
        // The timer's tick, the strobe pass and the playback lock all wait
        // for the engine lock this thread holds: no waiting here. The pass
        // sees the request gone when it next takes the lock, a tick that
        // begins now does nothing, and the rest follows once the lock is
        // let go (tickPhysics, the next stop or timer tick).
        m_strobeRequested = false;
        if (m_running.exchange(false)) {
            m_simulating = m_playingBack = false;
            m_stopPending = true;
        }
        return;
    }
    finishPendingStop();
    cancelStrobe();
    m_strobeRequested = false;
    // Only one caller takes a run down, so its stop event fires once.
    if (!m_running.exchange(false)) {
        // The run may have been stopped from inside a timer tick that is
        // still doing its display work; the strobe thread never waits for
        // the playback lock.
        if (!m_strobeThread.isCurrentThread())
            waitForTimerTick();
        return;
    }
    m_simulating = m_playingBack = false;
    takeRunDown();
}

void RuntimeEngine::takeRunDown()
{
    // Waits for a tick in progress, which may itself be stopping.
    m_timer.stop();
    m_running = m_simulating = m_playingBack = false;
    CriticalSection::Scope playback(m_playbackLock);
    if (m_toolEngine)
        m_toolEngine->refreshActiveTool();
    m_stopEvent.notify();
}

void RuntimeEngine::finishPendingStop()
{
    if (getEngineLock().isHeldByCurrentThread() || !m_stopPending.exchange(false))
        return;
    takeRunDown();
}

// --- Playback ----------------------------------------------------------------

void RuntimeEngine::startPlayback(bool forward, bool blocking)
{
    stop();
    ensureRenderer();
    m_playForward = forward;
    m_playingBack = true;
    m_singleThreadedRenderer = m_renderer->isSingleThreaded();
    const int timerRate = usableTimerRate();
    m_visibleFrameSynchronizer.setPeriodAndRate(1.0 / timerRate, m_frameBuffer->getFrameRate() / m_timeZoomFactor);
    m_visibleFrameSynchronizer.target = m_tickFrameBufferForPlaybackTicker.get();
    m_running = true;
    m_timer.configure(periodOf(timerRate), m_playbackTicker.get(), kTimerPriority);
    m_timer.start();
    if (!blocking)
        return;
    while (m_timer.isRunning())
        Thread::sleep(kPlaybackWaitMs);
    waitForTimerTick();
}

bool RuntimeEngine::tickReplay()
{
    if (!m_running) {
        finishPendingStop();
        return false;
    }
    // Held to the end, the full stop included: a blocking playback returns
    // (waitForTimerTick) only once the stop event has been fired.
    CriticalSection::Scope playback(m_playbackLock);
    bool goOn = true;
    {
        RendererLock lock(*m_renderer);
        goOn = m_visibleFrameSynchronizer.tick();
        if (m_singleThreadedRenderer)
            m_renderer->requestRedraw();
        else
            m_renderer->redraw(isMainFrameCreated());
    }
    updateFrameIndices();
    // Only one of this tick and a concurrent stop takes the playback down,
    // so the stop event fires once.
    const bool ended = !goOn && m_running.exchange(false);
    m_frameBufferEvent.notify();
    if (goOn)
        return true;
    if (!ended)
        return false;
    // The end of the range without looping: a full stop, as stop gives a
    // running engine.
    m_running = m_simulating = m_playingBack = false;
    m_timer.stop();
    if (m_toolEngine)
        m_toolEngine->refreshActiveTool();
    m_stopEvent.notify();
    return false;
}

bool RuntimeEngine::tickFrameBufferDuringPlayback()
{
    m_world->applyBufferedFrame();
    FrameBufferIterator& visible = m_frameBuffer->getVisibleIterator();
    return m_playForward ? visible.stepForwardInPlaybackRange() : visible.stepBackwardInPlaybackRange();
}

void RuntimeEngine::jump(const std::function<void(FrameBufferIterator&)>& move, bool refreshTool)
{
    stop();
    ensureRenderer();
    RendererLock lock(*m_renderer);
    move(m_frameBuffer->getVisibleIterator());
    m_world->applyBufferedFrame();
    updateFrameIndices();
    m_renderer->requestRedraw();
    if (refreshTool && m_toolEngine)
        m_toolEngine->refreshActiveTool();
}

void RuntimeEngine::goToFirstFrame()
{
    jump([](FrameBufferIterator& visible) { visible.goToStartAndStep(); }, true);
}

void RuntimeEngine::goToLastFrame()
{
    jump([](FrameBufferIterator& visible) { visible.goToLastFrame(); }, true);
}

void RuntimeEngine::goToFrame(int frameNumber)
{
    jump([frameNumber](FrameBufferIterator& visible) { visible.goToFrame(frameNumber); }, true);
}

void RuntimeEngine::goToPlaybackStart()
{
    jump([](FrameBufferIterator& visible) { visible.goToPlaybackStart(); }, false);
}

void RuntimeEngine::goToPlaybackEnd()
{
    jump([](FrameBufferIterator& visible) { visible.goToPlaybackEnd(); }, false);
}

// --- Ranges ------------------------------------------------------------------

void RuntimeEngine::setPlaybackRange(QX::Range<int> range)
{
    {
        // updateFrameIndices reads the range on any thread, under this lock.
        RendererLock lock(m_renderer);
        m_frameBuffer->setPlaybackRange(range.lo + 1, range.hi + 1);
    }
    m_world->getScene().getEngine().m_playbackRange = range;
    updateFrameIndices();
}

void RuntimeEngine::setPlaybackStartFrame(int frame)
{
    {
        RendererLock lock(m_renderer);
        m_frameBuffer->setPlaybackStart(std::max(frame + 1, FrameBuffer::kFirstRecordedFrame));
    }
    m_world->getScene().getEngine().m_playbackRange.lo = frame;
    updateFrameIndices();
}

void RuntimeEngine::setPlaybackEndFrame(int frame)
{
    {
        RendererLock lock(m_renderer);
        m_frameBuffer->setPlaybackEnd(frame + 1);
    }
    m_world->getScene().getEngine().m_playbackRange.hi = frame;
    updateFrameIndices();
}

int RuntimeEngine::getPlaybackStartFrame() const
{
    return m_world->getScene().getEngine().m_playbackRange.lo;
}

int RuntimeEngine::getPlaybackEndFrame() const
{
    return m_world->getScene().getEngine().m_playbackRange.hi;
}

void RuntimeEngine::setSaveStartFrame(int frame)
{
    m_world->getScene().getEngine().m_saveRange.lo = frame;
}

void RuntimeEngine::setSaveEndFrame(int frame)
{
    m_world->getScene().getEngine().m_saveRange.hi = frame;
}

void RuntimeEngine::setSaveRange(QX::Range<int> range)
{
    m_world->getScene().getEngine().m_saveRange = range;
}

std::pair<int, int> RuntimeEngine::getSaveRange() const
{
    const QX::Range<int>& range = m_world->getScene().getEngine().m_saveRange;
    return {range.lo, range.hi};
}

void RuntimeEngine::setUsePlaybackRange(bool use)
{
    m_world->getScene().getEngine().m_playbackRangeSet = use;
}

bool RuntimeEngine::usesPlaybackRange() const
{
    return m_world->getScene().getEngine().m_playbackRangeSet;
}

void RuntimeEngine::setUseSaveRange(bool use)
{
    m_world->getScene().getEngine().m_saveRangeSet = use;
}

bool RuntimeEngine::usesSaveRange() const
{
    return m_world->getScene().getEngine().m_saveRangeSet;
}

void RuntimeEngine::enablePlaybackLooping(bool on)
{
    m_frameBuffer->setLoopingEnabled(on);
}

bool RuntimeEngine::getPlaybackLoopingEnabled() const
{
    return m_frameBuffer->isLoopingEnabled();
}

// --- Rates -------------------------------------------------------------------

void RuntimeEngine::setTimeZoomFactor(float factor)
{
    // A negative factor would give playback a negative step period, and its
    // ticks would never finish.
    if (factor < 0.0f || std::isnan(factor))
        throw QXException(kNegativeTimeZoomRefused);
    m_timeZoomFactor = factor == 0.0f ? 1.0f : factor;
    m_frameBufferEvent.notify();
}

void RuntimeEngine::setPosBufferFrameRate(float rate)
{
    // Above, the simulation rate bounds it; no number is no rate at all.
    if (!std::isfinite(rate))
        throw QXException("The recording rate cannot be " + readableNumber(rate) + ", " +
                          QXData::EngineData::rateProblem(rate));
    const float previous = m_frameBuffer->getFrameRate();
    m_frameBuffer->setFrameRate(std::min(rate, getSimulationFrameRate()));
    // The rate the buffer took: a rate that is not positive would scale
    // every event onto frame 0 (or below) and lose their frames.
    rate = m_frameBuffer->getFrameRate();
    QXData::SceneData& scene = m_world->getScene();
    scene.getEngine().m_posBufferFrameRate = rate;
    if (std::fabs(rate - previous) > kRateTolerance)
        scene.rescaleEventFrames(rate, previous);
}

float RuntimeEngine::getPosBufferFrameRate() const
{
    return m_frameBuffer->getFrameRate();
}

float RuntimeEngine::getSimulationFrameRate() const
{
    return 1.0f / m_physicsAdapter.getTimeStep();
}

void RuntimeEngine::setSimulationFrameRate(float rate)
{
    // The scene's reader refuses the same rates: saved, they would not open.
    if (const std::string problem = QXData::EngineData::rateProblem(rate); !problem.empty())
        throw QXException("The simulation rate cannot be " + readableNumber(rate) + ", " + problem);
    m_physicsAdapter.setTimeStep(1.0f / rate);
    m_world->getScene().getEngine().m_simulationFrameRate = rate;
}

// --- Settings ----------------------------------------------------------------

void RuntimeEngine::loadFromXML(const AdvXMLParser::Element& root)
{
    AdvXMLParser::Element& engineElement = root.getElement("Engine");
    m_physicsAdapter.loadFromElement(engineElement);
    const AdvXMLParser::Element& gravity = engineElement.getElement("Gravity");
    const std::array<float, 3> xyz = readVector3Attributes(gravity);
    m_gravity = QX::Vector3(xyz[0], xyz[1], xyz[2]);

    m_world->setUpFromDocument();
    QXData::SceneData& scene = m_world->getScene();
    QXData::EngineData& settings = scene.getEngine();
    if (!scene.hasEngineSettings())
        settings.loadFromXML(engineElement);
    applyEngineData(settings);
    if (!settings.m_gravityRead)
        settings.m_gravity = m_gravity;
    if (!settings.m_simulationFrameRateRead)
        settings.m_simulationFrameRate = getSimulationFrameRate();

    const AdvXMLParser::Element& params = root.getElement("RuntimeParams");
    m_numTicksToRun = settings.m_numTicksToRun;
    m_timerRate = params.getAttribute("frameRate").getIntValue();
    const AdvXMLParser::Attribute& olderRateAttribute = params.getAttribute("positionBufferFrameRate");
    const float olderPoseBufferRate = olderRateAttribute.getFloatValue();
    if (!settings.m_posBufferFrameRateRead) {
        // Zero or below gives the frame buffer's 1.0; a rate that is not
        // finite or beyond the settings' bound is refused as theirs is,
        // quoting the file's text.
        if (olderPoseBufferRate > 0.0f || std::isnan(olderPoseBufferRate)) {
            if (const std::string problem = QXData::EngineData::rateProblem(olderPoseBufferRate); !problem.empty())
                throw InvalidXMLException::impossibleNumber(params, "positionBufferFrameRate",
                                                            trimmedCopy(olderRateAttribute.getValue()), problem);
        }
        m_frameBuffer->setFrameRate(olderPoseBufferRate);
    }

    const AdvXMLParser::Element& playback = params.getElement("Playback");
    if (!AdvXMLParser::XMLNode::isNull(playback)) {
        m_frameBuffer->setLoopingEnabled(playback.getAttribute("isLoopEnabled").getBoolValue());
        const AdvXMLParser::Attribute& startAttribute = playback.getAttribute("startFrame");
        const AdvXMLParser::Attribute& endAttribute = playback.getAttribute("endFrame");
        const int start = AdvXMLParser::XMLNode::isNull(startAttribute) ? kOlderPlaybackStart : startAttribute.getIntValue();
        const int end = AdvXMLParser::XMLNode::isNull(endAttribute) ? kOlderPlaybackEnd : endAttribute.getIntValue();
        m_frameBuffer->setPlaybackRange(start, std::max(start, end));
        updateFrameIndices();
    }
    // Each scene has export settings of its own: those its settings hold,
    // else the defaults, never the ones of the scene open before (whose
    // folder a run would write over). A destination the project does not
    // list is refused with the capture left off.
    m_imageExporter.restoreDefaults();
    const AdvXMLParser::Element& exportImages = params.getElement(kExportImagesElement);
    if (!AdvXMLParser::XMLNode::isNull(exportImages))
        m_imageExporter.loadFromXML(exportImages);
}

PropertyIterator RuntimeEngine::getAsType(int typeNumber)
{
    if (typeNumber == kImageExporterTypeNumber)
        return PropertyIterator(&m_imageExporter);
    return PropertyIterator();
}

PropertyIterator RuntimeEngine::getChildIterator(int token)
{
    static const int kExportImagesToken = XMLNames::getToken(kExportImagesElement);
    static const int kDebugDrawToken = XMLNames::getToken(kDebugDrawElement);
    if (token == kExportImagesToken)
        return PropertyIterator(&m_imageExporter);
    if (token == kDebugDrawToken)
        return PropertyIterator(&m_physicsAdapter);
    return PropertySource::getChildIterator(token);
}

int RuntimeEngine::getPropertySourceNumber(int)
{
    return kRuntimeEngineSourceNumber;
}

void RuntimeEngine::applyEngineData(const QXData::EngineData& settings)
{
    m_frameBuffer->setFrameRate(settings.m_posBufferFrameRate);
    if (settings.m_simulationFrameRateRead)
        setSimulationFrameRate(settings.m_simulationFrameRate);
    setPlaybackRange(settings.m_playbackRange);
}

// --- Editing -----------------------------------------------------------------

void RuntimeEngine::returnToEditing()
{
    stop();
    ensureRenderer();
    CriticalSection::Scope engine(getEngineLock());
    RendererLock lock(*m_renderer);
    try {
        m_world->setSimulationState(World::PREPARED);
    } catch (const QXException& error) {
        printConsoleLine(std::string(kGraphicsErrorLine) + error.what());
    }
    // A run's frames stay: each frame gone to draws its own pose, not the
    // one the objects hold while editing.
    if (m_frameBuffer->getNumFrames() > FrameBuffer::kFirstRecordedFrame)
        m_world->showRecordedFrames();
    m_frameBuffer->copyPlayCursorToRecordCursor();
    updateFrameIndices();
    m_prepared = false;
    m_renderer->requestRedraw();
}

void RuntimeEngine::beginPoseToolRun()
{
    if (EvolveEngineFlags::running)
        throw QXException(kPoseToolRunRefused);
    stop();
    ensureRenderer();
    CriticalSection::Scope engine(getEngineLock());
    RendererLock lock(*m_renderer);
    m_world->setSimulationState(World::PHYSICAL);
    // A run's frames stay to be gone to while posing.
    if (m_frameBuffer->getNumFrames() > FrameBuffer::kFirstRecordedFrame)
        m_world->showRecordedFrames();
    m_frameBuffer->copyPlayCursorToRecordCursor();
    updateFrameIndices();
    // The physics and the characters start from the frame on screen.
    m_world->stopRun();
    m_tickCount = 0;
    m_prepared = false;
    m_running = true;
    m_renderer->requestRedraw();
}

void RuntimeEngine::clearRecording()
{
    // Back to frame 0 alone, as a simulation started from the modes cuts
    // it: a frame 1 kept from the last run would be where the rewound
    // bodies start, one capture into that run, and simulating again would
    // not repeat it.
    {
        CriticalSection::Scope scene(getGlobalSceneLock());
        m_frameBuffer->getRecordIterator().goToStart();
        m_frameBuffer->truncateToCursor();
    }
    resetRangesOutOfUse();
    rewindToStart(true);
    m_renderer->requestRedraw();
}

void RuntimeEngine::resetRangesOutOfUse()
{
    QXData::EngineData& settings = m_world->getScene().getEngine();
    if (!settings.m_playbackRangeSet) {
        settings.m_playbackRange = {0, 0};
        m_frameBuffer->setPlaybackRange(FrameBuffer::kFirstRecordedFrame, FrameBuffer::kFirstRecordedFrame);
        updateFrameIndices();
    }
    if (!settings.m_saveRangeSet)
        settings.m_saveRange = {0, 0};
}

// --- Events ------------------------------------------------------------------

void RuntimeEngine::addFrameBufferListener(FrameBufferEventListener* listener)
{
    m_frameBufferEvent.addListener(listener);
}

void RuntimeEngine::removeFrameBufferListener(FrameBufferEventListener* listener)
{
    m_frameBufferEvent.removeListener(listener);
}

void RuntimeEngine::addRuntimeEngineListener(RuntimeEngineEventListener* listener)
{
    m_perTickEvent.addListener(listener);
}

void RuntimeEngine::removeRuntimeEngineListener(RuntimeEngineEventListener* listener)
{
    m_perTickEvent.removeListener(listener);
}

void RuntimeEngine::addStartSimulationListener(StartSimulationEventListener* listener)
{
    m_startSimulationEvent.addListener(listener);
}

void RuntimeEngine::removeStartSimulationListener(StartSimulationEventListener* listener)
{
    m_startSimulationEvent.removeListener(listener);
}

void RuntimeEngine::addStopListener(RuntimeEngineStopEventListener* listener)
{
    m_stopEvent.addListener(listener);
}

void RuntimeEngine::removeStopListener(RuntimeEngineStopEventListener* listener)
{
    m_stopEvent.removeListener(listener);
}

void RuntimeEngine::addRuntimeTickListener(RuntimeEngineEventListener& listener)
{
    m_perTickEvent.addListener(&listener);
}

void RuntimeEngine::removeRuntimeTickListener(RuntimeEngineEventListener& listener)
{
    m_perTickEvent.removeListener(&listener);
}

void RuntimeEngine::selectionChanged(SelectionEventSource* selection)
{
    if (selection) {
        if (BaseEventDispatcher* changes = selection->getRefreshTarget())
            changes->addBaseListener(this);
    }
    requestStrobe();
}

void RuntimeEngine::onEvent(int)
{
    requestStrobe();
}
