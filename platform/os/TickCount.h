#pragma once

#include <cstdint>

namespace platform::os {

// Milliseconds of a clock that never goes back (the system's uptime clock),
// for measuring how long something has stood; not a time of day.
std::uint64_t tickCount();

} // namespace platform::os
