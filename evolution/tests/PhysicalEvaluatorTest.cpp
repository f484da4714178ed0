#include "base/core/errors/QXException.h"
#include "base/core/commands/RuntimeEngineEventListener.h"
#include "base/core/threads/EngineLock.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/TopLevelState.h"
#include "evolution/EvolveParams.h"
#include "evolution/PhysicalEvaluator.h"
#include "evolution/TaskManager.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/EvolveEngineInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the evolution setup publishes to scripts as "Evolution", as far as
// these tests need it: "StopWithFitness" hands the value to the evaluator
// (or fails, while failures are left), and the fixture's behaviour reads
// the tick at which to declare and the fitness to declare.
class Referee : public SymbolSource {
public:
    void declare(float value)
    {
        if (failuresLeft > 0) {
            --failuresLeft;
            throw QXException("the referee saw a foul");
        }
        evaluator->stopWithFitness(value);
    }

    Evaluator* evaluator = nullptr;
    int declareAt = -1;
    float fitness = 0.0f;
    int failuresLeft = 0;
};

// The evolution setup as the World holds it: the referee, and the setup's
// template individual, to which the World falls back.
class TestSetup : public EvolveEngineInterface {
public:
    SymbolSource& getSymbolSource() override { return referee; }
    EvaluationTask* getTask() override
    {
        // The World asks for it when its task is set back to the fallback.
        ++tasksAsked;
        if (!getEngineLock().isHeldByCurrentThread())
            ++tasksAskedWithoutEngineLock;
        return &templateIndividual;
    }

    Referee referee;
    EvolvedIndividual templateIndividual;
    int tasksAsked = 0;
    int tasksAskedWithoutEngineLock = 0;
};

void registerReferee()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols("Referee");
        addBinding(table, "StopWithFitness",
                   ExprParser::WriteMethodType<Referee, float, &Referee::declare>::instance());
        addBinding(table, "declareAt", ExprParser::PrimitiveProxyCreator<Referee, int, &Referee::declareAt>::instance());
        addBinding(table, "fitness", ExprParser::PrimitiveProxyCreator<Referee, float, &Referee::fitness>::instance());
    });
}

// Calls back on every physics tick, with the engine's tick count.
class TickWatch : public RuntimeEngineEventListener {
public:
    TickWatch(RuntimeEngine& engine, std::function<void(int)> onTick) : m_engine(engine), m_onTick(std::move(onTick))
    {
        engine.addRuntimeEngineListener(this);
    }
    ~TickWatch() override { m_engine.removeRuntimeEngineListener(this); }
    TickWatch(const TickWatch&) = delete;
    TickWatch& operator=(const TickWatch&) = delete;
    void onRuntimeTick() override { m_onTick(m_engine.getTickCount() + 1); }

private:
    RuntimeEngine& m_engine;
    std::function<void(int)> m_onTick;
};

using evolutiontest::StopRequestScope;

// An engine on the null renderer whose World holds the one-ball scene, the
// test setup as "Evolution" and the behaviour "Judge", which declares the
// referee's fitness on the tick numbered declareAt (the first tick is
// numbered 0).
class PhysicalEvaluatorTest : public testing::Test {
protected:
    explicit PhysicalEvaluatorTest(const std::string& scene = "scenes/ball.kps")
    {
        evolutiontest::registerOnce();
        registerReferee();
        engine = evolutiontest::engineOverScene(scene);
        World& world = *engine->getWorld();

        auto madeSetup = std::make_unique<TestSetup>();
        setup = madeSetup.get();
        world.setEvolveEngine(std::move(madeSetup));
        auto judge = std::make_unique<QXData::TopLevelState>();
        judge->load(evolutiontest::fixture("behaviours/judge.xml"));
        world.addBehaviour(std::move(judge));
        world.setCurrentTask(nullptr);

        setup->referee.evaluator = &evaluator;
        evaluator.setParams(&params);
        individual = evolutiontest::makeIndividual();
        for (std::size_t i = 0; i < individual->getNumInterpreters(); ++i)
            static_cast<behaviourtest::TestInterpreter&>(individual->getInterpreter(i)).setHookLog(&hooks);
    }
    ~PhysicalEvaluatorTest() override { engine.reset(); }

    World& world() { return *engine->getWorld(); }

    // Evaluates one task, keeping what the console showed.
    double evaluateTask(double defaultFitness)
    {
        testing::internal::CaptureStdout();
        const double fitness = evaluator.evaluateTask(*individual, defaultFitness);
        printed = testing::internal::GetCapturedStdout();
        return fitness;
    }

    std::unique_ptr<RuntimeEngine> engine;
    TestSetup* setup = nullptr;
    QXData::EvolveParams params;
    PhysicalEvaluator evaluator;
    std::unique_ptr<EvolvedIndividual> individual;
    std::vector<std::string> hooks;
    std::string printed;
};

TEST_F(PhysicalEvaluatorTest, TheEvaluationEndsOnTheTickTheScriptDeclaresItsFitness)
{
    struct Case {
        int declareAt;
        float fitness;
        int expectedTicks;
    };
    for (const Case c : {Case{39, 3.5f, 40}, Case{0, -2.25f, 1}, Case{7, 0.1f, 8}}) {
        SCOPED_TRACE(c.declareAt);
        setup->referee.declareAt = c.declareAt;
        setup->referee.fitness = c.fitness;
        hooks.clear();

        EXPECT_EQ(static_cast<double>(c.fitness), evaluateTask(-1.0));

        EXPECT_EQ(c.expectedTicks, engine->getTickCount());
        EXPECT_TRUE(evaluator.isStopRequested());
        EXPECT_EQ("", printed);
        // The World ran the characters with this individual's controllers.
        EXPECT_EQ((std::vector<std::string>{"a prepare", "b prepare", "a initialize", "b initialize"}), hooks);
        // And has its own individual back, here the setup's.
        EXPECT_EQ(&setup->templateIndividual, world().getCurrentTask());
        EXPECT_FALSE(engine->isRunning());
    }
}

TEST_F(PhysicalEvaluatorTest, ATaskThatDeclaresNothingTimesOutWithTheDefaultFitness)
{
    for (int limit : {1200, 5}) {
        SCOPED_TRACE(limit);
        params.setMaxNumPhysicsTicks(limit);

        EXPECT_EQ(6.5, evaluateTask(6.5));

        EXPECT_EQ(limit, engine->getTickCount());
        EXPECT_EQ(limit, evaluator.getTickLimit());
        EXPECT_EQ("evaluateTask timed out after " + std::to_string(limit) + " physics ticks!\n", printed);
        EXPECT_FALSE(evaluator.isStopRequested());
        EXPECT_EQ(&setup->templateIndividual, world().getCurrentTask());
    }
}

TEST_F(PhysicalEvaluatorTest, TasksNotRunInRealTimeTickAtTheFastTimerRate)
{
    setup->referee.declareAt = 3;
    for (bool realTime : {false, true}) {
        SCOPED_TRACE(realTime);
        engine->setTimerRate(30.0f);
        params.setRunInRealTime(realTime);
        evaluateTask(0.0);
        EXPECT_EQ(realTime ? 30 : 1000, engine->getTimerRate());
    }
}

TEST_F(PhysicalEvaluatorTest, AnErrorInOneTaskGivesTheDefaultFitnessAndTheNextTaskRuns)
{
    QXData::TaskManager manager;
    evolutiontest::addTasks(manager, {"unused"}, {{0.0f}, {0.0f}});
    evaluator.setTaskManager(&manager);
    setup->referee.declareAt = 9;
    setup->referee.fitness = 3.5f;
    setup->referee.failuresLeft = 1;

    testing::internal::CaptureStdout();
    evaluator.evaluate(*individual, 1.5);
    printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ((std::vector<double>{1.5, 3.5}), evaluator.getTaskFitnesses());
    EXPECT_EQ(2.5, individual->getFitness());
    EXPECT_EQ(0u, printed.find("Error in evaluateTask: ")) << printed;
    EXPECT_NE(std::string::npos, printed.find("the referee saw a foul")) << printed;
    EXPECT_EQ(&setup->templateIndividual, world().getCurrentTask());
}

TEST_F(PhysicalEvaluatorTest, TheWorldGetsItsOwnDefaultIndividualBackBeforeTheSetups)
{
    auto own = std::make_unique<Individual>();
    Individual* defaultIndividual = own.get();
    world().setDefaultTask(std::move(own));
    setup->referee.declareAt = 2;

    evaluateTask(0.0);

    EXPECT_EQ(defaultIndividual, world().getCurrentTask());
}

TEST_F(PhysicalEvaluatorTest, AStopRequestOfTheRunEndsATaskWithoutTickLimitWithTheDefaultFitness)
{
    StopRequestScope scope;
    params.setMaxNumPhysicsTicks(0);
    TickWatch watch(*engine, [](int tick) {
        if (tick == 25)
            EvolveEngineFlags::stopRequested = true;
    });

    EXPECT_EQ(4.0, evaluateTask(4.0));

    EXPECT_EQ(25, engine->getTickCount());
    EXPECT_EQ("", printed);
    EXPECT_EQ(&setup->templateIndividual, world().getCurrentTask());
}

// A strobe pass or a run of another thread reads the World's task under
// the engine lock, so the evaluation changes it under that lock.
TEST_F(PhysicalEvaluatorTest, TheWorldsTaskChangesUnderTheEngineLock)
{
    setup->referee.declareAt = 2;
    setup->tasksAsked = 0;
    setup->tasksAskedWithoutEngineLock = 0;

    evaluateTask(0.0);

    EXPECT_EQ(&setup->templateIndividual, world().getCurrentTask());
    EXPECT_GT(setup->tasksAsked, 0);
    EXPECT_EQ(0, setup->tasksAskedWithoutEngineLock);
}

// The same with the ball's placement recorded in the frame buffer.
class RecordedBallEvaluatorTest : public PhysicalEvaluatorTest {
protected:
    RecordedBallEvaluatorTest() : PhysicalEvaluatorTest("scenes/recordedBall.kps") {}
};

TEST_F(RecordedBallEvaluatorTest, EveryTaskStartsFromTheScenesStartNotFromAnEarlierTasksFrames)
{
    // The ball falls from the start; an earlier task's first recorded frame
    // holds it lower down, so a task started there would see other heights.
    QXData::InertialBodyData& ball =
        *world().getScene().getCharacters().at("Ball")->getMetaBody("Ball").getInertialBody();
    std::vector<float> heights;
    TickWatch watch(*engine, [&](int) { heights.push_back(ball.getRuntimeBody()->getPosition()[1]); });
    setup->referee.declareAt = 9;

    evaluateTask(0.0);
    const std::vector<float> first = heights;
    for (int task = 1; task < 3; ++task) {
        SCOPED_TRACE(task);
        heights.clear();
        evaluateTask(0.0);
        EXPECT_EQ(first, heights);
    }
    ASSERT_EQ(10u, first.size());
    EXPECT_LT(first.back(), first.front());
}

TEST(PhysicalEvaluatorWithoutEngineTest, TheTaskFailsWithTheDefaultFitness)
{
    evolutiontest::registerOnce();
    ASSERT_EQ(nullptr, RuntimeEngine::getInstance());
    PhysicalEvaluator evaluator;
    auto individual = evolutiontest::makeIndividual();

    testing::internal::CaptureStdout();
    const double fitness = evaluator.evaluateTask(*individual, 2.0);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(2.0, fitness);
    EXPECT_TRUE(evaluator.isStopRequested());
    EXPECT_EQ("Error in evaluateTask: The runtime engine is not set up.\n", printed);
}

} // namespace
