#pragma once

#include <cstddef>
#include <functional>

// Runs work in a forked child whose address space may grow by at most a
// given number of bytes beyond what this process has mapped, and whose
// processor time is bounded too, so that a test can show that some work
// needs little memory and little time without timing it. The result is the
// value `work` returns (0 to 250), OutOfMemory when it threw std::bad_alloc,
// or Killed when the child ended otherwise (a crash, the time limit).
// Sanitizer builds reserve huge shadow mappings, where an address-space
// limit means nothing: there Available() is false and such tests skip.
class ChildLimits {
public:
    static constexpr int kOutOfMemory = 253;
    static constexpr int kKilled = 254;

    static bool Available();
    static int Run(std::size_t growthBytes, unsigned cpuSeconds, const std::function<int()>& work);
};
