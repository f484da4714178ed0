/*
 * Takes the steady clock's reading and cuts it down to whole unsigned milliseconds.
 */
#include "platform/os/TickCount.h"

#include <chrono>

namespace platform::os {

std::uint64_t tickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform::os
