/*
 * Runs evolution setups on the engine's own thread and checks what a run leaves behind: console
 * text, run log, individual files, graph samples and notifications. The two report-rule tests come
 * first and need no engine; they call the rule directly. The others build a setup with makeSetup,
 * then let runToEnd wait for the thread, or let a hook in the evaluator tell runUntilStopping when
 * to ask for the stop. The running and stop flags are statics of EvolveEngine and the log is a
 * singleton, so engines share them and a run has to be over before its results are checked or
 * another begins.
 */
#include "base/core/util/Log.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/threads/Thread.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/EvolveParams.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "evolution/tests/SetupFixture.h"
#include "runtime/EvolutionEventListener.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/GraphEntryData.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using evolutiontest::CountingListener;
using QXData::EvolveEngineData;
using QXData::EvolveParams;

// Setups of four test individuals run to the end on the evolution thread,
// with the run log in the temporary folder.
class EvolveEngineTest : public evolutiontest::SetupFixture {
protected:
    // The log is one shared instance, so it is pointed at this test's folder before a setup is
    // loaded. A test that must tell two runs apart renames the file between them.
    EvolveEngineTest() { Log::getInstance().setFileName(dir / "run.log"); }

    // A loaded setup whose engine reports every generation, stops after the
    // limit and runs with the seed.
    std::unique_ptr<EvolveEngineData> makeSetup(int generations, int seed = 1234)
    {
        auto setup = load(setupText("", ""));
        EvolveParams& params = setup->getParams();
        // The report counter is raised and then compared with this value, so a threshold of 0 is
        // met by the first count and each generation is reported and written, whatever its
        // fitness.
        params.setForceLogAfter(0);
        // The large delta keeps fitness changes from causing reports, so a test that later raises
        // forceLogAfter gets quiet generations between the first one and the stop.
        params.setFitnessDeltaForLogging(1000.0f);
        params.setMaxGenerationsPerRun(generations);
        params.setRandomNumberSeed(seed);
        // The engine is handed the address of a fixture member. The setup is a local of the test
        // and is destroyed before the fixture, so the listener outlives the engine.
        setup->getEvolveEngine()->addEvolutionListener(&listener);
        return setup;
    }

    // Runs the engine until its thread ends, keeping what it printed.
    std::string runToEnd(EvolveEngine& engine, bool resume = false)
    {
        // The wait lies inside the captured action because the evolution thread does the printing;
        // a capture that closed after the announcement would lose most of the run's text.
        return printedBy([&] {
            if (resume)
                engine.announceResume();
            else
                engine.announceStart();
            engine.waitForEnd();
        });
    }

    // Starts the run and asks it to stop once `stopping` is set, keeping
    // what it printed meanwhile.
    std::string runUntilStopping(EvolveEngine& engine, const std::atomic<bool>& stopping)
    {
        // The loop has no time limit, so the evaluator hook must set the flag at some point. The
        // tests check the finished state right after this returns, so they count on requestStop
        // coming back after the run is over.
        return printedBy([&] {
            engine.announceStart();
            while (!stopping)
                Thread::sleep(1);
            engine.requestStop();
        });
    }

    // Holds the evaluating thread until the stop request is seen, so that
    // the rest of its generation runs while the stop is pending.
    static void waitForStopRequest()
    {
        // Meant for the evolution thread, from an evaluator hook. The test thread is the one that
        // makes the request, so calling it there would wait forever. The hook must also set its
        // `stopping` flag first, since the request is not made before that.
        while (!EvolveEngine::stopRequested)
            Thread::sleep(1);
    }

    std::filesystem::path output(const std::string& name) const { return dir / "Individuals" / name; }

    // The run log's text; empty while nothing was written to it.
    std::string runLog() const
    {
        return std::filesystem::exists(dir / "run.log") ? TempDir::readFile(dir / "run.log") : std::string();
    }

    // After the first generation only the stop reports, so every evaluation
    // the test sees later belongs to a generation step.
    static void reportFirstGenerationOnly(EvolveEngineData& setup) { setup.getParams().setForceLogAfter(1000); }

    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // Its `finished` count adds up over the runs of one test: a start followed by a resume gives
    // 2. A test that loops over cases sets it back to 0 itself.
    CountingListener listener;
};

TEST(EvolveEngineReportRule, ReportsOnAChangeAtTheDeltaOrWhenForcedEndedOrInRealTime)
{
    // `previous` and `sinceReport` are the state before the call, `sinceReportAfter` the counter
    // it leaves. `more` is false once the population has met its target.
    struct Case {
        const char* name;
        float previous;
        int sinceReport;
        float best;
        bool more;
        bool realTime;
        bool reported;
        int sinceReportAfter;
    };
    // A change that reaches the delta reports without touching the counter, so 1.0 to 1.5 leaves
    // 0. Otherwise the counter goes up by one and is then compared with 100: 99 becomes 100 and
    // reports, 98 becomes 99 and does not. The end of the run and real time also report, but after
    // counting, hence their 1. A previous best of 0 must work too: a move to 0.5 reports, staying
    // at 0 does not.
    const Case cases[] = {
        {"a change at the delta", 1.0f, 0, 1.5f, true, false, true, 0},
        {"a smaller change", 1.0f, 0, 1.05f, true, false, false, 1},
        {"the counter reaching forceLogAfter", 1.0f, 99, 1.0f, true, false, true, 100},
        {"the counter just short of it", 1.0f, 98, 1.0f, true, false, false, 99},
        {"the population at its target", 1.0f, 0, 1.0f, false, false, true, 1},
        {"a real-time run", 1.0f, 0, 1.0f, true, true, true, 1},
        {"a previous best of 0", 0.0f, 0, 0.5f, true, false, true, 0},
        {"a previous and a new best of 0", 0.0f, 0, 0.0f, true, false, false, 1},
    };
    for (const Case& c : cases) {
        EvolveParams params;
        params.setFitnessDeltaForLogging(0.5f);
        params.setForceLogAfter(100);
        params.setRunInRealTime(c.realTime);
        EvolveEngine::ReportState state;
        state.previousBest = c.previous;
        state.generationsSinceReport = c.sinceReport;
        // The call changes the state it is given, so the answer is checked first and the counter
        // it left behind second.
        EXPECT_EQ(c.reported, EvolveEngine::isReported(params, c.best, c.more, state)) << c.name;
        EXPECT_EQ(c.sinceReportAfter, state.generationsSinceReport) << c.name;
    }
}

TEST(EvolveEngineReportRule, TheFirstGenerationIsReportedAndLaterOnesAgainstTheLastReportedBest)
{
    EvolveParams params; // delta 0.1, forced after 100 generations
    EvolveEngine::ReportState state;
    state.previousBest = 1.0f;
    // Starting at the limit forces the first report: the count goes from 100 to 101, although 1.05
    // is too near the previous 1.0 to reach the delta of 0.1.
    state.generationsSinceReport = params.getForceLogAfter();
    std::vector<bool> reported;
    // 1.05 is reported by force and becomes the reference. 1.08 is too close to it and stays
    // silent, which leaves 1.05 as the reference. 1.2 is then far enough from 1.05 to be reported.
    for (float best : {1.05f, 1.08f, 1.2f}) {
        reported.push_back(EvolveEngine::isReported(params, best, true, state));
        if (reported.back()) {
            // What the run does after a report.
            state.previousBest = best;
            state.generationsSinceReport = 0;
        }
    }
    EXPECT_EQ((std::vector<bool>{true, false, true}), reported);
}

TEST_F(EvolveEngineTest, GenerationFilesTakeAtLeastTwoDigitsBesideTheExportPrefix)
{
    auto setup = makeSetup(3);
    EvolveEngine& engine = *setup->getEvolveEngine();
    const std::string prefix = (dir / "Individuals" / "best").string();
    EXPECT_EQ(prefix, engine.getOutputPrefix());
    // The folder exists before a run has started: building the engine makes it, which the tests
    // that remove or replace it later have to allow for.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Individuals"));
    // Two digits are a minimum width, not a limit: 7 is padded to 07, while 123 keeps its three
    // digits.
    const std::pair<unsigned, const char*> cases[] = {{7, "_07"}, {12, "_12"}, {123, "_123"}};
    for (const auto& [generation, suffix] : cases)
        EXPECT_EQ(prefix + suffix, engine.getGenerationBaseName(generation)) << generation;
}

TEST_F(EvolveEngineTest, WithoutAnIndividualsExportTheEngineCannotBeBuilt)
{
    TempDir::writeFile(dir / "bare.qxp", "<Project><ProjectFiles/></Project>");
    // The old project is destroyed first. With the assignment alone, the new one would be
    // constructed while the old one still existed.
    project.reset();
    project = std::make_unique<FileProject>();
    project->load((dir / "bare.qxp").string());
    EXPECT_THROW(load(setupText("", "")), NotFoundException);
}

TEST_F(EvolveEngineTest, ARunStopsAtTheGenerationLimitHavingWrittenEveryReportedGeneration)
{
    auto setup = makeSetup(3);
    EvolveEngine& engine = *setup->getEvolveEngine();
    const std::string console = runToEnd(engine);

    // With the limit at 3, the third generation is still run and written, and there is no fourth
    // file.
    EXPECT_EQ(3, engine.getGenerationCount());
    EXPECT_EQ(1, listener.finished);
    EXPECT_FALSE(EvolveEngine::running);
    // A position of 0 means that the console text begins with these two lines, not merely that it
    // contains them.
    EXPECT_EQ(0u, console.find(std::string(EvolveEngine::kStartingText) + "\n" + EvolveEngine::kStartingRunText + "\n"));
    EXPECT_TRUE(contains(console, "Generation: 1  Best Fitness: ")) << console;
    EXPECT_TRUE(contains(console, "Generation: 3  Best Fitness: ")) << console;
    EXPECT_TRUE(contains(console, std::string(EvolveEngine::kStoppedText) + "\n"));
    for (const char* name : {"best_01.qxi", "best_01.csv", "best_02.qxi", "best_02.csv", "best_03.qxi", "best_03.csv"})
        EXPECT_TRUE(std::filesystem::exists(output(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(output("best_04.qxi")));
    EXPECT_EQ("Individuals/best_03.qxi", setup->getLastBestIndividual());
    // The seed that was used is kept in the parameters, here the default of makeSetup.
    EXPECT_EQ(1234, setup->getParams().getLastSeed());
    // The printout file ends with one more line end.
    const std::string printout = TempDir::readFile(output("best_03.csv"));
    EXPECT_TRUE(contains(printout, "Total fitness: ")) << printout;
    EXPECT_EQ("\n\n", printout.substr(printout.size() - 2));
    EXPECT_TRUE(contains(runLog(), EvolveEngine::kGenerationLimitText));
}

TEST_F(EvolveEngineTest, AResumedRunAlreadyAtTheLimitStopsAfterOneGeneration)
{
    auto setup = makeSetup(3);
    EvolveEngine& engine = *setup->getEvolveEngine();
    runToEnd(engine);
    // The first run has already logged the limit text. A new file makes sure that the text found
    // below was written by the resumed run.
    Log::getInstance().setFileName(dir / "resumed.log");

    const std::string console = runToEnd(engine, true);

    EXPECT_EQ(0u, console.find(EvolveEngine::kResumingText));
    // Resuming keeps the count of 3, and the limit is looked at after a generation, so one more is
    // run and the count ends at 4, past the limit.
    EXPECT_EQ(4, engine.getGenerationCount());
    EXPECT_EQ(2, listener.finished);
    EXPECT_TRUE(contains(TempDir::readFile(dir / "resumed.log"), EvolveEngine::kGenerationLimitText));
    EXPECT_TRUE(std::filesystem::exists(output("best_04.qxi")));
}

TEST_F(EvolveEngineTest, WithoutALimitZeroOrNegativeTheRunGoesOnUntilStopped)
{
    for (int limit : {0, -1}) {
        auto setup = makeSetup(limit);
        reportFirstGenerationOnly(*setup);
        EvolveEngine& engine = *setup->getEvolveEngine();
        // An unchecked cast: it relies on the loaded setup naming the test evaluator, whose onTask
        // hook runs on the evolution thread.
        auto& evaluator = static_cast<evolutiontest::TestEvaluator&>(engine.getPopulation().getEvaluator());
        std::atomic<bool> stopping{false};
        evaluator.onTask = [&](int) {
            // The exchange returns the old value, so one task alone holds the thread. Five
            // generations are complete at that point and the sixth is being evaluated; the stop
            // lets it finish, which gives the 6 below.
            if (engine.getGenerationCount() >= 5 && !stopping.exchange(true))
                waitForStopRequest();
        };
        const std::string console = runUntilStopping(engine, stopping);
        EXPECT_EQ(6, engine.getGenerationCount()) << limit;
        EXPECT_FALSE(contains(runLog(), EvolveEngine::kGenerationLimitText)) << limit;
        EXPECT_TRUE(contains(console, EvolveEngine::kStoppingText)) << limit;
    }
}

TEST_F(EvolveEngineTest, AStopRequestEndsTheRunAfterTheCurrentGenerationWithOneNotification)
{
    auto setup = makeSetup(0);
    reportFirstGenerationOnly(*setup);
    EvolveEngine& engine = *setup->getEvolveEngine();
    auto& evaluator = static_cast<evolutiontest::TestEvaluator&>(engine.getPopulation().getEvaluator());
    std::atomic<bool> stopping{false};
    std::atomic<int> stoppedIn{-1};
    evaluator.onTask = [&](int) {
        if (engine.getGenerationCount() >= 2 && !stopping) {
            // The count covers finished generations, so the one being evaluated is one higher. It
            // is stored before `stopping` releases the test thread.
            stoppedIn = engine.getGenerationCount() + 1;
            stopping = true;
            waitForStopRequest();
        }
    };
    const std::string console = runUntilStopping(engine, stopping);

    EXPECT_EQ(stoppedIn.load(), engine.getGenerationCount());
    EXPECT_EQ(1, listener.finished);
    // The request must be cleared with the run, because the flag is static and would otherwise
    // still be set for the next one.
    EXPECT_FALSE(EvolveEngine::stopRequested);
    EXPECT_FALSE(EvolveEngine::running);
    const std::size_t stoppingAt = console.find(EvolveEngine::kStoppingText);
    ASSERT_NE(std::string::npos, stoppingAt) << console;
    EXPECT_LT(stoppingAt, console.find(EvolveEngine::kStoppedText));
    // A stop without a running thread does nothing.
    EXPECT_EQ("", printedBy([&] { engine.requestStop(); }));
}

TEST_F(EvolveEngineTest, TheGraphEntriesAreAddedOnceAndSampledOncePerGeneration)
{
    // The graph and its settings are declared before the setup, so they are destroyed after the
    // engine that holds a pointer to the graph.
    QXData::GraphEngineData graphSettings;
    GraphEngine graph(nullptr);
    graph.setGraphEngineData(&graphSettings);
    auto setup = makeSetup(3);
    EvolveEngine& engine = *setup->getEvolveEngine();
    engine.setGraphEngine(&graph);

    // The second round starts the same engine again. The entries must still be three and not six,
    // and the samples 3 and not 6, so a start has to drop the old samples.
    for (int run = 0; run < 2; ++run) {
        runToEnd(engine);
        std::vector<std::string> entries;
        for (const auto& entry : graphSettings.getEntries())
            entries.push_back(entry->getExpression());
        EXPECT_EQ((std::vector<std::string>{"BestFitness", "AverageFitness", "WorstFitness"}), entries) << run;
        EXPECT_EQ(3, graph.getSampleCount()) << run;
        const std::vector<GraphEngine::Curve> curves = graph.getCurves();
        ASSERT_EQ(3u, curves.size());
        ASSERT_FALSE(curves[0].samples.empty());
        // Curves follow the order of the entries, so 0 is the best and 2 the worst fitness, and
        // the last sample must match the engine's final values.
        EXPECT_FLOAT_EQ(engine.getBestFitness(), curves[0].samples.back()) << run;
        EXPECT_FLOAT_EQ(engine.getWorstFitness(), curves[2].samples.back()) << run;
    }
}

TEST_F(EvolveEngineTest, AFixedSeedReproducesTheRunsIndividualFiles)
{
    auto readFiles = [&] {
        std::vector<std::string> files;
        for (const char* name : {"best_01.qxi", "best_02.qxi", "best_03.qxi"})
            files.push_back(TempDir::readFile(output(name)));
        return files;
    };
    auto first = makeSetup(3, 777);
    runToEnd(*first->getEvolveEngine());
    // Both runs write the same file names, so the first texts are read before the second run
    // replaces them.
    const std::vector<std::string> expected = readFiles();
    first.reset();

    auto second = makeSetup(3, 777);
    runToEnd(*second->getEvolveEngine());
    EXPECT_EQ(expected, readFiles());
}

TEST_F(EvolveEngineTest, StartingRemovesOnlyTheEnginesOwnFilesFromTheOutputFolder)
{
    auto setup = makeSetup(1);
    // Near misses for the clean-up: another extension, no number, another prefix, and an extra
    // ending after a matching name.
    const std::vector<std::string> kept = {"notes.txt", "best_05.txt", "best_x.qxi", "other_05.qxi", "best_05.qxi.bak"};
    for (const std::string& name : kept)
        TempDir::writeFile(output(name), "mine");
    // A run of one generation writes neither number 09 nor 123, so if these two are gone, the
    // clean-up at the start removed them.
    TempDir::writeFile(output("best_09.qxi"), "old");
    TempDir::writeFile(output("best_123.csv"), "old");

    runToEnd(*setup->getEvolveEngine());

    for (const std::string& name : kept)
        EXPECT_EQ("mine", TempDir::readFile(output(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(output("best_09.qxi")));
    EXPECT_FALSE(std::filesystem::exists(output("best_123.csv")));
    EXPECT_TRUE(std::filesystem::exists(output("best_01.qxi")));
}

TEST_F(EvolveEngineTest, AnOutputFolderThatCannotBeWrittenEndsTheRunWithAMessage)
{
    auto setup = makeSetup(3);
    // The output folder's place is taken by a file.
    std::filesystem::remove_all(dir / "Individuals");
    // This has to follow makeSetup, since building the engine would otherwise meet the file
    // instead of making the folder.
    TempDir::writeFile(dir / "Individuals", "not a folder");

    const std::string console = runToEnd(*setup->getEvolveEngine());

    EXPECT_TRUE(contains(console, EvolveEngine::kRunFailedText)) << console;
    EXPECT_TRUE(contains(console, EvolveEngine::kStoppedText)) << console;
    EXPECT_EQ(1, listener.finished);
    EXPECT_FALSE(EvolveEngine::running);
    EXPECT_EQ("not a folder", TempDir::readFile(dir / "Individuals"));
}

TEST_F(EvolveEngineTest, AFailureDuringAGenerationEndsTheRunWithAMessageAndOneNotification)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string message;
    };
    const Case cases[] = {
        {"an error of the program", [] { throw QXException("the evaluator broke"); }, "the evaluator broke"},
        {"anything else thrown", [] { throw 7; }, EvolveEngine::kUnknownErrorText},
    };
    for (const Case& c : cases) {
        listener.finished = 0;
        // Without a generation limit, the thrown error is what ends the run.
        auto setup = makeSetup(0);
        EvolveEngine& engine = *setup->getEvolveEngine();
        auto& evaluator = static_cast<evolutiontest::TestEvaluator&>(engine.getPopulation().getEvaluator());
        // Two generations succeed and the third throws, on the evolution thread. The int is not an
        // exception class, so it tests the catch-all path. The failed generation is not counted,
        // hence the 2 below.
        evaluator.onTask = [&](int) {
            if (engine.getGenerationCount() == 2)
                c.fail();
        };
        const std::string console = runToEnd(engine);
        EXPECT_TRUE(contains(console, std::string(EvolveEngine::kRunFailedText) + c.message + "\n" +
                                          EvolveEngine::kStoppedText + "\n"))
            << c.name << console;
        EXPECT_EQ(2, engine.getGenerationCount()) << c.name;
        EXPECT_EQ(1, listener.finished) << c.name;
        EXPECT_FALSE(EvolveEngine::running) << c.name;
    }
}

TEST_F(EvolveEngineTest, ARemovedOutputFolderIsMadeAgainBeforeAGenerationIsWritten)
{
    auto setup = makeSetup(1);
    std::filesystem::remove_all(dir / "Individuals");
    runToEnd(*setup->getEvolveEngine());
    EXPECT_TRUE(std::filesystem::exists(output("best_01.qxi")));
}

TEST_F(EvolveEngineTest, ScriptsReadTheRunsStatistics)
{
    auto setup = makeSetup(2);
    EvolveEngine& engine = *setup->getEvolveEngine();
    runToEnd(engine);
    const std::pair<const char*, float> cases[] = {{"BestFitness", engine.getBestFitness()},
                                                   {"AverageFitness", engine.getAverageFitness()},
                                                   {"WorstFitness", engine.getWorstFitness()},
                                                   {"Generation", 2.0f}};
    for (const auto& [name, expected] : cases) {
        // The symbol is read through its own type as a real number, which lets the generation
        // count be compared like the fitness values.
        ExprParser::ValuePtr value = setup->getSymbol(name);
        EXPECT_FLOAT_EQ(expected, value.getType()->getReal(value)) << name;
    }
}

} // namespace
