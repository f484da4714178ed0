#pragma once

#include <chrono>

// How long a test waits for something a working program does soon (another
// thread's answer, a window's event, a run or pass reaching its end) before
// it calls the program hung. A passing run never uses it up: each wait ends
// as soon as its condition holds, and the slowest such wait takes about a
// second on a quiet machine, so the limit holds at far more than ten times
// that on a busy two-core machine, and again under a sanitizer: the address
// sanitizer slows a program up to fivefold, the thread sanitizer far more
// (a case of the program test runs over twenty minutes on a busy machine),
// so each has its own factor. Work that must also be quick is bounded in
// processor time instead (ChildLimits).
struct Patience {
    static constexpr int kAddressSanitizerSlowdown = 5;
    static constexpr int kThreadSanitizerSlowdown = 15;
#if defined(__SANITIZE_THREAD__)
    static constexpr int kSanitizerSlowdown = kThreadSanitizerSlowdown;
#elif defined(__SANITIZE_ADDRESS__)
    static constexpr int kSanitizerSlowdown = kAddressSanitizerSlowdown;
#else
    static constexpr int kSanitizerSlowdown = 1;
#endif
    static constexpr std::chrono::seconds kLimit{120 * kSanitizerSlowdown};
};
