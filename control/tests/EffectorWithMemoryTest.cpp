/*
 * Drives EffectorWithMemory on a recording joint and checks the force cap its errors earn: the
 * base cap plus the integral gradient times the mean absolute error over the remembered ticks. A
 * table feeds in actual values tick by tick and lists the velocity, maximum force and cap expected
 * after each. The other tests change the span, which empties the window, and set the integral
 * gradient through a script handle.
 */
#include "control/EffectorWithMemory.h"

#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "control/EffectorWithModes.h"
#include "control/tests/ControlTestSupport.h"
#include "control/tests/EffectorTickTestSupport.h"
#include "control/tests/RecordingJoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controltest::RecordingJoint;

// The lists run in parallel, one entry per tick. The loop takes its length from actuals, so a
// shorter list beside it would be read past its end. A velocity is minus the gradient times the
// error, then clipped: 0.25 gives -0.5, while 2 would give -4 and is held at -1.5.
struct MemoryCase {
    const char* label;
    unsigned span;
    float integralGradient;
    float baseForceCap;
    bool active;
    // The driven degree's actual value on each tick; the desired value is 0,
    // so each is also the error.
    std::vector<float> actuals;
    // What the joint is sent on each tick.
    std::vector<float> velocities;
    // Equal to forceCaps while active. An inactive effector sends 0 but still remembers errors:
    // with span 2, integral gradient 4 and base 1, errors of 0.25 give 1 + 4 * 0.125 = 1.5, then 1
    // + 4 * 0.25 = 2.
    std::vector<float> maxForces;
    // The effector's own force cap after each tick.
    std::vector<float> forceCaps;
};

// Gradient 2 with a cap of 1.5: errors of 0.5 and below drive unclipped.
const MemoryCase kMemoryCases[] = {
    {"no integral gradient: the base cap on every tick",
     20, 0.0f, 10.0f, true,
     {0.5f, -0.25f, 2.0f},
     {-1.0f, 0.5f, -1.5f},
     {10.0f, 10.0f, 10.0f},
     {10.0f, 10.0f, 10.0f}},
    {"the first filling is diluted by the starting zeros, then the mean holds",
     4, 10.0f, 1.0f, true,
     {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f},
     {-1.5f, 1.5f, -1.5f, 1.5f, -1.5f, 1.5f},
     {3.5f, 6.0f, 8.5f, 11.0f, 11.0f, 11.0f},
     {3.5f, 6.0f, 8.5f, 11.0f, 11.0f, 11.0f}},
    {"after the first filling the oldest error leaves the window",
     2, 1.0f, 0.0f, true,
     {2.0f, -4.0f, 0.0f, 0.0f},
     {-1.5f, 1.5f, 0.0f, 0.0f},
     {1.0f, 3.0f, 2.0f, 0.0f},
     {1.0f, 3.0f, 2.0f, 0.0f}},
    {"one tick with error 2 over a span of 20 means 0.1",
     20, 1.0f, 0.0f, true,
     {-2.0f},
     {1.5f},
     {0.1f},
     {0.1f}},
    {"inactive: velocities still sent, but maximum force 0",
     2, 4.0f, 1.0f, false,
     {0.25f, 0.25f, 0.25f},
     {-0.5f, -0.5f, -0.5f},
     {0.0f, 0.0f, 0.0f},
     {1.5f, 2.0f, 2.0f}},
    {"a span of 0 keeps one sample: the last error alone",
     0, 2.0f, 1.0f, true,
     {1.0f, -3.0f, 0.5f},
     {-1.5f, 1.5f, -1.0f},
     {3.0f, 7.0f, 2.0f},
     {3.0f, 7.0f, 2.0f}},
};

TEST(EffectorWithMemoryTest, EachTickSendsTheCappedVelocityAndTheForceCapTheErrorsEarned)
{
    // Not 0, the degree driven when setDof is not called, so an ignored setDof would read a decoy.
    constexpr unsigned kDof = 2;
    for (const MemoryCase& c : kMemoryCases) {
        SCOPED_TRACE(c.label);
        RecordingJoint joint(true, -10.0f, 10.0f);
        controltest::fillDegreesWithDecoys(joint);
        EffectorWithMemory effector;
        effector.setClient(&joint);
        effector.setDof(kDof);
        effector.setGradient(2.0f);
        effector.setGradientCap(1.5f);
        effector.setBaseForceCap(c.baseForceCap);
        effector.setActive(c.active);
        effector.setMemorySpan(c.span);
        effector.setIntegralGradient(c.integralGradient);
        effector.setScaledDesiredDisplacement(0.0f);
        for (size_t tick = 0; tick < c.actuals.size(); ++tick) {
            SCOPED_TRACE("tick " + std::to_string(tick + 1));
            // A failed ASSERT in the helper returns from the helper alone; this wrapper ends the
            // test before values[1] is read from a list that may be too short.
            ASSERT_NO_FATAL_FAILURE(
                controltest::tickWithoutDesiredPosition(effector, joint, kDof, c.actuals[tick], c.velocities[tick]));
            EXPECT_FLOAT_EQ(c.maxForces[tick], float(joint.values[1]));
            EXPECT_FLOAT_EQ(c.forceCaps[tick], effector.getForceCap());
        }
    }
}

TEST(EffectorWithMemoryTest, ANewSpanForgetsTheErrorsAndASpanOf0KeepsOneSample)
{
    RecordingJoint joint(true, -10.0f, 10.0f);
    EffectorWithMemory effector;
    effector.setClient(&joint);
    effector.setMemorySpan(2);
    effector.setIntegralGradient(1.0f);
    effector.setBaseForceCap(0.0f);
    joint.actual[0] = 4.0f;
    effector.tick();
    // The window holds the 4 and one starting zero, so the mean is 2.
    EXPECT_FLOAT_EQ(2.0f, effector.getForceCap());

    effector.setMemorySpan(4);
    EXPECT_EQ(4u, effector.getMemorySpan());
    EXPECT_EQ(0.0f, effector.getErrorWindow().mean());
    // Had the 4 survived the new span, the mean over four places would now be 1 instead of 0.
    joint.actual[0] = 0.0f;
    effector.tick();
    EXPECT_FLOAT_EQ(0.0f, effector.getForceCap());

    EXPECT_NO_THROW(effector.setMemorySpan(0));
    EXPECT_EQ(EffectorWithMemory::kSmallestMemorySpan, effector.getMemorySpan());
    EXPECT_EQ(1u, effector.getErrorWindow().size());
}

TEST(EffectorWithMemoryTest, ScriptsSetTheIntegralGradientButCannotReadIt)
{
    controltest::registerOnce();
    EffectorWithMemory effector;
    ExprParser::ValuePtr handle = effector.getSymbol("SetIntegralGradient");
    // Fatal, because the lines below use the handle's type.
    ASSERT_FALSE(ExprParser::isNullValue(handle));
    EXPECT_TRUE(handle.getType()->isWritable());
    EXPECT_FALSE(handle.getType()->isReadable());
    handle.getType()->assign(handle, ExprParser::ValuePtr(2.5f));
    EXPECT_EQ(2.5f, effector.getIntegralGradient());
    // The plain effector's names stay reachable through the kind's base.
    EXPECT_TRUE(effector.getSymbol("ForceCap").getType()->isReadable());
    // The name is the memory kind's own.
    EffectorWithModes modes;
    // An unknown name comes back as a null value here, not as an exception.
    EXPECT_TRUE(ExprParser::isNullValue(modes.getSymbol("SetIntegralGradient")));
}

} // namespace
