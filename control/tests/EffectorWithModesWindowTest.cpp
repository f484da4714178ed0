#include "control/EffectorWithModes.h"

#include "control/tests/RecordingJoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The weights of a window set up as the stored effector does it.
std::vector<float> weights(unsigned span, const std::string& window, float gain)
{
    EffectorWithModes effector;
    effector.setMemorySpan(span);
    effector.setWindowFunction(window);
    effector.setWindowGain(gain);
    return effector.getWindowWeights().elements();
}

} // namespace

TEST(EffectorWithModesWindowTest, EachWindowFunctionWeighsTheRememberedErrors)
{
    struct Case {
        unsigned span;
        const char* window;
        float gain;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {5, "DiagUp", 1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {5, "DiagDown", 1.0f, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
        {5, "Triangle", 1.0f, {0.0f, 1.0f, 1.0f, 0.0f, -1.0f}},
        {4, "Triangle", 2.0f, {0.0f, 2.0f, 2.0f, 0.0f}},
        {1, "Triangle", 3.0f, {3.0f}},
        {1, "Flat", 3.0f, {3.0f}},
        {3, "Flat", 2.0f, {2.0f, 2.0f, 2.0f}},
        {3, "Zero", 2.0f, {0.0f, 0.0f, 0.0f}},
        {4, "Flat", 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {3, "DiagUp", 2.0f, {0.0f, 1.0f, 2.0f}},
        {2, "DiagDown", 3.0f, {3.0f, 0.0f}},
        {6, "Triangle", 1.0f, {0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 0.0f}},
        {7, "Triangle", 2.0f, {0.0f, 1.0f, 2.0f, 2.0f, 1.0f, 0.0f, -1.0f}},
        {1, "Zero", 2.0f, {0.0f}},
        // Spans too small for their window: a weight that would divide by
        // zero is the gain.
        {1, "DiagUp", 3.0f, {3.0f}},
        {1, "DiagDown", 3.0f, {3.0f}},
        {2, "Triangle", 3.0f, {3.0f, 3.0f}},
        {3, "Triangle", 3.0f, {3.0f, 3.0f, 3.0f}},
        // A span of 0 keeps one sample.
        {0, "Flat", 3.0f, {3.0f}},
        {0, "DiagUp", 3.0f, {3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.span));
        EXPECT_EQ(c.expected, weights(c.span, c.window, c.gain));
    }
}

TEST(EffectorWithModesWindowTest, AnUnknownWindowReadsBackAsFlat)
{
    EffectorWithModes effector;
    effector.setMemorySpan(2);
    effector.setWindowFunction("Wobbly");
    effector.setWindowGain(4.0f);
    EXPECT_EQ("Flat", effector.getWindowFunctionName());
    EXPECT_EQ((std::vector<float>{4.0f, 4.0f}), effector.getWindowWeights().elements());

    // Also after another window, and the stored name then rules a new span.
    effector.setWindowFunction("DiagUp");
    effector.setWindowFunction("diagup");
    EXPECT_EQ("Flat", effector.getWindowFunctionName());
    effector.setMemorySpan(3);
    EXPECT_EQ((std::vector<float>{4.0f, 4.0f, 4.0f}), effector.getWindowWeights().elements());
    EXPECT_EQ(1u, effector.getErrorSamples().getCounter());
}

TEST(EffectorWithModesWindowTest, MakingTheWeightsAgainContinuesTheirCounterInLogicalOrder)
{
    EffectorWithModes effector;
    effector.setMemorySpan(3);
    EXPECT_EQ(3u, effector.getWindowWeights().getCounter());
    effector.setWindowFunction("DiagDown");
    effector.setWindowGain(2.0f);
    // Each regeneration writes one full round, so the counter stays at its
    // top and the oldest place is place 0 again.
    EXPECT_EQ(6u, effector.getWindowWeights().getCounter());
    const std::vector<float> expected = {2.0f, 1.0f, 0.0f};
    EXPECT_EQ(expected, effector.getWindowWeights().elements());
    for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(expected[k], effector.getWindowWeights().logical(k)) << k;
}

// The error history of a span-3 effector with the window, after absolute
// errors 1, 2 and 3, and then grown or shrunk to a new span.
struct SpanChangeCase {
    const char* window;
    unsigned newSpan;
    std::vector<float> samples;
    unsigned counter;
};

TEST(EffectorWithModesWindowTest, ANewSpanKeepsOrZeroesTheHistoryByWindowFunction)
{
    const SpanChangeCase cases[] = {
        // "Flat" pushes one zero per new place: it lands on the oldest place.
        {"Flat", 4, {0.0f, 2.0f, 3.0f, 0.0f}, 1},
        {"Flat", 6, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 3},
        // "DiagUp" zeroes the whole history and counts it as filled.
        {"DiagUp", 4, {0.0f, 0.0f, 0.0f, 0.0f}, 4},
        // The other windows keep what was there.
        {"DiagDown", 4, {1.0f, 2.0f, 3.0f, 0.0f}, 0},
        {"Triangle", 5, {1.0f, 2.0f, 3.0f, 0.0f, 0.0f}, 0},
        {"Zero", 4, {1.0f, 2.0f, 3.0f, 0.0f}, 0},
        // Shrinking keeps the places below the new span, whatever the window.
        {"Flat", 2, {1.0f, 2.0f}, 0},
        {"DiagUp", 2, {1.0f, 2.0f}, 0},
        {"Triangle", 3, {1.0f, 2.0f, 3.0f}, 0},
    };
    for (const SpanChangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " to " + std::to_string(c.newSpan));
        controltest::RecordingJoint joint(true, -10.0f, 10.0f);
        EffectorWithModes effector;
        effector.setClient(&joint);
        effector.setMemorySpan(3);
        effector.setWindowFunction(c.window);
        effector.setWindowGain(1.0f);
        effector.setScaledDesiredDisplacement(0.0f);
        for (float actual : {1.0f, -2.0f, 3.0f}) {
            joint.actual[0] = actual;
            effector.tick();
        }
        ASSERT_EQ((std::vector<float>{1.0f, 2.0f, 3.0f}), effector.getErrorSamples().elements());

        effector.setMemorySpan(c.newSpan);
        EXPECT_EQ(c.newSpan, effector.getMemorySpan());
        EXPECT_EQ(c.samples, effector.getErrorSamples().elements());
        EXPECT_EQ(c.counter, effector.getErrorSamples().getCounter());
        EXPECT_EQ(weights(c.newSpan, c.window, 1.0f), effector.getWindowWeights().elements());
    }
}

TEST(EffectorWithModesWindowTest, ASpanOf0KeepsOneSample)
{
    EffectorWithModes effector;
    effector.setMemorySpan(0);
    EXPECT_EQ(EffectorWithModes::kSmallestMemorySpan, effector.getMemorySpan());
    EXPECT_EQ(1u, effector.getErrorSamples().size());
    EXPECT_EQ(1u, effector.getWindowWeights().size());
}

TEST(EffectorWithModesWindowTest, ANewSpanKeepsTheErrorsBelowItAndZeroesTheRest)
{
    EffectorWithModes effector;
    effector.setMemorySpan(3);
    EXPECT_EQ(std::vector<float>(3, 0.0f), effector.getErrorSamples().elements());
    EXPECT_EQ(3u, effector.getWindowWeights().size());
    effector.setMemorySpan(30);
    EXPECT_EQ(std::vector<float>(30, 0.0f), effector.getErrorSamples().elements());
    EXPECT_EQ(30u, effector.getMemorySpan());
}
