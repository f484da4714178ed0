#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/persist/FileProject.h"
#include "base/core/threads/Thread.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/PhysicalEvaluator.h"
#include "evolution/Population.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "runtime/EvolutionEventListener.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/StrobeSettings.h"
#include "tests/support/Patience.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace {

using evolutiontest::CountingListener;
using QXData::EvolveEngineData;

constexpr int kGenerations = 3;
constexpr int kSeed = 7;
// Far more than a run of the fixture takes; a wait that reaches it fails.
constexpr std::chrono::seconds kWaitLimit = Patience::kLimit;
// The printout writes a fitness with the stream's six significant digits.
constexpr double kPrintedPrecision = 1e-5;
// Frames a look-ahead pass reaches beyond the visible one.
constexpr std::uint32_t kHeldPassRange = 12;

// The fixture project (the 15-body character on its back; a judge script
// that pushes the pelvis up by the evolved speed "Evolution.start" on the
// first tick and, a few ticks later, turns how far it rose into a fitness;
// an evolution of eight individuals) copied into a temporary folder and
// driven through the engine facade.
class EvolutionRun {
public:
    // The edit (when given) changes the copied files before they are read.
    explicit EvolutionRun(const std::function<void(const std::filesystem::path&)>& edit = {})
    {
        for (const auto& entry : std::filesystem::directory_iterator(evolutiontest::fixture("project")))
            std::filesystem::copy(entry.path(), dir / entry.path().filename().string());
        if (edit)
            edit(dir.path());
        std::filesystem::create_directories(output());
        TempDir::writeFile(output() / kUserFile, kUserText);
        project = std::make_unique<FileProject>();
        project->load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        if (auto* control = dynamic_cast<EvolutionRunControl*>(world().getEvolveEngine()))
            control->addEvolutionListener(&listener);
    }
    ~EvolutionRun()
    {
        // The run thread must be over before the engine goes.
        if (EvolveEngineData* data = setup())
            data->getEvolveEngine()->waitForEnd();
        engine.reset();
    }
    EvolutionRun(const EvolutionRun&) = delete;
    EvolutionRun& operator=(const EvolutionRun&) = delete;

    World& world() { return *engine->getRuntimeEngine()->getWorld(); }
    EvolveEngineData* setup() { return dynamic_cast<EvolveEngineData*>(world().getEvolveEngine()); }
    std::filesystem::path output() const { return dir.path() / "Individuals"; }

    // Waits, up to the limit, until the run has told its end the given
    // number of times; false when the limit ran out.
    bool waitForFinishes(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (listener.finished < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Thread::sleep(5);
        }
        return true;
    }

    // Waits, up to the limit, until the runtime has ticked past the count.
    bool waitForTicks(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (engine->getRuntimeEngine()->getTickCount() <= count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Thread::sleep(5);
        }
        return true;
    }

    // Every file of the output folder with its bytes.
    std::map<std::string, std::string> outputFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(output()))
            files[entry.path().filename().string()] = TempDir::readFile(entry.path());
        return files;
    }

    // The fitness stored in a generation's individual file.
    double storedFitness(const std::string& name) const
    {
        EvolvedIndividual individual;
        individual.load((output() / name).string());
        return individual.getFitness();
    }

    // The total of a generation's printout, which judges its best again.
    double printedFitness(const std::string& name) const
    {
        static const std::string kTotal = "Total fitness: ";
        const std::string text = TempDir::readFile(output() / name);
        const std::size_t at = text.rfind(kTotal);
        return at == std::string::npos ? -1.0 : std::stod(text.substr(at + kTotal.size()));
    }

    static constexpr const char* kUserFile = "notes.txt";
    static constexpr const char* kUserText = "the user's own notes";

    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    TempDir dir;
    std::unique_ptr<FileProject> project;
    CountingListener listener;
    std::unique_ptr<OrvSEngine> engine;
};

// Stands in for std::cout's buffer and notes the World's current task when
// a line saying the population rebuilds its individuals is written, just
// before the old ones are freed.
class RebuildTaskProbe : public std::streambuf {
public:
    explicit RebuildTaskProbe(World& world) : m_world(world), m_saved(std::cout.rdbuf(this)) {}
    ~RebuildTaskProbe() override { std::cout.rdbuf(m_saved); }
    RebuildTaskProbe(const RebuildTaskProbe&) = delete;
    RebuildTaskProbe& operator=(const RebuildTaskProbe&) = delete;

    bool seen = false;
    const EvaluationTask* taskAtRebuild = nullptr;

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        std::lock_guard<std::mutex> guard(m_lock);
        if (c != '\n') {
            m_line.push_back(static_cast<char>(c));
            return c;
        }
        if (!seen && m_line.find(Population::kRebuildingLine) != std::string::npos) {
            seen = true;
            taskAtRebuild = m_world.getCurrentTask();
        }
        m_line.clear();
        return c;
    }

private:
    World& m_world;
    std::streambuf* m_saved;
    std::mutex m_lock;
    std::string m_line;
};

// Holds the first tick of a look-ahead pass (on the strobe thread, under
// the engine lock) until an evolution run has begun, then counts the ticks
// that pass still runs.
class HeldStrobeTick : public RuntimeEngineEventListener {
public:
    explicit HeldStrobeTick(RuntimeEngine& engine) : m_engine(engine) {}

    void onRuntimeTick() override
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        if (m_strobeThread == std::thread::id() && m_engine.isStrobePassRunning())
            m_strobeThread = self;
        if (self != m_strobeThread)
            return;
        if (m_held) {
            if (EvolveEngineFlags::running)
                ++ticksAfterRunBegan;
            return;
        }
        m_held = true;
        m_changed.notify_all();
        // The run's thread raises its flag without telling anyone.
        const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
        while (!EvolveEngineFlags::running && std::chrono::steady_clock::now() < deadline)
            m_changed.wait_for(guard, kRunFlagBeat);
    }

    // Waits, up to the limit, until a pass's tick is held.
    bool waitUntilHeld()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, kWaitLimit, [this] { return m_held; });
    }

    int ticksAfterRunBegan = 0;

private:
    static constexpr std::chrono::milliseconds kRunFlagBeat{2};

    RuntimeEngine& m_engine;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::thread::id m_strobeThread;
    bool m_held = false;
};

// Stands in for std::cout's buffer and notes, when the run says it starts,
// whether a look-ahead pass is still in progress.
class RunStartProbe : public std::streambuf {
public:
    explicit RunStartProbe(RuntimeEngine& engine) : m_engine(engine), m_saved(std::cout.rdbuf(this)) {}
    ~RunStartProbe() override { std::cout.rdbuf(m_saved); }
    RunStartProbe(const RunStartProbe&) = delete;
    RunStartProbe& operator=(const RunStartProbe&) = delete;

    bool seen = false;
    bool passRunningAtStart = false;

protected:
    int overflow(int c) override
    {
        if (c == traits_type::eof())
            return traits_type::not_eof(c);
        std::lock_guard<std::mutex> guard(m_lock);
        if (c != '\n') {
            m_line.push_back(static_cast<char>(c));
            return c;
        }
        if (!seen && m_line.find(EvolveEngine::kStartingRunText) != std::string::npos) {
            seen = true;
            passRunningAtStart = m_engine.isStrobePassRunning();
        }
        m_line.clear();
        return c;
    }

private:
    RuntimeEngine& m_engine;
    std::streambuf* m_saved;
    std::mutex m_lock;
    std::string m_line;
};

class EvolutionRunTest : public ::testing::Test {
protected:
    EvolutionRunTest()
    {
        evolutiontest::registerOnce();
        GraphicsSwitch::setGraphicsDisabled(true);
    }
    ~EvolutionRunTest() override { EvolvedIndividual::setBest(nullptr); }
};

TEST_F(EvolutionRunTest, ARunThroughTheFacadeWritesEveryGenerationReproduciblyAndImproves)
{
    std::map<std::string, std::string> firstFiles;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EvolutionRun run;
        ASSERT_TRUE(run.engine->isEvolutionAvailable());
        EvolveEngineData& setup = *run.setup();
        ASSERT_EQ(kGenerations, setup.getParams().getMaxGenerationsPerRun());
        ASSERT_EQ(kSeed, setup.getParams().getRandomNumberSeed());

        testing::internal::CaptureStdout();
        run.engine->startEvolution();
        const bool ended = run.waitForFinishes(1);
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended) << console;

        EXPECT_EQ(kGenerations, setup.getEvolveEngine()->getGenerationCount());
        EXPECT_EQ(1, run.listener.finished);
        const std::map<std::string, std::string> files = run.outputFiles();
        const std::map<std::string, std::string>::const_iterator user = files.find(EvolutionRun::kUserFile);
        ASSERT_NE(files.end(), user);
        EXPECT_EQ(EvolutionRun::kUserText, user->second);
        for (const char* name : {"best_01.qxi", "best_01.csv", "best_02.qxi", "best_02.csv", "best_03.qxi", "best_03.csv"})
            EXPECT_EQ(1u, files.count(name)) << name << "\n" << console;
        EXPECT_EQ(7u, files.size());
        EXPECT_EQ("Individuals/best_03.qxi", setup.getLastBestIndividual());
        EXPECT_EQ(kSeed, setup.getParams().getLastSeed());
        // Lower is fitter in the fixture: how far the pelvis's rise misses
        // the judge's goal.
        EXPECT_LT(run.storedFitness("best_03.qxi"), run.storedFitness("best_01.qxi")) << console;
        // Judged again for the printout, the best scores what it scored in
        // its generation: the fitness follows from the individual alone.
        for (const char* generation : {"best_01", "best_02", "best_03"}) {
            const std::string name = generation;
            EXPECT_NEAR(run.storedFitness(name + ".qxi"), run.printedFitness(name + ".csv"), kPrintedPrecision) << name;
        }

        if (round == 0)
            firstFiles = files;
        else
            EXPECT_EQ(firstFiles, files);
    }
}

// Replaces the first occurrence of a text in a copied file.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string text = TempDir::readFile(file);
    const std::size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << file << ": " << from;
    text.replace(at, from.size(), to);
    TempDir::writeFile(file, text);
}

TEST_F(EvolutionRunTest, AStopDuringAnEvaluationEndsTheRunPromptlyWithOneNotification)
{
    // The judge never declares a fitness and the ticks have no limit, so
    // only the stop can end the first evaluation.
    EvolutionRun run([](const std::filesystem::path& dir) {
        replaceIn(dir / "judge.xml", "TickNumber == 5", "TickNumber == -1");
        replaceIn(dir / "evolution.xml", "maxNumPhysicsTicks=\"60\"", "maxNumPhysicsTicks=\"0\"");
    });
    ASSERT_TRUE(run.engine->isEvolutionAvailable());

    testing::internal::CaptureStdout();
    run.engine->startEvolution();
    const bool ticking = run.waitForTicks(20);
    run.engine->stopEvolution();
    const bool ended = run.waitForFinishes(1);
    run.setup()->getEvolveEngine()->waitForEnd();
    const std::string console = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(ticking) << console;
    ASSERT_TRUE(ended) << console;
    EXPECT_EQ(1, run.listener.finished);
    EXPECT_FALSE(EvolveEngine::running);
    EXPECT_FALSE(EvolveEngine::stopRequested);
    EXPECT_NE(std::string::npos, console.find(EvolveEngine::kStoppedText)) << console;
}

// A real-time task outside a run goes through the current mode: the edit
// mode hands it to the simulation mode, which runs it at the engine's own
// timer rate. The run-evolution mode runs nothing there, so with it current
// the task ticks on the evaluating thread. Either way the judge's fitness is
// the one the same individual scores when not run in real time.
TEST_F(EvolutionRunTest, ARealTimeTaskRunsThroughTheCurrentModeAndScoresAsAFastOne)
{
    struct Case {
        int modeBefore;
        int modeAfter;
    };
    for (const Case c : {Case{OrvSModeManager::EDIT_MODE, OrvSModeManager::SIMULATION_MODE},
                         Case{OrvSModeManager::RUN_EVOLUTION_MODE, OrvSModeManager::RUN_EVOLUTION_MODE}}) {
        SCOPED_TRACE(c.modeBefore);
        EvolutionRun run([](const std::filesystem::path& dir) {
            replaceIn(dir / "template.qxi", "<Element value=\"0.0\"/>", "<Element value=\"3.0\"/>");
        });
        EvolveEngineData& setup = *run.setup();
        RuntimeEngine& runtime = *run.engine->getRuntimeEngine();
        OrvSModeManager& modes = *run.engine->getModeManager();
        EvolvedIndividual individual;
        individual.load((run.dir.path() / "template.qxi").string());
        Evaluator& evaluator = setup.getEvolveEngine()->getPopulation().getEvaluator();
        ASSERT_NE(nullptr, dynamic_cast<PhysicalEvaluator*>(&evaluator));
        evaluator.setParams(&setup.getParams());
        constexpr double kDefault = -1.0;

        testing::internal::CaptureStdout();
        setup.getParams().setRunInRealTime(false);
        const double fast = evaluator.evaluateTask(individual, kDefault);
        const int fastTicks = runtime.getTickCount();
        runtime.setTimerRate(30.0f);
        setup.getParams().setRunInRealTime(true);
        modes.setMode(c.modeBefore);
        const double realTime = evaluator.evaluateTask(individual, kDefault);
        const std::string console = testing::internal::GetCapturedStdout();

        ASSERT_NE(kDefault, fast) << console;
        EXPECT_EQ(fast, realTime) << console;
        // The timer's run may finish the tick it was stopped in.
        EXPECT_GE(runtime.getTickCount(), fastTicks);
        EXPECT_EQ(c.modeAfter, modes.getCurrentIndex());
        EXPECT_EQ(30, runtime.getTimerRate());
        EXPECT_FALSE(runtime.isRunning());
        modes.setMode(OrvSModeManager::EDIT_MODE);
    }
}

TEST_F(EvolutionRunTest, AResumeContinuesTheGenerationCountAndItsNumberedFiles)
{
    EvolutionRun run;
    testing::internal::CaptureStdout();
    run.engine->startEvolution();
    const bool started = run.waitForFinishes(1);
    run.setup()->getEvolveEngine()->waitForEnd();
    run.engine->resumeEvolution();
    const bool resumed = run.waitForFinishes(2);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started && resumed) << console;

    EvolveEngineData& setup = *run.setup();
    // The resumed run is already at its limit: one more generation.
    EXPECT_EQ(kGenerations + 1, setup.getEvolveEngine()->getGenerationCount());
    // A resumed run clears the engine's earlier files too, not the user's.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : run.outputFiles())
        names.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"best_04.csv", "best_04.qxi", EvolutionRun::kUserFile}), names);
    EXPECT_EQ("Individuals/best_04.qxi", setup.getLastBestIndividual());
    EXPECT_NE(std::string::npos, console.find(EvolveEngine::kResumingText)) << console;
}

TEST_F(EvolutionRunTest, ANewRunNoLongerLeavesTheWorldOnAnIndividualItFrees)
{
    EvolutionRun run;
    testing::internal::CaptureStdout();
    run.engine->startEvolution();
    const bool first = run.waitForFinishes(1);
    run.setup()->getEvolveEngine()->waitForEnd();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(first);

    // A run the user starts afterwards goes with the current individual.
    testing::internal::CaptureStdout();
    run.engine->getRuntimeEngine()->prepareSimulation(true);
    testing::internal::GetCapturedStdout();
    const EvaluationTask* picked = run.world().getCurrentTask();
    ASSERT_NE(nullptr, run.setup()->getCurrentIndividual());
    ASSERT_EQ(static_cast<const EvaluationTask*>(run.setup()->getCurrentIndividual()), picked);

    // The next run rebuilds the population: by then the World must run
    // something else, or a strobe pass in between reads a freed individual.
    bool second = false;
    bool seen = false;
    const EvaluationTask* atRebuild = nullptr;
    {
        RebuildTaskProbe probe(run.world());
        run.engine->startEvolution();
        second = run.waitForFinishes(2);
        run.setup()->getEvolveEngine()->waitForEnd();
        seen = probe.seen;
        atRebuild = probe.taskAtRebuild;
    }
    ASSERT_TRUE(second);
    ASSERT_TRUE(seen);
    EXPECT_NE(picked, atRebuild);
    EXPECT_NE(nullptr, atRebuild);
}

// The run's start rebuilds the variables a pass's scripts read and its
// tasks rewind the World: no pass may tick beside it.
TEST_F(EvolutionRunTest, ALookAheadPassEndsBeforeAnEvolutionRunTouchesTheWorld)
{
    EvolutionRun run;
    RuntimeEngine& runtime = *run.engine->getRuntimeEngine();
    StrobeSettings settings;
    settings.range = kHeldPassRange;
    runtime.setStrobeSettings(settings);
    HeldStrobeTick held(runtime);
    runtime.addRuntimeEngineListener(&held);
    runtime.requestStrobe();
    const bool passHeld = held.waitUntilHeld();

    bool finished = false;
    bool startSeen = false;
    bool passRunningAtStart = false;
    {
        RunStartProbe probe(runtime);
        if (passHeld)
            run.engine->startEvolution();
        finished = passHeld && run.waitForFinishes(1);
        run.setup()->getEvolveEngine()->waitForEnd();
        startSeen = probe.seen;
        passRunningAtStart = probe.passRunningAtStart;
    }
    runtime.removeRuntimeEngineListener(&held);

    ASSERT_TRUE(passHeld);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(startSeen);
    EXPECT_FALSE(passRunningAtStart);
    EXPECT_EQ(0, held.ticksAfterRunBegan);
    // Asked for while the run went on, a pass is refused.
    EvolveEngineFlags::running = true;
    runtime.requestStrobe();
    EvolveEngineFlags::running = false;
    EXPECT_FALSE(runtime.isStrobeRequested());
}

} // namespace
