#pragma once

#include "control/Effector.h"
#include "control/tests/RecordingJoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace controltest {

// Every degree reads a value that the effector must not take; the driven
// degree gets its own value on each tick.
inline void fillDegreesWithDecoys(RecordingJoint& joint)
{
    for (float& other : joint.actual)
        other = 100.0f;
}

// One tick with the driven degree at the actual value and no desired
// position: the joint is sent only the degree's velocity and force cap, in
// that order in joint.values, and the error is the actual value. Callers
// wrap it in ASSERT_NO_FATAL_FAILURE before reading joint.values.
inline void tickWithoutDesiredPosition(Effector& effector, RecordingJoint& joint, unsigned dof, float actual,
                                       float expectedVelocity)
{
    joint.actual[dof] = actual;
    joint.calls.clear();
    joint.values.clear();
    effector.tick();
    const std::string degree = std::to_string(dof);
    EXPECT_EQ((std::vector<std::string>{"velocity " + degree, "maxForce " + degree, "applyDrive"}), joint.calls);
    ASSERT_EQ(2u, joint.values.size());
    EXPECT_FLOAT_EQ(expectedVelocity, float(joint.values[0]));
    EXPECT_FLOAT_EQ(actual, effector.getError());
}

} // namespace controltest
