#pragma once

#include "control/EffectorParameters.h"
#include "scene/model/EffectorBaseData.h"

namespace QXData {

// The stored form of an effector on one degree of one joint: the degree and
// the settings its run-time effector starts from.
class EffectorData : public EffectorBaseData {
public:
    EffectorData() = default;
    EffectorData(const EffectorData& other) = default;

    // The joint degree the effector drives (0-2 rotations, 3-5 positions).
    unsigned m_dof = 0;
    EffectorParameters m_initialSettings;
};

} // namespace QXData
