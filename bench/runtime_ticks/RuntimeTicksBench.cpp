// Ticks of an eleven-body figure with ten hinges falling under gravity, run
// through RuntimeEngine::runTicks (a blocking back-to-back run: each tick
// records its frame when due, fires the engine's events and takes its
// locks), beside World::tick called as often on the same prepared World.
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTicks = 240;

// The one engine of the program, on the null renderer, with the figure's
// scene loaded and a timer rate that runs blocking ticks back to back.
RuntimeEngine& engine()
{
    static std::unique_ptr<RuntimeEngine> made = [] {
        RuntimeEngine::setRegistrationRoutine([] {
            registerLibrariesUpToRuntime();
        });
        GraphicsSwitch::setGraphicsDisabled(true);
        auto engine = std::make_unique<RuntimeEngine>();
        World& world = *engine->getWorld();
        QXData::SceneData& scene = world.getScene();
        scene.load(RUNTIME_TICKS_SCENE);
        world.addCharacter(&scene.getBackground());
        for (const auto& [name, character] : scene.getCharacters())
            world.addCharacter(character.get());
        world.loadFromString("<Element/>");
        engine->getPhysicsAdapter().setTimeStep(1.0f / scene.getEngine().m_simulationFrameRate);
        engine->getFrameBuffer()->setFrameRate(scene.getEngine().m_posBufferFrameRate);
        engine->createRenderer();
        engine->setTimerRate(RuntimeEngine::kMaxTimerRate);
        return engine;
    }();
    return *made;
}

void BM_RuntimeEngineRunTicks(benchmark::State& state)
{
    RuntimeEngine& runtime = engine();
    for (auto _ : state) {
        state.PauseTiming();
        runtime.clearRecording();
        state.ResumeTiming();
        runtime.runTicks(kTicks);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_RuntimeEngineRunTicks)->Unit(benchmark::kMillisecond);

void BM_WorldTickByHand(benchmark::State& state)
{
    RuntimeEngine& runtime = engine();
    World& world = *runtime.getWorld();
    for (auto _ : state) {
        state.PauseTiming();
        runtime.clearRecording();
        state.ResumeTiming();
        for (int i = 0; i < kTicks; ++i)
            world.tick();
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_WorldTickByHand)->Unit(benchmark::kMillisecond);

} // namespace
