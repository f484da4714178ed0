/*
 * Checks how preparing a simulation carries the evolution setup's chosen task and individual into
 * the World. The fixture hands a loaded setup to the World and keeps a plain pointer to it. Tests
 * set indices and flags through that pointer, call prepareSimulation, then compare the task
 * manager's state with the World's.
 */
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/EvolverRuntimeOptions.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "evolution/tests/SetupFixture.h"
#include "runtime/EvolutionRunControl.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using QXData::EvolveEngineData;

// A runtime engine on the null renderer whose World holds the one-ball
// scene and an evolution setup of two tasks as "Evolution".
class EvolutionInWorldTest : public evolutiontest::SetupFixture {
protected:
    EvolutionInWorldTest()
    {
        engine = evolutiontest::engineOverScene("scenes/ball.kps");
        World& world = *engine->getWorld();

        auto loaded = load(setupText("", "<TaskManager><Tasks><Task/><Task/></Tasks></TaskManager>"));
        // Taken before the move, which leaves loaded null; the World owns the setup from then on.
        setup = loaded.get();
        world.setEvolveEngine(std::move(loaded));
    }
    // Frees the World and its setup while the base fixture still stands; the setup pointer is
    // invalid afterwards.
    ~EvolutionInWorldTest() override { engine.reset(); }

    World& world() { return *engine->getWorld(); }

    std::unique_ptr<RuntimeEngine> engine;
    EvolveEngineData* setup = nullptr;
};

TEST_F(EvolutionInWorldTest, PreparingARunWithTheTaskPicksTheOptionsTaskAndIndividual)
{
    // Indices 1 and 2 differ from each other and from 0, so swapped or ignored indices would show.
    setup->getRuntimeOptions().setCurrentTaskIndex(1);
    setup->getRuntimeOptions().setCurrentIndividualIndex(2);
    Population& population = setup->getEvolveEngine()->getPopulation();
    population.initialize(false);

    testing::internal::CaptureStdout();
    engine->prepareSimulation(true);
    const std::string console = testing::internal::GetCapturedStdout();

    // The line end after 1 keeps an index such as 10 from matching.
    EXPECT_NE(std::string::npos, console.find(std::string(EvolveEngineData::kRunningTaskText) + "1\n")) << console;
    EXPECT_EQ(setup->getTaskManager().getTasks().at(1), setup->getTaskManager().getCurrentTask());
    // The World's current task is the individual being run, not the task manager's Task checked
    // above.
    EXPECT_EQ(population.getIndividuals()[2].get(), world().getCurrentTask());
}

TEST_F(EvolutionInWorldTest, WithoutTheCurrentIndividualTheWorldFallsBackToTheTemplate)
{
    setup->getEvolveEngine()->getPopulation().initialize(false);
    setup->getParams().setKestrovaateWithCurrentIndividual(false);
    testing::internal::CaptureStdout();
    engine->prepareSimulation(true);
    // The text is dropped, but the call must end this capture before the next one can start.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(&setup->getIndividual(), world().getCurrentTask());

    // Without the task, the World keeps its individual and the task picked
    // before stays current.
    setup->getParams().setKestrovaateWithCurrentIndividual(true);
    setup->getRuntimeOptions().setCurrentTaskIndex(1);
    testing::internal::CaptureStdout();
    engine->prepareSimulation(false);
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStdout().find(EvolveEngineData::kRunningTaskText));
    EXPECT_EQ(&setup->getIndividual(), world().getCurrentTask());
    // Index 1 was set but not applied: the first prepareSimulation(true) had picked task 0, and
    // passing false leaves it.
    EXPECT_EQ(setup->getTaskManager().getTasks().at(0), setup->getTaskManager().getCurrentTask());
}

TEST_F(EvolutionInWorldTest, TheWorldPublishesTheSetupAndTheFacadeFindsItsRunControl)
{
    // The casts pick the matching base of the setup, so the pointers compare as the same type.
    EXPECT_EQ(static_cast<SymbolSource*>(setup), world().getChildSymbol(World::kEvolutionName));
    EXPECT_EQ(static_cast<EvolutionRunControl*>(setup), dynamic_cast<EvolutionRunControl*>(world().getEvolveEngine()));
}

} // namespace
