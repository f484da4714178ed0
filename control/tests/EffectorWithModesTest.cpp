#include "control/EffectorWithModes.h"

#include "control/tests/EffectorTickTestSupport.h"
#include "control/tests/RecordingJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using controltest::RecordingJoint;

struct Settings {
    unsigned span;
    const char* window;
    float gain;
    float maxAccumulation;
};

// An effector set up as its stored record sets it up, on a joint wide
// enough that a desired value of 0 stays 0; gradient 2, capped at 1.5.
EffectorWithModes effectorOn(RecordingJoint& joint, unsigned dof, const Settings& s, float baseForceCap)
{
    EffectorWithModes effector;
    effector.setClient(&joint);
    effector.setDof(dof);
    effector.setGradient(2.0f);
    effector.setGradientCap(1.5f);
    effector.setBaseForceCap(baseForceCap);
    effector.setMemorySpan(s.span);
    effector.setWindowFunction(s.window);
    effector.setWindowGain(s.gain);
    effector.setMaxAccumulation(s.maxAccumulation);
    effector.setScaledDesiredDisplacement(0.0f);
    return effector;
}

struct ModesCase {
    const char* label;
    Settings settings;
    float baseForceCap;
    bool active;
    // The driven degree's actual value on each tick, which is the error.
    std::vector<float> actuals;
    std::vector<float> velocities;
    // The force cap after each tick; the joint gets it while active.
    std::vector<float> forceCaps;
};

const ModesCase kModesCases[] = {
    {"flat weights add up the errors until the history is full",
     {3, "Flat", 1.0f, 20.0f}, 1.0f, true,
     {2.0f, -2.0f, 2.0f, -2.0f, 2.0f},
     {-1.5f, 1.5f, -1.5f, 1.5f, -1.5f},
     {3.0f, 5.0f, 7.0f, 7.0f, 7.0f}},
    {"the maximum accumulation bounds the cap from above",
     {3, "Flat", 1.0f, 4.0f}, 1.0f, true,
     {2.0f, 2.0f, 2.0f},
     {-1.5f, -1.5f, -1.5f},
     {3.0f, 4.0f, 4.0f}},
    {"a maximum accumulation of 0 keeps the cap at or below 0",
     {3, "Flat", 1.0f, 0.0f}, 1.0f, true,
     {0.25f, 5.0f, 0.0f},
     {-0.5f, -1.5f, 0.0f},
     {0.0f, 0.0f, 0.0f}},
    {"no lower bound: a negative base stays negative",
     {3, "Zero", 5.0f, 0.0f}, -2.0f, true,
     {1.0f, 1.0f},
     {-1.5f, -1.5f},
     {-2.0f, -2.0f}},
    // Weights 0, 0.5, 1. Until the history is first filled the newest
    // error sits in place order, after that the newest meets weight 1.
    {"rising weights meet the newest error once the history is full",
     {3, "DiagUp", 1.0f, 100.0f}, 0.0f, true,
     {1.0f, -2.0f, 4.0f, 8.0f, 0.0f},
     {-1.5f, 1.5f, -1.5f, -1.5f, 0.0f},
     {0.0f, 1.0f, 5.0f, 10.0f, 4.0f}},
    // Weights 2, 1, 0: the oldest error counts most.
    {"falling weights favour the oldest error",
     {3, "DiagDown", 2.0f, 100.0f}, 0.0f, true,
     {1.0f, 0.5f, 0.25f, 0.0f},
     {-1.5f, -1.0f, -0.5f, 0.0f},
     {2.0f, 2.5f, 2.5f, 1.25f}},
    {"inactive: the cap is computed but the joint gets 0",
     {2, "Flat", 1.0f, 20.0f}, 1.0f, false,
     {1.0f, 1.0f},
     {-1.5f, -1.5f},
     {2.0f, 3.0f}},
    {"a span of 0 keeps one sample weighted by the gain",
     {0, "DiagUp", 2.0f, 20.0f}, 1.0f, true,
     {3.0f, 1.0f},
     {-1.5f, -1.5f},
     {7.0f, 3.0f}},
};

TEST(EffectorWithModesTest, EachTickSendsTheCappedVelocityAndTheWeightedForceCap)
{
    constexpr unsigned kDof = 1;
    for (const ModesCase& c : kModesCases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, -10.0f, 10.0f);
        controltest::fillDegreesWithDecoys(joint);
        EffectorWithModes effector = effectorOn(joint, kDof, c.settings, c.baseForceCap);
        effector.setActive(c.active);
        for (size_t tick = 0; tick < c.actuals.size(); ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick + 1));
            ASSERT_NO_FATAL_FAILURE(
                controltest::tickWithoutDesiredPosition(effector, joint, kDof, c.actuals[tick], c.velocities[tick]));
            EXPECT_FLOAT_EQ(c.forceCaps[tick], effector.getForceCap());
            EXPECT_FLOAT_EQ(c.active ? c.forceCaps[tick] : 0.0f, float(joint.values[1]));
        }
    }
}

TEST(EffectorWithModesTest, SpansTooSmallForTheirWindowNeverSendANotANumberCap)
{
    for (const char* window : {"Flat", "DiagUp", "DiagDown", "Triangle", "Zero"})
        for (unsigned span : {0u, 1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(window) + " " + std::to_string(span));
            RecordingJoint joint(true, -10.0f, 10.0f);
            EffectorWithModes effector = effectorOn(joint, 0, {span, window, 2.0f, 100.0f}, 1.0f);
            for (float actual : {1.0f, 2.0f, 3.0f}) {
                joint.actual[0] = actual;
                joint.values.clear();
                effector.tick();
                ASSERT_EQ(2u, joint.values.size());
                EXPECT_FALSE(std::isnan(joint.values[1]));
            }
        }
}

TEST(EffectorWithModesTest, AnEffectorWhoseSpanWasNeverSetDrivesWithTheBaseCap)
{
    // Made by kind name the effector has no weights yet: its errors weigh
    // nothing instead of reading past the weights.
    RecordingJoint joint(true, -10.0f, 10.0f);
    EffectorWithModes effector;
    effector.setClient(&joint);
    effector.setBaseForceCap(3.0f);
    joint.actual[0] = 2.0f;
    effector.tick();
    EXPECT_EQ(3.0f, effector.getForceCap());
}

} // namespace
