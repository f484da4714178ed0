#pragma once

#include "base/core/commands/BaseEventListener.h"
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/RankedMutex.h"
#include "base/core/commands/EventDispatcher.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/threads/RateSynchronizer.h"
#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/threads/Thread.h"
#include "base/core/threads/Timer.h"
#include "base/expr/values/PropertySource.h"
#include "base/math/Range.h"
#include "base/math/Vector3.h"
#include "events/RuntimeEngineRanges.h"
#include "events/SimulationSuspender.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "runtime/BoolTicker.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/ImageExporter.h"
#include "runtime/RuntimeEngineStopEventListener.h"
#include "runtime/SelectionListener.h"
#include "runtime/StartSimulationEventListener.h"
#include "runtime/SynchronizedEventDispatcher.h"
#include "runtime/ThreadRunner.h"
#include "runtime/VoidTicker.h"
#include "scene/nodes/bodies/RuntimeTickListeners.h"
#include "scene/nodes/renderer/StrobeSettings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace AdvXMLParser {
class Element;
}
namespace QXData {
class EngineData;
}
class FrameBuffer;
class ReflectionRegistry;
class Renderer;
class SymbolResolver;
class ToolEngineClient;
class ToolEngineInterface;
class World;
class WindowImageExportClient;

// The clock of the program: owns the live World and moves it through time,
// in real time on a timer or as fast as it can in a blocking loop, records
// the simulated frames in the World's frame buffer, moves the visible frame
// on and asks the renderer to draw. One per process.
//
// Locks, in the program's one order (base/core/threads/LockRank.h): the
// timer's lock, the playback lock (held for the whole of a timer tick), the
// engine lock (getEngineLock), the renderer lock, the global scene lock, the
// frame-index lock. Every physics tick holds the engine lock. A stop asked
// for while the engine lock is held (a script or a listener inside a physics
// tick, a strobe pass) marks the run stopped at once and is finished once
// that thread has let go of the engine lock: stopping waits for the timer's
// tick and the playback lock, which come first. Callers of stop hold no
// renderer lock.
class RuntimeEngine : public SelectionListener,
                      public BaseEventListener,
                      public SimulationSuspender::Engine,
                      public RuntimeTickListeners,
                      public RuntimeEngineRanges,
                      public PropertySource {
public:
    // Real-time runs tick at most this often per second.
    static constexpr int kMaxTimerRate = 120;
    // The rate of a run whose scene gives none.
    static constexpr int kDefaultTimerRate = 30;
    // Blocking runs whose timer period would be this short or shorter run
    // their ticks back to back instead.
    static constexpr unsigned kMaxBackToBackPeriodMs = 9;
    // A blocking timer run's caller checks this often whether it ended.
    static constexpr unsigned kBlockingWaitMs = 10;
    // A blocking playback's caller checks this often whether it ended.
    static constexpr unsigned kPlaybackWaitMs = 50;
    // Two pose-buffer rates closer than this are the same rate.
    static constexpr float kRateTolerance = 1e-5f;
    // Thread priority settings: the timer's below normal, the strobe
    // thread's lowest.
    static constexpr int kTimerPriority = 4;
    static constexpr int kStrobePriority = 2;
    // The console lines of the failures the engine reports.
    static constexpr const char* kSimulationErrorLine = "Error during simulation";
    static constexpr const char* kGraphicsErrorLine = "ERROR creating graphics: ";
    static constexpr const char* kPoseToolRunRefused = "A pose-tool run cannot start while an evolution run is in progress.";
    // The published type number of the image exporter's view, and the
    // engine's own property-source number.
    static constexpr int kImageExporterTypeNumber = 33;
    static constexpr int kRuntimeEngineSourceNumber = 336;
    static constexpr const char* kStrobeErrorLine = "Error while Strobing";
    static constexpr const char* kNegativeTimeZoomRefused = "The time-zoom factor must not be negative.";
    // A refused count of steps to run: the count, ", " and why follow.
    static constexpr const char* kStepsToRunRefused = "The steps to run cannot be ";
    static constexpr const char* kNotAWholeTickCount = "not a whole number";

    // The published 0-based frame indices (frame number - 1).
    struct FrameIndices {
        int currentFrameIndex = 0;
        int lastFrameIndex = 0;
        int playbackStartIndex = 0;
        int playbackEndIndex = 0;
    };

    // A Thread that is never started; it only owns the strobe events.
    class NullThread : public Thread {
    protected:
        void run() override {}
    };

    class SimulationSuspender;
    class StrobeExclusion;
    class CaptureTicker;
    class SimulationAndRendererTicker;
    class SimulationTicker;
    class AdvanceVisibleFrameTicker;
    class PlaybackTicker;
    class TickFrameBufferForPlaybackTicker;

    // The routine the first set-up of the process runs: each library's
    // registration in the README's order. The program installs it before
    // it makes the engine; tests install their own.
    using RegistrationRoutine = std::function<void()>;
    static void setRegistrationRoutine(RegistrationRoutine routine);
    // Whether the routine has run in this process.
    static bool isRegistered();
    // Publishes the engine's five script names in the registry, then the
    // physics adapter's; a second call raises DuplicateNameException.
    static void registerScriptNames(ReflectionRegistry& registry);

    // Sets the engine up: the one-time registration, the tickers, the strobe
    // thread with its events, a new World with its symbol resolver, the tool
    // engine (when one is registered). The engine becomes the instance.
    RuntimeEngine();
    // Stops the strobe thread and any run, leaves the renderer's input,
    // destroys the tool engine and the World and clears the instance.
    ~RuntimeEngine() override;
    RuntimeEngine(const RuntimeEngine&) = delete;
    RuntimeEngine& operator=(const RuntimeEngine&) = delete;

    // The engine, or null before set-up and after tear-down.
    static RuntimeEngine* getInstance();

    // Whether the main frame exists; a multi-threaded renderer is forced to
    // draw once it does.
    static void setMainFrameCreated(bool created);
    static bool isMainFrameCreated();

    // Runs.
    // Real-time simulation: prepared first unless a run stands ready; a
    // blocking run returns when it ends.
    void runSimulation(bool blocking);
    // A blocking run of n ticks; n < 1 starts a non-blocking run without a
    // tick limit.
    void runTicks(int n);
    // Stops a timer-driven run and any strobe pass; the stop event fires
    // only when a run was active. Any thread; under the engine lock the run
    // ends at once and the rest (the timer stopped, the stop event) follows
    // when the lock is let go.
    void stop() override;
    // One physics tick under the engine lock: the World's tick, the frames
    // then due, the per-tick event. False (and the run stopped) once
    // numTicksToRun ticks have run.
    bool tickPhysics();
    // One timer tick of a real-time run (also the back-to-back loop).
    void tickPhysicsAndUpdateRenderer();
    // The display work of a timer tick: the visible frame moved on, the
    // indices published, frames exported, a redraw asked for.
    void updateAfterTick();
    // Records the next frame; the capture synchronizer's target.
    void tickFrameBufferDuringSimulation();

    // Playback of the recorded frames.
    // Stops, then plays the playback range on the timer at the timer rate,
    // one frame step per time-zoom factor / pose-buffer rate seconds; a
    // blocking playback returns when it ends.
    void startPlayback(bool forward, bool blocking);
    // One playback timer tick; false (and a full stop) once a step reached
    // the end of the range without looping.
    bool tickReplay();
    // Applies the visible frame to the World, then steps within the
    // playback range; false at its end without looping.
    bool tickFrameBufferDuringPlayback();
    // The jumps stop first; the first three also refresh the active tool.
    void goToFirstFrame();
    void goToLastFrame();
    void goToFrame(int frameNumber);
    void goToPlaybackStart();
    void goToPlaybackEnd();

    // Ranges are 0-based frame indices (frame number - 1) in the scene's
    // engine settings; the frame buffer plays frame numbers.
    void setPlaybackRange(QX::Range<int> range);
    void setPlaybackStartFrame(int frame) override;
    void setPlaybackEndFrame(int frame) override;
    int getPlaybackStartFrame() const override;
    int getPlaybackEndFrame() const override;
    // Kept in the scene's engine settings for the save commands only.
    void setSaveStartFrame(int frame) override;
    void setSaveEndFrame(int frame) override;
    void setSaveRange(QX::Range<int> range);
    std::pair<int, int> getSaveRange() const override;
    void setUsePlaybackRange(bool use);
    bool usesPlaybackRange() const;
    void setUseSaveRange(bool use);
    bool usesSaveRange() const;
    void enablePlaybackLooping(bool on);
    bool getPlaybackLoopingEnabled() const;
    // Exactly 0 becomes 1; a negative factor is refused with QXException
    // and the previous factor kept. A running playback keeps its rates.
    void setTimeZoomFactor(float factor);
    float getTimeZoomFactor() const { return m_timeZoomFactor; }
    // Limited to the simulation frame rate; a changed rate rescales the
    // scene's frame-based event values. A rate that is no number throws
    // QXException and changes nothing.
    void setPosBufferFrameRate(float rate);
    float getPosBufferFrameRate() const;
    // 1 / the physics time step.
    float getSimulationFrameRate() const;
    // A rate outside the engine settings' bounds (EngineData::rateProblem)
    // throws QXException naming the bound and changes nothing.
    void setSimulationFrameRate(float rate);

    // Settings.
    // From the scene document's root element after the World was set up
    // from the document: the physics adapter's and the engine's "Engine",
    // the scene's engine settings, then the older "RuntimeParams" layout
    // (timer rate, pose-buffer rate where the settings have none, the
    // "Playback" range and looping, the image export).
    void loadFromXML(const AdvXMLParser::Element& root);
    // The pose-buffer rate, the simulation rate (when the settings held
    // one) and the playback range of the settings.
    void applyEngineData(const QXData::EngineData& settings);
    // The older "Playback" element's range when it has none.
    static constexpr int kOlderPlaybackStart = 1;
    static constexpr int kOlderPlaybackEnd = 2147483647;

    // PropertySource: type 33 views the engine as its image exporter.
    PropertyIterator getAsType(int typeNumber) override;
    // The child "ExportImages" is the image exporter and "DebugDraw" the
    // physics adapter's debug-draw switches, as the property editor shows
    // them under the engine's own rows.
    PropertyIterator getChildIterator(int token) override;
    int getPropertySourceNumber(int number) override;

    // Preparation and run states.
    // rewindToStart, the rates, the exporter's counter, gravity and the
    // tick count from the scene's engine settings.
    void prepareSimulation(bool withTask);
    // The World built for simulation and back at frame 1.
    void rewindToStart(bool withTask);
    // Stops and returns the World to editing; the next run starts at
    // frame 1.
    void returnToEditing();
    // A run without a timer that the pose tool drives from the visible
    // frame. Refused with QXException, nothing changed, while an evolution
    // run is in progress.
    void beginPoseToolRun();
    // Keeps only frames 0 and 1 and rewinds.
    void clearRecording();
    // After a document load: counters, flags, indices and strobe settings
    // back to their start values; the World back to empty.
    void reset();
    // Takes a renderer when there is none (the null renderer while graphics
    // are disabled or no starter is installed); otherwise drops the World's
    // run-time objects.
    void createRenderer();
    // Stops any run and makes the World's render objects again with the
    // renderer's settings as they are now, the recording and the frame shown
    // kept; takes a renderer when there is none.
    void rebuildRenderObjects();
    // The four rate synchronizers from the timer, simulation, pose-buffer
    // and export rates.
    void configureRates();
    // Rounded to the nearest integer.
    void setTimerRate(float rate);
    int getTimerRate() const { return m_timerRate; }
    // Publishes the visible frame, the number of frames and the playback
    // range as 0-based indices. Any thread holding no global scene or
    // frame-index lock: it reads the frame buffer under the renderer lock.
    void updateFrameIndices();
    FrameIndices getFrameIndices() const;

    // What stopped the last run that a failure of its tick ended, once: the
    // line with its message, however the console line shows it. A run on the
    // timer's thread cannot show it itself, so the window asks; empty when
    // there is nothing new to tell.
    std::string takeRunFailure();

    bool isRunning() const { return m_running; }
    bool isSimulating() const { return m_simulating; }
    bool isPlayingBack() const { return m_playingBack; }
    bool isPlayingForward() const { return m_playingBack && m_playForward; }
    bool isPlayingBackward() const { return m_playingBack && !m_playForward; }
    bool isPrepared() const { return m_prepared; }
    bool isBlocking() const { return m_blocking; }
    int getTickCount() const { return m_tickCount; }
    // The number of the frame captured last.
    int getRecordFrame() const { return m_recordFrame; }
    int getNumTicksToRun() const { return m_numTicksToRun; }
    // Also kept in the scene's engine settings. A count below 0 throws
    // QXException ("The steps to run cannot be -1, below 0: ...") and
    // changes nothing.
    void setNumTicksToRun(int ticks);
    // "numTicksToRun" as scripts and the property editor write it: a number
    // as setNumTicksToRun takes it; a text only when it is a whole number in
    // range, else QXException ("The steps to run cannot be abc, not a whole
    // number") and nothing changes.
    void setNumTicksToRunFrom(const ExprParser::ValuePtr& value);

    // Not owned; the main frame passes itself before a simulation.
    void setImageExportClient(WindowImageExportClient* client);
    void setToolEngineClient(ToolEngineClient* client) { m_toolEngineClient = client; }

    World* getWorld() const { return m_world.get(); }
    FrameBuffer* getFrameBuffer() const { return m_frameBuffer; }
    Renderer* getRenderer() const { return m_renderer; }
    ToolEngineInterface* getToolEngine() const { return m_toolEngine.get(); }
    ImageExporter& getImageExporter() { return m_imageExporter; }
    SymbolResolver* getSymbolResolver() const { return m_symbolResolver.get(); }
    MainPhysicsAdapter& getPhysicsAdapter() { return m_physicsAdapter; }

    // The four events.
    void addFrameBufferListener(FrameBufferEventListener* listener);
    void removeFrameBufferListener(FrameBufferEventListener* listener);
    void addRuntimeEngineListener(RuntimeEngineEventListener* listener);
    void removeRuntimeEngineListener(RuntimeEngineEventListener* listener);
    void addStartSimulationListener(StartSimulationEventListener* listener);
    void removeStartSimulationListener(StartSimulationEventListener* listener);
    void addStopListener(RuntimeEngineStopEventListener* listener);
    void removeStopListener(RuntimeEngineStopEventListener* listener);
    // The stop event's dispatcher, for callers that register base listeners.
    BaseEventDispatcher& getStopDispatcher() { return m_stopEvent; }

    // Look-ahead simulation (strobe).
    // Any thread: refused while running, suspended or while a cancel waits;
    // wakes the strobe thread unless the strobe range is 0.
    void requestStrobe() override;
    // requestStrobe unless a pass is running.
    void requestStrobeIfIdle();
    // Ends a strobe pass in progress: from another thread it waits until
    // the pass has ended, refusing new requests while it waits.
    void cancelStrobe();
    // Stores the settings and hands them to the renderer; a larger range
    // asks for a pass.
    void setStrobeSettings(StrobeSettings settings);
    // Under the engine lock: the visible frame + interval * ceil(range /
    // interval) + 1.
    std::uint32_t getStrobeTargetFrame() const;
    // The strobe thread: started at set-up and after a document load,
    // stopped before one and at tear-down.
    void startStrobeThread();
    void stopStrobeThread();
    // One look-ahead pass on the strobe thread.
    void strobe();
    // The start of a pass: the World rebuilt and rewound to frame 1. False,
    // with nothing done, while a run holds the World.
    bool beginStrobe();
    bool isStrobeRequested() const { return m_strobeRequested; }
    bool isStrobePassRunning() const { return m_strobePassRunning; }
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended) override { m_suspended = suspended; }
    StrobeSettings getStrobeSettings() const;
    bool isStrobeThreadRunning() { return m_strobeThread.isRunning(); }

    // SelectionListener: subscribes to the selection's change dispatcher
    // (once) and asks for a strobe.
    void selectionChanged(SelectionEventSource* selection) override;
    // BaseEventListener: every change asks for a strobe.
    void onEvent(int code) override;

    // RuntimeTickListeners: the per-tick event's list.
    void addRuntimeTickListener(RuntimeEngineEventListener& listener) override;
    void removeRuntimeTickListener(RuntimeEngineEventListener& listener) override;

private:
    void runRegistrationOnce();
    void strobeThreadMain();
    // Whether the pass must start again from frame 1.
    bool runStrobePass();
    void reportStrobeError(const char* message);
    // Moves the visible iterator under the renderer lock and shows the frame.
    void jump(const std::function<void(FrameBufferIterator&)>& move, bool refreshTool);
    // Returns once no timer tick is in progress. Holding no lock.
    void waitForTimerTick();
    // createRenderer unless a renderer exists.
    void ensureRenderer();
    // The playback and save ranges not in use back to {0, 0}, once the
    // recording they framed is gone.
    void resetRangesOutOfUse();
    int usableTimerRate() const;
    // The timer stopped and the stop event fired for a run that stop ended
    // under the engine lock; holding no engine lock.
    void finishPendingStop();
    // The second half of a stop, once running was cleared: the timer
    // stopped, the active tool refreshed and the stop event fired.
    void takeRunDown();
    // Runs one step of a timer tick; false, with the failure reported, when
    // it throws. A failed display work (a picture the exporter cannot write)
    // names its file and problem also in the interactive program, where the
    // line is all the person gets to see of it.
    enum class FailureDetail { kHiddenWhenInteractive, kAlwaysShown };
    bool runReportingFailure(const std::function<void()>& step, FailureDetail detail);
    // The run's failure line, with the message unless the detail hides it
    // in the interactive program.
    void reportSimulationError(const char* message, FailureDetail detail);
    // A file the run could not write: the line with the writer's words, and
    // the failure told as the one report words it.
    void reportWriteFailure(const std::string& message, const std::string& writeFailure);
    // Sets the tick listeners' list and the suspension scopes' engine to
    // this engine, or clears them.
    void installInterfaces(bool install);

    // Published indices, guarded by the frame-index lock.
    FrameIndices m_indices;
    mutable CriticalSection m_frameIndexLock{LockRank::kFrameIndex, "frame-index lock"};
    // Guarded by its own leaf lock so any thread may read it.
    StrobeSettings m_strobeSettings;
    mutable RankedMutex m_strobeSettingsLock{LockRank::kLeaf, "strobe-settings lock"};
    // Guarded by its own leaf lock: written on the timer's thread, taken on
    // the window's.
    std::string m_runFailure;
    RankedMutex m_runFailureLock{LockRank::kLeaf, "run-failure lock"};
    Renderer* m_renderer = nullptr;
    std::unique_ptr<ToolEngineInterface> m_toolEngine;
    ToolEngineClient* m_toolEngineClient = nullptr;
    SynchronizedEventDispatcher<FrameBufferEventListener, &FrameBufferEventListener::onFrameBufferChanged>
        m_frameBufferEvent;
    SynchronizedEventDispatcher<RuntimeEngineEventListener, &RuntimeEngineEventListener::onRuntimeTick> m_perTickEvent;
    SynchronizedEventDispatcher<StartSimulationEventListener, &StartSimulationEventListener::onStartSimulation>
        m_startSimulationEvent;
    SynchronizedEventDispatcher<RuntimeEngineStopEventListener, &RuntimeEngineStopEventListener::onRuntimeEngineStop>
        m_stopEvent;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SymbolResolver> m_symbolResolver;
    MainPhysicsAdapter m_physicsAdapter;
    FrameBuffer* m_frameBuffer = nullptr;
    std::atomic<int> m_tickCount{0};
    Timer m_timer;
    ThreadRunner<RuntimeEngine> m_strobeThread;
    int m_startEventIndex = -1;
    int m_idleEventIndex = -1;
    std::atomic<bool> m_strobeRequested{false};
    // Cancels made from threads other than the strobe thread, counted.
    std::atomic<unsigned> m_strobeCancelsMade{0};
    std::atomic<bool> m_restartStrobe{false};
    // Cancellers waiting for a pass to end; requests are refused meanwhile.
    std::atomic<int> m_strobeCancelsWaiting{0};
    // Open strobe exclusions: no request is taken and no pass begins or
    // ticks; one refused meanwhile is asked for when the last one ends.
    std::atomic<int> m_strobeExclusions{0};
    std::atomic<bool> m_strobeAskedDuringExclusion{false};
    std::atomic<bool> m_strobePassRunning{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<int> m_recordFrame{0};
    std::atomic<std::uint32_t> m_strobeTargetFrame{0};
    NullThread m_eventHolder;
    CriticalSection m_playbackLock{LockRank::kPlayback, "playback lock"};
    std::atomic<int> m_numTicksToRun{0};
    std::atomic<bool> m_blocking{false};
    ImageExporter m_imageExporter;
    RateSynchronizer m_imageExportSynchronizer;
    RateSynchronizer m_simulationSynchronizer;
    RateSynchronizer m_captureSynchronizer;
    RateSynchronizer m_visibleFrameSynchronizer;
    std::unique_ptr<CaptureTicker> m_captureTicker;
    std::unique_ptr<SimulationAndRendererTicker> m_simulationAndRendererTicker;
    std::unique_ptr<SimulationTicker> m_simulationTicker;
    std::unique_ptr<AdvanceVisibleFrameTicker> m_advanceVisibleFrameTicker;
    std::unique_ptr<PlaybackTicker> m_playbackTicker;
    std::unique_ptr<TickFrameBufferForPlaybackTicker> m_tickFrameBufferForPlaybackTicker;
    std::atomic<float> m_timeZoomFactor{1.0f};
    // The older "Engine" element's gravity.
    QX::Vector3 m_gravity;
    std::atomic<int> m_timerRate{0};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_simulating{false};
    std::atomic<bool> m_playingBack{false};
    std::atomic<bool> m_prepared{false};
    std::atomic<bool> m_singleThreadedRenderer{true};
    std::atomic<bool> m_playForward{true};
    // A run that stop ended under the engine lock, still to be taken down.
    std::atomic<bool> m_stopPending{false};
};

// Keeps look-ahead simulation and playback from running while an edit is in
// progress. It shares the process-wide nesting with the events' scopes: the
// outermost one marks the engine suspended and stops it, and when it ends it
// clears the mark and, when it was made with requestStrobe, asks for a
// look-ahead pass. With a null engine it does nothing. User-interface thread.
class RuntimeEngine::SimulationSuspender : public ::SimulationSuspender {
public:
    SimulationSuspender(RuntimeEngine* engine, bool requestStrobe) : ::SimulationSuspender(engine, requestStrobe) {}
};

// Keeps the look-ahead pass away from a scene edit without stopping a
// running simulation: it ends a pass in progress, refuses new ones while it
// lives, and asks again for a pass it ended or refused. With a null engine
// it does nothing. Not on the strobe thread.
class RuntimeEngine::StrobeExclusion {
public:
    explicit StrobeExclusion(RuntimeEngine* engine);
    ~StrobeExclusion();
    StrobeExclusion(const StrobeExclusion&) = delete;
    StrobeExclusion& operator=(const StrobeExclusion&) = delete;

private:
    RuntimeEngine* m_engine;
};

class RuntimeEngine::CaptureTicker
    : public VoidTicker<RuntimeEngine, &RuntimeEngine::tickFrameBufferDuringSimulation> {
public:
    using VoidTicker::VoidTicker;
};

class RuntimeEngine::SimulationAndRendererTicker
    : public VoidTicker<RuntimeEngine, &RuntimeEngine::tickPhysicsAndUpdateRenderer> {
public:
    using VoidTicker::VoidTicker;
};

class RuntimeEngine::SimulationTicker : public BoolTicker<RuntimeEngine, &RuntimeEngine::tickPhysics> {
public:
    using BoolTicker::BoolTicker;
};

class RuntimeEngine::AdvanceVisibleFrameTicker
    : public BoolTicker<FrameBufferIterator, &FrameBufferIterator::goOneStepForwardUnbounded> {
public:
    using BoolTicker::BoolTicker;
};

class RuntimeEngine::PlaybackTicker : public BoolTicker<RuntimeEngine, &RuntimeEngine::tickReplay> {
public:
    using BoolTicker::BoolTicker;
};

class RuntimeEngine::TickFrameBufferForPlaybackTicker
    : public BoolTicker<RuntimeEngine, &RuntimeEngine::tickFrameBufferDuringPlayback> {
public:
    using BoolTicker::BoolTicker;
};
