/*
 * Pins down how an evaluator turns task fitnesses into one fitness for an individual, what it
 * prints on the way, and how evaluator kinds are created and copied. The fixture supplies an
 * individual, an empty task manager and a TestEvaluator that starts without a manager. A test
 * wires in the manager it needs, evaluates, and then reads the outcome from the individual, the
 * evaluator and the printout. The evaluator works on the manager's address, so that manager has to
 * outlive the evaluation.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/EvolveParams.h"
#include "evolution/PhysicalEvaluator.h"
#include "evolution/TaskManager.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using evolutiontest::TestEvaluator;
using QXData::TaskManager;

class EvaluatorTest : public testing::Test {
protected:
    EvaluatorTest()
    {
        // The constructor runs once per test, while registering the evaluator kinds twice throws,
        // as the last test shows; hence the helper that registers only on its first call.
        evolutiontest::registerOnce();
        individual = evolutiontest::makeIndividual();
    }

    std::unique_ptr<EvolvedIndividual> individual;
    TaskManager manager;
    TestEvaluator evaluator;
};

TEST_F(EvaluatorTest, WithoutATaskManagerTheIndividualGetsTheDefaultFitnessAndNothingIsPrinted)
{
    for (bool withPrintout : {false, true}) {
        SCOPED_TRACE(withPrintout);
        // A new individual per round, so the first round's fitness and evaluated mark cannot
        // satisfy the second round's checks.
        auto fresh = evolutiontest::makeIndividual();
        std::ostringstream printout;
        evaluator.evaluate(*fresh, 7.25, withPrintout ? &printout : nullptr);
        EXPECT_EQ(7.25, fresh->getFitness());
        EXPECT_TRUE(fresh->isEvaluated());
        EXPECT_EQ("", printout.str());
        // The default is handed out without judging the individual at all.
        EXPECT_EQ(0, evaluator.calls);
    }
}

TEST_F(EvaluatorTest, TaskFitnessesCombineByTheAccumulationTypeTheFirstOfEqualOnesWinning)
{
    struct Case {
        std::vector<float> fitnesses;
        int type;
        double expected;
        bool signBit;
    };
    // The average of 2, 5 and 5 is 12 / 3 = 4. The sign bit is listed separately because 0.0 ==
    // -0.0 holds, so comparing values alone could not tell which of two equal zeros was taken.
    const Case cases[] = {
        {{2, 5, 5}, TaskManager::kAccumulateAverage, 4.0, false},
        {{2, 5, 5}, TaskManager::kAccumulateMaximum, 5.0, false},
        {{2, 5, 5}, TaskManager::kAccumulateMinimum, 2.0, false},
        {{-3}, TaskManager::kAccumulateAverage, -3.0, true},
        // 0 and -0 are equal: the first of them is the one taken.
        {{-0.0f, 0.0f, -1}, TaskManager::kAccumulateMaximum, 0.0, true},
        {{0.0f, -0.0f, 1}, TaskManager::kAccumulateMinimum, 0.0, false},
        {{0.0f, -0.0f, -1}, TaskManager::kAccumulateMaximum, 0.0, false},
        {{-0.0f, 0.0f, 1}, TaskManager::kAccumulateMinimum, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " case " << (&c - cases));
        TaskManager tasks;
        std::vector<std::vector<float>> rows;
        // One row per task with a single value for "score"; the task fitnesses expected below are
        // these same values.
        for (float f : c.fitnesses)
            rows.push_back({f});
        evolutiontest::addTasks(tasks, {"score"}, rows);
        tasks.setAccumulationType(c.type);
        evaluator.setTaskManager(&tasks);

        // The default 99 matches no expected result, so it would show if it were used despite the
        // tasks.
        evaluator.evaluate(*individual, 99.0);

        EXPECT_EQ(c.expected, individual->getFitness());
        EXPECT_EQ(c.signBit, std::signbit(individual->getFitness()));
        EXPECT_TRUE(individual->isEvaluated());
        // Widening float to double is exact, so these compare equal without a tolerance.
        std::vector<double> expectedTasks(c.fitnesses.begin(), c.fitnesses.end());
        EXPECT_EQ(expectedTasks, evaluator.getTaskFitnesses());
        // The tasks were made current one after the other, and none is now.
        EXPECT_EQ(nullptr, tasks.getCurrentTask());
    }
}

TEST_F(EvaluatorTest, WithoutTasksTheIndividualIsJudgedOnceWithoutACurrentTask)
{
    evaluator.setTaskManager(&manager);
    evaluator.evaluate(*individual, 99.0);
    // An empty task list still costs one judgement, whose result is used directly instead of the
    // default 99.
    EXPECT_EQ(1, evaluator.calls);
    EXPECT_EQ(TestEvaluator::geneSum(*individual), individual->getFitness());
    EXPECT_TRUE(individual->isEvaluated());
}

TEST_F(EvaluatorTest, ThePrintoutListsTheParametersEachTaskAndTheTotalAndLeavesTheIndividualAlone)
{
    // Two tasks with gain and bias each. The expected rows show the fitness equal to gain, and the
    // untouched accumulation type averages them: (0.25 + 2) / 2 = 1.125.
    evolutiontest::addTasks(manager, {"gain", "bias"}, {{0.25f, 1.5f}, {2.0f, -3.125f}});
    evaluator.setTaskManager(&manager);
    // 11 is a marker: it differs from the default 99 and the total 1.125, so a printout that wrote
    // either to the individual would be noticed.
    individual->resetFitness(11.0);

    std::ostringstream printout;
    evaluator.evaluate(*individual, 99.0, &printout);

    EXPECT_EQ("Evaluating individual\n"
              "gain,bias,fitness\n"
              "0.25,1.5,0.25\n"
              "2,-3.125,2\n"
              "Total fitness: 1.125\n",
              printout.str());
    EXPECT_EQ(11.0, individual->getFitness());
    EXPECT_FALSE(individual->isEvaluated());
    EXPECT_EQ(nullptr, manager.getCurrentTask());
}

TEST_F(EvaluatorTest, ThePrintoutFileAddsALineEndToThePrintout)
{
    TempDir dir;
    struct Case {
        const char* name;
        bool wired;
        bool withTasks;
        std::string expected;
    };
    // Formatted through a stream with default precision, so the expected digits are rounded as in
    // a printout written the same way.
    const std::string geneTotal = [&] {
        std::ostringstream text;
        text << TestEvaluator::geneSum(*individual);
        return text.str();
    }();
    // With tasks the total is (1.5 + 0.5) / 2 = 1. Without a manager the printout is empty, which
    // leaves just the added line end.
    const Case cases[] = {
        {"tasks", true, true, "Evaluating individual\nspeed,fitness\n1.5,1.5\n0.5,0.5\nTotal fitness: 1\n\n"},
        {"no tasks", true, false, "Total fitness: " + geneTotal + "\n\n"},
        {"no task manager", false, false, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskManager tasks;
        if (c.withTasks)
            evolutiontest::addTasks(tasks, {"speed"}, {{1.5f}, {0.5f}});
        evaluator.setTaskManager(c.wired ? &tasks : nullptr);
        const std::string path = (dir / "best_07.csv").string();
        // Longer than the new contents, so leftover bytes would show if the file were overwritten
        // without being truncated.
        TempDir::writeFile(path, "an older printout that is longer than any of these");

        evaluator.writePrintoutFile(*individual, path);

        EXPECT_EQ(c.expected, TempDir::readFile(path));
    }
}

TEST_F(EvaluatorTest, APrintoutFileThatCannotBeWrittenIsAnErrorNamingIt)
{
    TempDir dir;
    // The "missing" folder is not created, so the file cannot be opened.
    const std::string path = (dir / "missing" / "best_01.csv").string();
    const std::string message = testsupport::messageOf<QXException>([&] { evaluator.writePrintoutFile(*individual, path); });
    EXPECT_NE(std::string::npos, message.find(path)) << message;
}

TEST_F(EvaluatorTest, AScriptDeclaringAFitnessRecordsItAndSetsTheStopFlag)
{
    EXPECT_FALSE(evaluator.isStopRequested());
    evaluator.stopWithFitness(3.5f);
    EXPECT_TRUE(evaluator.isStopRequested());
    EXPECT_EQ(3.5, evaluator.getRecordedFitness());
    evaluator.stopWithFitness(0.1f);
    // A second call replaces the recorded fitness. 0.1f widened to double is not the double 0.1,
    // hence the cast.
    EXPECT_EQ(static_cast<double>(0.1f), evaluator.getRecordedFitness());
}

TEST_F(EvaluatorTest, ThePhysicalKindIsMadeByNameAndCopiesOnlyItsOwnKind)
{
    ClassFactory<Evaluator>& factory = ClassFactory<Evaluator>::getInstance();
    std::unique_ptr<Evaluator> made = factory.create(PhysicalEvaluator::kKindName, nullptr, true);
    auto* physical = dynamic_cast<PhysicalEvaluator*>(made.get());
    ASSERT_NE(nullptr, physical);
    // A new physical evaluator starts with the stop flag raised, unlike the TestEvaluator above.
    EXPECT_TRUE(physical->isStopRequested());
    EXPECT_EQ(0.0, physical->getRecordedFitness());
    EXPECT_EQ(QXData::EvolveParams::kDefaultMaxNumPhysicsTicks, physical->getTickLimit());

    QXData::EvolveParams params;
    physical->setParams(&params);
    physical->setTaskManager(&manager);
    // The second argument is the source to copy; the copy shares its params and task manager by
    // address.
    std::unique_ptr<Evaluator> copy = factory.create(PhysicalEvaluator::kKindName, physical, true);
    ASSERT_NE(nullptr, dynamic_cast<PhysicalEvaluator*>(copy.get()));
    EXPECT_EQ(&params, copy->getParams());
    EXPECT_EQ(&manager, copy->getTaskManager());

    // The source here is a TestEvaluator, which the physical kind refuses to copy.
    EXPECT_EQ("Incorrect source type for cloning Evaluator", testsupport::messageOf<QXException>([&] {
                  factory.create(PhysicalEvaluator::kKindName, &evaluator, true);
              }));
    EXPECT_THROW(factory.create("Biological", nullptr, true), UnregisteredTypeException);
}

TEST_F(EvaluatorTest, TheEvaluatorKindsAreRegisteredOnce)
{
    // The fixture's constructor has already registered the kinds, so this call is the duplicate.
    EXPECT_THROW(Evaluator::registerKinds(), DuplicateNameException);
}

} // namespace
