#pragma once

#include "scene/nodes/TransformNode.h"

namespace QXData {

// What a character needs of a stored sensor: a named node that it owns and
// that scripts reach by name. The sensor kinds live in the control library.
class SensorData : public TransformNode {
protected:
    SensorData() = default;
    SensorData(const SensorData& other) = default;
};

} // namespace QXData
