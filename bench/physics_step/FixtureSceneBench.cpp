// The same 15-body character as a scene file (runtime/tests/data/batch),
// simulated through the engine facade by a blocking batch job: the whole
// runtime's cost per simulation step, to set beside BM_RawOdeStep.
#include "base/core/FileProject.h"
#include "base/expr/properties/BaseRegistration.h"
#include "behaviours/BehaviourRegistration.h"
#include "control/ControlRegistration.h"
#include "events/EventRegistration.h"
#include "physics/joints/JointRegistration.h"
#include "physics/sim/SimRegistration.h"
#include "runtime/BatchJob.h"
#include "runtime/BatchRun.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/ModelRegistration.h"
#include "scene/nodes/NodeRegistration.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr int kJobFrames = 120;

// The fixture project (the facade's and the document fixtures with the
// batch scene over them) in a temporary folder, and one engine over it
// with graphics off.
struct FacadeFixture {
    FacadeFixture()
    {
        RuntimeEngine::setRegistrationRoutine([] {
            registerBaseClasses();
            registerNodeClasses();
            registerModelProperties();
            registerJointClasses();
            registerSimClasses();
            registerControlClasses();
            registerEventClasses();
            registerBehaviourClasses();
            registerRuntimeClasses();
        });
        GraphicsSwitch::setGraphicsDisabled(true);
        for (const char* folder : {"facade", "documents", "batch"})
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BATCH_FIXTURES) / folder))
                std::filesystem::copy(entry.path(), dir / entry.path().filename().string(),
                                      std::filesystem::copy_options::overwrite_existing);
        project.load((dir / "project.qxp").string());
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        job.frames = kJobFrames;
        job.scenePath = (dir / "lying.kps").string();
    }

    TempDir dir;
    FileProject project;
    std::unique_ptr<OrvSEngine> engine;
    BatchJob job;
};

void BM_FixtureSceneBatchStep(benchmark::State& state)
{
    static FacadeFixture fixture;
    BatchRun run(*fixture.engine, "BVH");
    int steps = 0;
    for (auto _ : state) {
        run.runBlocking(fixture.job);
        steps += fixture.engine->getRuntimeEngine()->getTickCount();
    }
    // Steps per second, comparable with the raw-ODE case's iterations.
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixtureSceneBatchStep)->Unit(benchmark::kMillisecond);

} // namespace
