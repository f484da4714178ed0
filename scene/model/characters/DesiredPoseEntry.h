#pragma once

#include "base/math/Vector4.h"

// One effector's target within a run-time desired pose: a one-degree
// effector takes the first component, a skeletal effector all four.
struct DesiredPoseEntry {
    int effectorIndex = 0;
    QX::Vector4 value;
};
