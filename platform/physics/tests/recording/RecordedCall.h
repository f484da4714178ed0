#pragma once

#include "platform/physics/KitObject.h"
#include "platform/physics/tests/recording/RecordedOp.h"

#include <vector>

namespace platform::physics {

// One logged operation: its target, the numbers it was handed in the order
// of the call, and the other objects or blocks it names (other bodies and
// models, memory tables, callbacks, pair matrices), in that order too.
struct RecordedCall {
    Op op;
    const KitObject* target;
    std::vector<double> args;
    std::vector<const void*> refs;
};

} // namespace platform::physics
