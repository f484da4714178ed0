#include "control/EffectorWithModes.h"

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
    return effector.getWindowWeights();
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
    EXPECT_EQ((std::vector<float>{4.0f, 4.0f}), effector.getWindowWeights());
}

TEST(EffectorWithModesWindowTest, ANewSpanKeepsTheErrorsBelowItAndZeroesTheRest)
{
    EffectorWithModes effector;
    effector.setMemorySpan(3);
    EXPECT_EQ(std::vector<float>(3, 0.0f), effector.getErrorSamples());
    EXPECT_EQ(3u, effector.getWindowWeights().size());
    effector.setMemorySpan(30);
    EXPECT_EQ(std::vector<float>(30, 0.0f), effector.getErrorSamples());
    EXPECT_EQ(30u, effector.getMemorySpan());
}
