#pragma once

#include "base/expr/values/SymbolSource.h"

// A run-time measurement of the running simulation that scripts read. Its
// owner keeps it by name; a character resets it with its effectors.
class Sensor : public SymbolSource {
public:
    // Readings are computed when asked for, so a reset has nothing to undo:
    // sensors keep their own state (start times, samples) across it.
    virtual void reset() {}

protected:
    Sensor() = default;
    Sensor(const Sensor&) = default;
    Sensor& operator=(const Sensor&) = default;
};
