#pragma once

#include "scene/nodes/TransformNode.h"

namespace QXData {

// What a character needs of a stored effector: a named node that it owns and
// that scripts reach by name. The effector kinds live in the control library.
class EffectorBaseData : public TransformNode {
protected:
    EffectorBaseData() = default;
    EffectorBaseData(const EffectorBaseData& other) = default;
};

} // namespace QXData
