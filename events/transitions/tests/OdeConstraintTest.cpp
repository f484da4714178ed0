/*
 * Checks in a stepped ODE world that a Lock constraint carries a fully simulated body against
 * gravity while its range lasts, frames 0 to 59, and lets go from frame 60 on.
 */
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/tests/TransitionsTestSupport.h"

#include "scene/nodes/bodies/PhysicsLevel.h"

#include <gtest/gtest.h>

namespace {

using QXData::MetaBodyConstraintData;

constexpr int kPinEnd = 60;
constexpr int kLastFrame = 120;
constexpr float kHeight = 1.0f;
// How far a pinned body may sag at the constraint's strength.
constexpr float kHoldTolerance = 0.01f;

// Body part "a" of the figure simulated in full on ODE under gravity.
class OdeConstraint : public transitionstest::Figure {
public:
    OdeConstraint() : Figure(Kit::Dynamics) { body("a")->setPhysicsLevel(FullPhysics, position()); }

    float height() { return jointsim::runtimeBody(*body("a")).getPosition()[1]; }
};

TEST_F(OdeConstraint, ALockHoldsTheBodyDuringItsRangeAndLetsItFallAfter)
{
    auto pin = std::make_unique<MetaBodyConstraintData>("Pin", MetaBodyConstraintData::Lock, 0, kPinEnd, 3);
    pin->setCharacter(character);
    pin->setObjectNames({fullName("a")});
    MetaBodyConstraintData& event = keep(std::move(pin));
    event.incarnate();
    event.update(-1);
    for (int frame = 0; frame < kPinEnd; ++frame) {
        // update comes before step, so the magnet's state for a frame applies to the step taken
        // for it.
        event.update(frame);
        adapter.step();
        ASSERT_NEAR(height(), kHeight, kHoldTolerance) << "held at frame " << frame;
    }
    for (int frame = kPinEnd; frame < kLastFrame; ++frame) {
        event.update(frame);
        adapter.step();
    }
    // After the free frames 60 to 119 the body must be more than 1 below its start, so below
    // height 0.
    EXPECT_LT(height(), kHeight - 1.0f) << "falls once the range is over";
    event.stopSimulation();
}

} // namespace
