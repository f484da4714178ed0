/*
 * Drives the graph engine sample by sample and checks the curves it keeps and the x and y ranges
 * it works out. The engine reads its entries from the settings it is pointed at and writes the
 * ranges back into them, so many checks look at the settings and not at the engine. A reset
 * compiles the entries and has to come after they are added, with the probe names in scope; each
 * later step reads the probes and adds one sample. Tests that point the engine at local settings
 * put the fixture's back before the local ones are destroyed.
 */
#include "runtime/GraphEngine.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/threads/SectionTimingProfile.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/SymbolResolver.h"
#include "runtime/tests/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::GraphEngineData;
using QXData::GraphEntryData;

namespace {

class GraphEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { graphtest::registerOnce(); }

    GraphEngineTest() { engine.setGraphEngineData(&settings); }

    // Entries over the probes, compiled with the probes in scope.
    void reset()
    {
        // The names are needed only while the reset compiles the entries; the scope ends with this
        // function and sampling runs without it.
        SymbolResolver scope(&probes.container);
        engine.resetSamples();
    }

    // n steps; probe a reads the step's number (0 first) unless told
    // otherwise.
    void steps(int n, bool countOnA = true)
    {
        for (int i = 0; i < n; ++i) {
            // Set before the sample is taken, so the value recorded for "a.v" equals the number of
            // its step.
            if (countOnA)
                probes.a.value = static_cast<float>(step);
            ++step;
            engine.recordSample();
        }
    }

    graphtest::ProbeScope probes;
    GraphEngineData settings;
    // Declared after the settings and the probes, so it is destroyed before the objects it works
    // on.
    GraphEngine engine{nullptr};
    // Runs on over several calls of steps; a test that wants values from 0 again sets it back
    // itself.
    int step = 0;
};

// When twice n samples are held, the oldest n are dropped. With n = 5 the tenth step leaves 5
// samples starting at index 5, step 14 has 9, and step 15 reaches 10 and drops to 5 starting at
// index 10. With n = 0 nothing is dropped.
TEST_F(GraphEngineTest, HistoryIsTrimmedToNAtTwiceNAndNotAStepBefore)
{
    struct Case {
        int n;
        int steps;
        int firstSampleIndex;
        int sampleCount;
        std::size_t kept;
        float oldest;
    };
    const Case cases[] = {
        {1000, 1999, 0, 1999, 1999, 0.0f},
        {1000, 2000, 1000, 1000, 1000, 1000.0f},
        {5, 14, 5, 9, 9, 5.0f},
        {5, 15, 10, 5, 5, 10.0f},
        {0, 3000, 0, 3000, 3000, 0.0f},
    };
    for (const Case& c : cases) {
        // Packs both numbers into one trace value: n = 5 with 14 steps shows as 500014.
        SCOPED_TRACE(c.n * 100000 + c.steps);
        settings.setMinNumTimeSteps(c.n);
        // Repeated for every case without harm: an expression already listed is not added again,
        // so there is still one curve.
        settings.addEntry("a.v");
        reset();
        // Starting from 0 makes each sample equal its index, so the oldest value kept equals the
        // first index.
        step = 0;
        steps(c.steps);
        EXPECT_EQ(engine.getFirstSampleIndex(), c.firstSampleIndex);
        EXPECT_EQ(engine.getSampleCount(), c.sampleCount);
        const std::vector<GraphEngine::Curve> curves = engine.getCurves();
        ASSERT_EQ(curves.size(), 1u);
        // front and back below need at least one sample.
        ASSERT_EQ(curves[0].samples.size(), c.kept);
        EXPECT_EQ(curves[0].samples.front(), c.oldest);
        EXPECT_EQ(curves[0].samples.back(), static_cast<float>(c.steps - 1));
        // The bounds cover only what is kept.
        EXPECT_EQ(curves[0].minValue, c.oldest);
        EXPECT_EQ(curves[0].maxValue, static_cast<float>(c.steps - 1));
    }
}

// The window ends at the number of samples and reaches back at most maxAutoWidth: 250 - 100 gives
// an xMin of 150. A width of 0 or below sets no limit, so the window starts at 0.
TEST_F(GraphEngineTest, TheXWindowFollowsTheNewestSamplesWithinMaxAutoWidth)
{
    struct Case {
        float maxAutoWidth;
        float xMin;
    };
    for (const Case& c : {Case{100.0f, 150.0f}, Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}}) {
        SCOPED_TRACE(c.maxAutoWidth);
        GraphEngineData fresh;
        engine.setGraphEngineData(&fresh);
        fresh.setMaxAutoWidth(c.maxAutoWidth);
        // Values other than the defaults, so that a range left alone can be told from one set
        // back.
        fresh.setRanges(3.0f, 4.0f, 0.0f, 1.0f);
        engine.resetSamples();
        // Right after a reset the x range would be empty: it stays.
        engine.updateRanges(true);
        EXPECT_EQ(fresh.getXMin(), 3.0f);
        EXPECT_EQ(fresh.getXMax(), 4.0f);
        steps(250);
        EXPECT_EQ(fresh.getXMin(), c.xMin);
        EXPECT_EQ(fresh.getXMax(), 250.0f);
        // The indices still cover all 250 samples; only the settings' xMin follows the width.
        EXPECT_EQ(engine.getXStartIndex(), 0);
        EXPECT_EQ(engine.getXEndIndex(), 250);
        // fresh is destroyed at the end of this pass, so the engine must not keep pointing at it.
        engine.setGraphEngineData(&settings);
    }
}

// The index window is rounded outwards to whole steps and can differ from the settings, where each
// bound has to pass the range check. For the event 200 to 300, xMin 200 is not below the old xMax
// 100 and is dropped, then 300 is taken: the settings show 0 to 300, the indices 200 to 300.
TEST_F(GraphEngineTest, RangeEventsAndSettingsChangesSetTheWindowThroughTheRangeChecks)
{
    struct Case {
        const char* name;
        bool rangeEvent;
        float lo, hi;      // the range event's, or the settings' x bounds set first
        bool attached;
        float xMin, xMax;  // the settings' afterwards
        int xStart, xEnd;
    };
    const Case cases[] = {
        {"a negative start counts from 0, the end rounds up", true, -5.5f, 10.2f, true, 0, 11, 0, 11},
        {"the lower bound is checked against the old upper one", true, 200, 300, true, 0, 300, 200, 300},
        {"a detached graph ignores range events", true, 20, 30, false, 0, 100, 0, 0},
        {"a settings change rounds the window outwards", false, 2.5f, 7.2f, true, 2.5f, 7.2f, 2, 8},
        {"a settings change works detached too", false, 1.0f, 9.0f, false, 1.0f, 9.0f, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphEngineData fresh;
        // A new engine for each row, so an ignored event shows as indices still at 0.
        GraphEngine graph(nullptr);
        graph.setGraphEngineData(&fresh);
        fresh.setAttachToFrameBuffer(c.attached);
        if (c.rangeEvent) {
            graph.rangeChanged(QX::Range<float>(c.lo, c.hi));
        } else {
            fresh.setRanges(c.lo, c.hi, 0.0f, 1.0f);
            graph.graphSettingsChanged();
        }
        EXPECT_EQ(fresh.getXMin(), c.xMin);
        EXPECT_EQ(fresh.getXMax(), c.xMax);
        EXPECT_EQ(graph.getXStartIndex(), c.xStart);
        EXPECT_EQ(graph.getXEndIndex(), c.xEnd);
    }
}

// The lower bound is set first, then the upper, each through its own check. A constant 0.25 is
// taken as yMin, after which yMax 0.25 would make the range empty and is dropped. A constant 5
// fails as yMin against yMax 1 but is taken as yMax.
TEST_F(GraphEngineTest, YFitSpansTheActiveCurvesOnlyAndGoesThroughTheRangeChecks)
{
    struct Case {
        const char* name;
        float a, b;
        bool bActive;
        float yMin, yMax;
    };
    const Case cases[] = {
        {"two curves", -2.0f, 3.0f, true, -2.0f, 3.0f},
        {"a constant below yMax sets only yMin", 0.25f, 0.25f, true, 0.25f, 1.0f},
        {"a constant above yMax sets only yMax", 5.0f, 5.0f, true, 0.0f, 5.0f},
        {"an inactive curve does not count", 0.5f, 100.0f, false, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphEngineData fresh;
        engine.setGraphEngineData(&fresh);
        fresh.addEntry("a.v");
        fresh.addEntry("b.v");
        probes.a.value = c.a;
        probes.b.value = c.b;
        reset();
        // Done after the reset and before the first sample, so the fit never sees an inactive
        // curve's value of 100.
        fresh.getEntries().at(1)->activate(c.bActive);
        // false keeps the probe values chosen above; otherwise probe a would be overwritten with
        // step numbers.
        steps(3, false);
        EXPECT_EQ(fresh.getYMin(), c.yMin);
        EXPECT_EQ(fresh.getYMax(), c.yMax);
        engine.setGraphEngineData(&settings);
    }
}

// Two different reasons for y to stay: no active curve to fit, and a settings change, which stops
// the fitting until the next reset.
TEST_F(GraphEngineTest, WithEveryCurveInactiveOrAfterASettingsChangeYStays)
{
    settings.addEntry("a.v");
    reset();
    settings.getEntries().at(0)->activate(false);
    probes.a.value = 50.0f;
    steps(2, false);
    EXPECT_EQ(settings.getYMin(), 0.0f);
    EXPECT_EQ(settings.getYMax(), 1.0f);

    settings.getEntries().at(0)->activate(true);
    // From here on the chosen y range has priority, so the samples of 50 below leave yMax at 1.
    engine.graphSettingsChanged();
    steps(2, false);
    EXPECT_EQ(settings.getYMax(), 1.0f);
    // A reset fits again.
    reset();
    steps(1, false);
    // 50 is not below the old yMax of 1, so only the upper bound moves.
    EXPECT_EQ(settings.getYMax(), 50.0f);
}

// Covers both moments of failure: "nosuch.v" fails when the reset compiles it, "b.v" only when a
// step reads it. Either way that entry alone is switched off and its curve stays empty.
TEST_F(GraphEngineTest, ABadExpressionDeactivatesOnlyItsOwnEntry)
{
    settings.addEntry("a.v");
    settings.addEntry("nosuch.v");
    settings.addEntry("b.v");
    settings.addEntry("2 + 3");
    // The errors are printed to standard output, so capturing has to start before the reset.
    testing::internal::CaptureStdout();
    reset();
    const std::string compileOutput = testing::internal::GetCapturedStdout();
    EXPECT_NE(compileOutput.find("nosuch"), std::string::npos) << compileOutput;
    EXPECT_EQ(compileOutput.back(), '\n');

    // Set after the reset, so the expression has compiled and fails at the first sample.
    probes.b.failing = true;
    testing::internal::CaptureStdout();
    steps(4);
    const std::string stepOutput = testing::internal::GetCapturedStdout();
    EXPECT_NE(stepOutput.find("probe unreadable"), std::string::npos) << stepOutput;

    // A failing entry does not cost the others a step: all four are counted.
    EXPECT_EQ(engine.getSampleCount(), 4);
    const std::vector<GraphEngine::Curve> curves = engine.getCurves();
    // The function of x gets no curve.
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].samples, (std::vector<float>{0, 1, 2, 3}));
    EXPECT_TRUE(curves[0].isActive());
    EXPECT_TRUE(curves[1].samples.empty());
    EXPECT_FALSE(curves[1].isActive());
    EXPECT_TRUE(curves[2].samples.empty());
    EXPECT_FALSE(curves[2].isActive());
}

// The x axis counts frames and the engine samples once per tick, so a rewind works out how many
// frames one tick covers.
TEST_F(GraphEngineTest, ARewindSetsTheStepFromTheFrameBufferAndSimulationRates)
{
    runtimetest::EngineFixture fixture;
    RuntimeEngine& runtime = *fixture.engine;
    // Rates whose ratio is exact in float.
    runtime.getPhysicsAdapter().setTimeStep(1.0f / 128.0f);
    runtime.getFrameBuffer()->setFrameRate(64.0f);
    runtime.addStartSimulationListener(&engine);
    runtime.addRuntimeEngineListener(&engine);

    settings.addEntry("2 * 3");
    runtime.rewindToStart(false);
    // A time step of 1/128 at 64 frames per second is 64 / 128 = 0.5 frames per tick.
    EXPECT_DOUBLE_EQ(engine.getXStep(), 0.5);
    engine.rangeChanged(QX::Range<float>(-5.5f, 10.2f));
    EXPECT_EQ(settings.getXMin(), 0.0f);
    EXPECT_EQ(settings.getXMax(), 11.0f);
    EXPECT_EQ(engine.getXStartIndex(), 0);
    // The window of 0 to 11 frames is divided by the step to get sample indices: 11 / 0.5 = 22.
    EXPECT_EQ(engine.getXEndIndex(), 22);

    runtime.runTicks(3);
    EXPECT_EQ(engine.getSampleCount(), 3);

    // Detached: ticks and rewinds leave the curves alone.
    settings.setAttachToFrameBuffer(false);
    runtime.rewindToStart(false);
    runtime.runTicks(2);
    // Still the three samples from before: neither the rewind cleared them nor the two ticks added
    // any.
    EXPECT_EQ(engine.getSampleCount(), 3);
    EXPECT_DOUBLE_EQ(engine.getXStep(), 0.5);

    runtime.removeStartSimulationListener(&engine);
    runtime.removeRuntimeEngineListener(&engine);
}

TEST_F(GraphEngineTest, TheScriptNameXReadsThePlotVariable)
{
    // Puts the engine's own names in scope, which is where x comes from.
    SymbolResolver scope(&engine);
    const ExprParser::ValuePtr value = ExprParser::evaluateText("x + 2", &engine, false);
    // The null type would mean that the text gave no value, and the next line needs a real type.
    ASSERT_NE(value.getType(), ExprParser::ValuePtr().getType());
    // Nothing is being plotted, so x is 0 and the sum is 2.
    EXPECT_EQ(value.getType()->getReal(value), 2.0f);
}

// The profile is one object shared by the whole program, so it stays started after this test.
TEST_F(GraphEngineTest, StartProfilerStartsTheProgramWideProfileWithTheFourSections)
{
    GraphEngine::startProfiler(GraphEngine::kProfilerFileName);
    SectionTimingProfile& profile = SectionTimingProfile::getInstance();
    EXPECT_TRUE(profile.isStarted());
    EXPECT_EQ(profile.getSectionNames(),
              (std::vector<std::string>{"Dynamics", "Collision", "Bridge", "StateMachine"}));
    // One total for each section, all at zero because nothing has been timed since the start.
    EXPECT_EQ(profile.getTotals(), std::vector<float>(4, 0.0f));
    EXPECT_EQ(profile.getScale(), 1000.0f);
    EXPECT_EQ(profile.getName(), "Profiler.html");
}

} // namespace
