#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/expr/script/Randomizer.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "evolution/Evaluator.h"
#include "evolution/EvolutionRegistration.h"
#include "evolution/Population.h"
#include "evolution/PopulationData.h"
#include "evolution/TaskManager.h"
#include "runtime/EvolutionEventListener.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace evolutiontest {

// Counts the evolution runs it hears finish.
class CountingListener : public EvolutionEventListener {
public:
    void onEvolutionFinished() override { ++finished; }
    std::atomic<int> finished{0};
};

// The evaluator kind of the tests. A task's fitness is the value of its
// first parameter; without a current task it is the sum of the individual's
// genes. It keeps how often it judged a task, and runs the hook (when set)
// with that count on each.
class TestEvaluator : public Evaluator {
public:
    static constexpr const char* kKindName = "Test";

    double evaluateTask(EvolvedIndividual& individual, double defaultFitness) override
    {
        ++calls;
        if (onTask)
            onTask(calls);
        QXData::Task* task = m_taskManager ? m_taskManager->getCurrentTask() : nullptr;
        if (task && !task->getParams().empty())
            return task->getParams().front().getValue();
        if (individual.getNumInterpreters() == 0)
            return defaultFitness;
        return geneSum(individual);
    }

    static double geneSum(const EvolvedIndividual& individual)
    {
        double sum = 0.0;
        for (const auto& interpreter : individual.getInterpreters())
            for (const Chromosome& chromosome : interpreter->getChromosomes())
                for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
                    sum += chromosome.getGenes()[i];
        return sum;
    }

    int calls = 0;
    std::function<void(int)> onTask;
};

// The registration of the test program: the libraries in the README's
// order, the behaviour tests' interpreter kinds and the test evaluator;
// once per process, whether a test or the first runtime engine asks first.
inline void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerLibrariesUpToRuntime();
        Interpreter::registerKind<behaviourtest::TestInterpreter>();
        Interpreter::registerKind<behaviourtest::OtherTestInterpreter>();
        registerEvolutionClasses();
        ClassFactory<Evaluator>::getInstance().registerClass<TestEvaluator>(TestEvaluator::kKindName);
    });
    static std::once_flag routine;
    std::call_once(routine, [] { RuntimeEngine::setRegistrationRoutine([] { registerOnce(); }); });
}

inline std::string fixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/" + name;
}

// An individual of test-kind interpreters "a" and "b", each with two
// chromosomes of 1 and 2 genes.
// A runtime engine on the null renderer whose World holds the fixture
// scene's environment and characters at the scene's rates.
inline std::unique_ptr<RuntimeEngine> engineOverScene(const std::string& scene)
{
    GraphicsSwitch::setGraphicsDisabled(true);
    auto engine = std::make_unique<RuntimeEngine>();
    World& world = *engine->getWorld();
    QXData::SceneData& document = world.getScene();
    document.load(fixture(scene));
    world.addCharacter(&document.getBackground());
    for (const auto& [name, character] : document.getCharacters())
        world.addCharacter(character.get());
    world.loadFromString("<Element/>");
    engine->getPhysicsAdapter().setTimeStep(1.0f / document.getEngine().m_simulationFrameRate);
    engine->getFrameBuffer()->setFrameRate(document.getEngine().m_posBufferFrameRate);
    engine->createRenderer();
    return engine;
}

inline std::unique_ptr<EvolvedIndividual> makeIndividual()
{
    auto individual = std::make_unique<EvolvedIndividual>();
    individual->addInterpreter(behaviourtest::testKind("a", 2));
    individual->addInterpreter(behaviourtest::testKind("b", 2));
    return individual;
}

// Every gene of the individual, interpreter by interpreter.
inline std::vector<double> genesOf(const EvolvedIndividual& individual)
{
    std::vector<double> genes;
    for (const auto& interpreter : individual.getInterpreters())
        for (const Chromosome& chromosome : interpreter->getChromosomes())
            for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
                genes.push_back(chromosome.getGenes()[i]);
    return genes;
}

// Seeds the genetic algorithm's generator for a test.
inline void seed(std::uint32_t value)
{
    Randomizer::getGlobal().seed(value);
}

// Adds a template target and one task per row of values; each task's
// values are then set to the row.
inline void addTasks(QXData::TaskManager& manager, const std::vector<std::string>& targets,
                     const std::vector<std::vector<float>>& rows)
{
    for (const std::string& target : targets) {
        auto param = std::make_unique<QXData::TaskTemplateParam>();
        param->setTarget(target);
        manager.getTemplate().getParams().add(std::move(param));
    }
    for (std::size_t t = 0; t < rows.size(); ++t)
        manager.getTasks().add(std::make_unique<QXData::Task>());
    manager.updateTasksFromTemplate();
    for (std::size_t t = 0; t < rows.size(); ++t)
        for (std::size_t i = 0; i < rows[t].size(); ++i)
            manager.getTasks().at(t)->getParams().at(i).setValue(rows[t][i]);
}

// Gives the evolve engine's stop request back at the end of a test.
class StopRequestScope {
public:
    StopRequestScope() = default;
    ~StopRequestScope() { EvolveEngineFlags::stopRequested = false; }
    StopRequestScope(const StopRequestScope&) = delete;
    StopRequestScope& operator=(const StopRequestScope&) = delete;
};

// A population of the test evaluator's kind, which judges an individual by
// the sum of its genes unless a task says otherwise, over copies of the
// two-interpreter template; the generator starts from the seed given and
// the task manager holds no tasks.
class PopulationFixture : public testing::Test {
protected:
    PopulationFixture(std::uint32_t generatorSeed, int seedLoadMode)
    {
        registerOnce();
        seed(generatorSeed);
        templateIndividual = makeIndividual();
        settings.setEvaluator(TestEvaluator::kKindName);
        settings.setSeedLoadMode(seedLoadMode);
    }
    ~PopulationFixture() override
    {
        population.reset();
        EvolvedIndividual::setBest(nullptr);
    }

    // A population of the size with the settings as they are, its evaluator
    // on the fixture's task manager; not yet initialised.
    Population& makePopulation(int size)
    {
        settings.setSize(size);
        population = std::make_unique<Population>(settings, *templateIndividual);
        population->getEvaluator().setTaskManager(&tasks);
        return *population;
    }
    // Initialises the population; answers what that printed.
    std::string initializePopulation()
    {
        testing::internal::CaptureStdout();
        population->initialize(false);
        return testing::internal::GetCapturedStdout();
    }
    TestEvaluator& evaluator() { return static_cast<TestEvaluator&>(population->getEvaluator()); }
    // Each individual's genes, in the population's order.
    std::vector<std::vector<double>> allGenes()
    {
        std::vector<std::vector<double>> genes;
        for (const auto& individual : population->getIndividuals())
            genes.push_back(genesOf(*individual));
        return genes;
    }

    QXData::PopulationData settings;
    QXData::TaskManager tasks;
    std::unique_ptr<EvolvedIndividual> templateIndividual;
    std::unique_ptr<Population> population;
};

} // namespace evolutiontest
