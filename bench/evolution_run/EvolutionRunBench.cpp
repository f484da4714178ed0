// One generation of the evolution test fixture (the 15-body character on
// its back, whose judge script pushes the pelvis up by an evolved speed and
// turns how far it rose into a fitness) run through the engine
// facade, beside as many blocking RuntimeEngine::runTicks of the same tick
// count on the same engine: what the evolution adds around the simulation.
// Both sides count what they run: the generation its evaluations (each
// starts a simulation) and their ticks, the blocking side as many runs of
// as many ticks as the generation's evaluations took.
#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/persist/FileProject.h"
#include "evolution/EvolutionRegistration.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "runtime/StartSimulationEventListener.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The population's size; a generation evaluates more than this (the
// offspring as well as the individuals it starts from), so the cases count
// the evaluations that run.
constexpr int kIndividuals = 32;
// Every evaluation declares its fitness on this tick, so each one runs the
// same number of ticks.
constexpr int kTicksPerIndividual = 120;

// Replaces a text of a copied fixture file; a fixture that no longer holds
// it ends the benchmark rather than measuring something else.
void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string text = TempDir::readFile(file);
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error(file.string() + " no longer holds " + from);
    text.replace(at, from.size(), to);
    TempDir::writeFile(file, text);
}

// The fixture project in a temporary folder, set to one generation of
// kIndividuals with a fixed tick count each, and one engine over it with
// graphics off.
struct EvolutionFixture {
    EvolutionFixture()
    {
        RuntimeEngine::setRegistrationRoutine([] {
            registerLibrariesUpToRuntime();
            registerEvolutionClasses();
        });
        GraphicsSwitch::setGraphicsDisabled(true);
        for (const auto& entry : std::filesystem::directory_iterator(EVOLUTION_FIXTURE))
            std::filesystem::copy(entry.path(), dir / entry.path().filename().string());
        replaceIn(dir / "judge.xml", "TickNumber == 5", "TickNumber == " + std::to_string(kTicksPerIndividual));
        replaceIn(dir / "evolution.xml", "maxGenerationsPerRun=\"3\"", "maxGenerationsPerRun=\"1\"");
        replaceIn(dir / "evolution.xml", "maxNumPhysicsTicks=\"60\"",
                  "maxNumPhysicsTicks=\"" + std::to_string(2 * kTicksPerIndividual) + "\"");
        replaceIn(dir / "evolution.xml", "size=\"8\"", "size=\"" + std::to_string(kIndividuals) + "\"");
        project.load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        setup = dynamic_cast<QXData::EvolveEngineData*>(engine->getRuntimeEngine()->getWorld()->getEvolveEngine());
        if (!setup)
            throw std::runtime_error("the fixture project has no evolution setup");
    }

    TempDir dir;
    // The engine's state files stay in the temporary folder.
    ScopedEnv state{"XDG_STATE_HOME", dir.path().string()};
    FileProject project;
    std::unique_ptr<OrvSEngine> engine;
    QXData::EvolveEngineData* setup = nullptr;
};

EvolutionFixture& fixture()
{
    static EvolutionFixture made;
    return made;
}

// Counts the simulations the runtime engine starts and the physics ticks
// it runs while it lives.
class EvolutionRunTally : public RuntimeEngineEventListener, public StartSimulationEventListener {
public:
    explicit EvolutionRunTally(RuntimeEngine& runtime) : m_runtime(runtime)
    {
        m_runtime.addRuntimeTickListener(*this);
        m_runtime.addStartSimulationListener(this);
    }
    ~EvolutionRunTally() override
    {
        m_runtime.removeStartSimulationListener(this);
        m_runtime.removeRuntimeTickListener(*this);
    }
    EvolutionRunTally(const EvolutionRunTally&) = delete;
    EvolutionRunTally& operator=(const EvolutionRunTally&) = delete;

    void onRuntimeTick() override { ticks.fetch_add(1); }
    void onStartSimulation() override { starts.fetch_add(1); }

    // The evolution thread counts; the benchmark reads once it waited.
    std::atomic<long> ticks{0};
    std::atomic<long> starts{0};

private:
    RuntimeEngine& m_runtime;
};

// The evaluations and ticks of one generation, measured once.
struct GenerationWork {
    long evaluations = 0;
    long ticks = 0;
};

void runGeneration(EvolutionFixture& evolution)
{
    evolution.engine->startEvolution();
    evolution.setup->getEvolveEngine()->waitForEnd();
}

GenerationWork& measuredGeneration()
{
    static GenerationWork work = [] {
        EvolutionRunTally tally(*fixture().engine->getRuntimeEngine());
        runGeneration(fixture());
        return GenerationWork{tally.starts.load(), tally.ticks.load()};
    }();
    return work;
}

void BM_EvolutionGeneration(benchmark::State& state)
{
    EvolutionFixture& evolution = fixture();
    EvolutionRunTally tally(*evolution.engine->getRuntimeEngine());
    for (auto _ : state)
        runGeneration(evolution);
    const double evaluations = double(tally.starts.load());
    state.SetItemsProcessed(tally.starts.load());
    state.counters["evaluations per generation"] = evaluations / double(state.iterations());
    state.counters["ticks per evaluation"] = evaluations > 0 ? double(tally.ticks.load()) / evaluations : 0.0;
}
// The generation runs on the evolution thread: wall time, like the other.
BENCHMARK(BM_EvolutionGeneration)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockingRunsAlone(benchmark::State& state)
{
    const GenerationWork work = measuredGeneration();
    if (work.evaluations == 0) {
        state.SkipWithError("the generation evaluated nothing");
        return;
    }
    const int runs = int(work.evaluations);
    const int ticksPerRun = int(work.ticks / work.evaluations);
    RuntimeEngine& runtime = *fixture().engine->getRuntimeEngine();
    runtime.setTimerRate(RuntimeEngine::kMaxTimerRate);
    EvolutionRunTally tally(runtime);
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            state.PauseTiming();
            runtime.clearRecording();
            state.ResumeTiming();
            runtime.runTicks(ticksPerRun);
        }
    }
    state.SetItemsProcessed(state.iterations() * runs);
    state.counters["evaluations per generation"] = double(runs);
    state.counters["ticks per evaluation"] = double(tally.ticks.load()) / double(state.iterations() * runs);
}
BENCHMARK(BM_BlockingRunsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
