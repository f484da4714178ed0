#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/persist/FileProject.h"
#include "base/core/threads/EngineLock.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionEntry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "evolution/EvolutionRegistration.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/FrameBufferEventListener.h"
#include "runtime/GlobalSceneLock.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/Patience.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The threads of the runtime at once: the user-interface thread drives the
// engine facade through simulation, playback, steps, jumps, the strobe,
// edits of expression entries and event ranges, undo and redo, saving and a
// short evolution, while other threads use what may be called from any
// thread (stop, strobe requests, the published indices), draw as the
// renderer's scene pass does, and compile and run scripts of their own. It
// passes when every round ends (a watchdog fails it rather than letting it
// hang), nothing the threads check goes wrong, and, in the sanitizer
// builds, neither ThreadSanitizer nor the lock-order check reports.

namespace {

using namespace std::chrono_literals;

// Rounds of the whole sequence; each takes well under a second in the
// plain build.
constexpr int kStressRounds = 10;
// Far beyond what a round takes even under ThreadSanitizer; a stress run
// that passes it is stuck.
constexpr auto kStressWatchdogLimit = 600s;
// Each wait for the engine's threads gives up after this long.
constexpr auto kStressWaitLimit = Patience::kLimit;
// How often the helper threads act.
constexpr auto kStressBeat = 2ms;
// The script the compiling thread runs, and what it gives.
constexpr const char* kStressScript = "Int s = 0; Int i = 0; while (i < 5) { i += 1; s += i; } s";
constexpr int kStressScriptResult = 15;
// The look-ahead of the strobe passes, in frames.
constexpr int kStressStrobeRange = 12;
// Physics ticks of an evolution's first task before it is stopped.
constexpr int kStressEvolutionTicks = 10;

// Fails the run, naming the step it was stuck in, when it does not end in
// time.
class StressWatchdog {
public:
    StressWatchdog()
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> guard(m_lock);
            if (!m_ended.wait_for(guard, kStressWatchdogLimit, [this] { return m_done; })) {
                std::fprintf(stderr, "The stress run is stuck in: %s\n", m_step.load());
                std::fflush(stderr);
                ::testsupport::endChildProcess(EXIT_FAILURE);
            }
        });
    }
    ~StressWatchdog()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    StressWatchdog(const StressWatchdog&) = delete;
    StressWatchdog& operator=(const StressWatchdog&) = delete;

    void step(const char* name) { m_step = name; }
    const char* currentStep() const { return m_step.load(); }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic<const char*> m_step{"starting"};
    std::thread m_thread;
};

// Counts physics ticks and frame-buffer events, wherever they fire, and
// lets the driving thread wait for more of them.
class StressEngineWatch : public RuntimeEngineEventListener, public FrameBufferEventListener {
public:
    void onRuntimeTick() override { note(m_ticks); }
    void onFrameBufferChanged() override { note(m_frames); }

    // Waits until `count` more ticks (or frame-buffer events) came than
    // when it began; false when the time ran out.
    bool waitForTicks(int count) { return waitFor(m_ticks, count); }
    bool waitForFrames(int count) { return waitFor(m_frames, count); }

private:
    void note(int& counter)
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++counter;
        }
        m_changed.notify_all();
    }
    bool waitFor(int& counter, int count)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const int target = counter + count;
        return m_changed.wait_for(guard, kStressWaitLimit, [&] { return counter >= target; });
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_ticks = 0;
    int m_frames = 0;
};

// Threads that act on the engine every beat until they are told to end.
class StressHelpers {
public:
    void start(const std::function<void()>& action)
    {
        m_threads.emplace_back([this, action] {
            std::unique_lock<std::mutex> guard(m_lock);
            while (!m_ended.wait_for(guard, kStressBeat, [this] { return m_done; })) {
                guard.unlock();
                action();
                guard.lock();
            }
        });
    }
    void end()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_done = true;
        }
        m_ended.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }
    ~StressHelpers() { end(); }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    std::vector<std::thread> m_threads;
};

// The evolution fixture project (a character lying on its back, a judge
// script, an evolution of eight individuals) copied into a temporary folder
// and opened by the engine facade on the null renderer.
class StressProject {
public:
    StressProject()
    {
        static std::once_flag registration;
        std::call_once(registration, [] {
            RuntimeEngine::setRegistrationRoutine([] {
                registerLibrariesUpToRuntime();
                registerEvolutionClasses();
            });
        });
        GraphicsSwitch::setGraphicsDisabled(true);
        const std::filesystem::path fixture = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "project";
        for (const auto& entry : std::filesystem::directory_iterator(fixture))
            std::filesystem::copy(entry.path(), dir / entry.path().filename().string());
        std::filesystem::create_directories(dir.path() / "Individuals");
        project = std::make_unique<FileProject>();
        project->load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
    }
    ~StressProject()
    {
        if (QXData::EvolveEngineData* data = evolution())
            data->getEvolveEngine()->waitForEnd();
        engine.reset();
    }
    StressProject(const StressProject&) = delete;
    StressProject& operator=(const StressProject&) = delete;

    RuntimeEngine& runtime() { return *engine->getRuntimeEngine(); }
    OrvSMode& mode() { return *engine->getCurrentMode(); }
    QXData::EvolveEngineData* evolution()
    {
        return dynamic_cast<QXData::EvolveEngineData*>(runtime().getWorld()->getEvolveEngine());
    }
    QXData::CharacterData* character()
    {
        const auto& characters = runtime().getWorld()->getScene().getCharacters();
        return characters.empty() ? nullptr : characters.begin()->second.get();
    }

    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<OrvSEngine> engine;
};

// Runs a script of its own on a thread of its own; counts wrong results.
void runStressScript(std::atomic<int>& wrongScripts)
{
    try {
        const ExprParser::ValuePtr result = ExprParser::evaluateText(kStressScript, nullptr, true);
        if (result.getType()->getInt(result) != kStressScriptResult)
            ++wrongScripts;
    } catch (const std::exception&) {
        ++wrongScripts;
    }
}

} // namespace

TEST(RuntimeStressTest, TheFacadeAndTheEnginesThreadsRunTogetherWithoutDeadlockOrRace)
{
    StressWatchdog watchdog;
    StressProject project;
    RuntimeEngine& runtime = project.runtime();
    StressEngineWatch watch;
    runtime.addRuntimeEngineListener(&watch);
    runtime.addFrameBufferListener(&watch);
    QXData::CharacterData* character = project.character();
    ASSERT_NE(nullptr, character);
    ASSERT_NE(nullptr, runtime.getRenderer());
    ASSERT_TRUE(project.engine->isEvolutionAvailable());

    // An entry the run evaluates on every tick, edited in each round.
    ExpressionEntry* entry = nullptr;
    {
        RuntimeEngine::SimulationSuspender suspension(&runtime, false);
        RendererLock lock(*runtime.getRenderer());
        auto made = std::make_unique<ExpressionEntry>();
        made->setTarget("Pelvis.mass");
        made->setExpression("1");
        entry = &character->getExpressionManager().insert(std::move(made));
    }

    std::atomic<int> wrongScripts{0};
    std::atomic<int> wrongIndices{0};
    std::atomic<int> wrongVisibleFrames{0};
    // Where the published indices were first seen wrong, for the report.
    std::atomic<const char*> firstWrongIndicesStep{nullptr};
    StressHelpers helpers;
    // Any thread: the published indices, refreshed and read.
    helpers.start([&] {
        runtime.updateFrameIndices();
        const RuntimeEngine::FrameIndices indices = runtime.getFrameIndices();
        if (indices.currentFrameIndex < 0 || indices.lastFrameIndex < 0) {
            const char* none = nullptr;
            firstWrongIndicesStep.compare_exchange_strong(none, watchdog.currentStep());
            ++wrongIndices;
        }
    });
    // Any thread: strobe requests, refused while the engine runs or is
    // suspended.
    helpers.start([&] { runtime.requestStrobe(); });
    // The renderer's scene pass: the visible frame read under the renderer
    // and global scene locks.
    helpers.start([&] {
        RendererLock lock(*runtime.getRenderer());
        CriticalSection::Scope scene(getGlobalSceneLock());
        if (runtime.getFrameBuffer()->getVisibleIterator().getFrameNumber() < 0)
            ++wrongVisibleFrames;
    });
    // Scripts compiled and run while the engine's threads run theirs.
    helpers.start([&] { runStressScript(wrongScripts); });

    for (int round = 0; round < kStressRounds; ++round) {
        SCOPED_TRACE(round);
        watchdog.step("simulate on the timer");
        project.mode().simulate(0);
        EXPECT_TRUE(watch.waitForTicks(5));
        watchdog.step("stop from another thread");
        std::thread([&] { runtime.stop(); }).join();
        watchdog.step("stop");
        project.mode().stop();

        watchdog.step("simulate a blocking run");
        project.mode().simulate(10);
        project.mode().stop();

        watchdog.step("play");
        project.mode().playForward();
        watch.waitForFrames(2);
        project.mode().stop();

        watchdog.step("step");
        project.mode().stepSimulation();
        project.mode().stop();

        watchdog.step("go to frames");
        project.mode().goToFrame(1);
        project.mode().goToLastFrame();
        project.mode().goToFirstFrame();

        watchdog.step("strobe switched");
        project.mode().setStrobeEnabled(true);
        project.mode().setStrobeInterval(2 + round);
        project.mode().setStrobeEnabled(false);

        // A look-ahead pass, restarted by an edit and by the helpers'
        // requests, and an evolution started while it runs: the run's start
        // rebuilds what the pass's scripts read.
        watchdog.step("strobe pass");
        project.mode().setStrobeRange(kStressStrobeRange);
        project.mode().setStrobeEnabled(true);
        runtime.requestStrobe();
        EXPECT_TRUE(watch.waitForTicks(kStressStrobeRange / 2));
        watchdog.step("edit an expression entry");
        {
            RuntimeEngine::SimulationSuspender suspension(&runtime, true);
            RendererLock lock(*runtime.getRenderer());
            entry->setExpression(std::to_string(1 + round) + " + 0.5");
        }
        EXPECT_TRUE(watch.waitForTicks(kStressStrobeRange / 2));
        watchdog.step("evolution started beside a strobe pass");
        testing::internal::CaptureStdout();
        project.engine->startEvolution();
        EXPECT_TRUE(watch.waitForTicks(kStressEvolutionTicks));
        watchdog.step("evolution stopped");
        project.engine->stopEvolution();
        project.evolution()->getEvolveEngine()->waitForEnd();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(EvolveEngineFlags::running);

        // The event and undo operations change the scene a pass reads, while
        // the helpers keep asking for passes: each ends the pass in progress
        // and keeps new ones out until it is done.
        watchdog.step("event ranges");
        QXData::TriggeredEventData* event =
            project.engine->createEvent(QXData::TriggeredEventInterface::FORCE, 2, 8, 0, character);
        if (event)
            project.engine->setEventFrameRange(event, 3 + round, 12 + round, 0);
        project.engine->setPlaybackStartFrame(1);
        project.engine->setPlaybackEndFrame(5 + round);
        watchdog.step("undo and redo");
        project.engine->undo();
        project.engine->redo();
        project.engine->undo();
        project.mode().setStrobeRange(0);

        watchdog.step("save");
        // The project as a whole: its scene and the files beside it.
        project.engine->saveFile((project.dir / "project.qxp").string());
    }
    watchdog.step("ending");
    helpers.end();
    runtime.removeRuntimeEngineListener(&watch);
    runtime.removeFrameBufferListener(&watch);
    EXPECT_EQ(0, wrongScripts.load());
    const char* wrongIndicesStep = firstWrongIndicesStep.load();
    EXPECT_EQ(0, wrongIndices.load()) << "first seen in: " << (wrongIndicesStep ? wrongIndicesStep : "");
    EXPECT_EQ(0, wrongVisibleFrames.load());
    EXPECT_FALSE(runtime.isRunning());
}
