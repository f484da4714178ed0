#pragma once

namespace platform::os {

// Scheduling levels of a thread, from the least to the most CPU it gets.
// On Linux they are nice values relative to the process's own (the main
// thread's): Lowest +10, BelowNormal +5, Normal 0, AboveNormal -5,
// Highest -10, clamped to the range the kernel allows. They are best
// effort: raising a thread above the process needs the privilege to do so.
enum class ThreadPriority { Lowest = -2, BelowNormal = -1, Normal = 0, AboveNormal = 1, Highest = 2 };

// Sets the calling thread's level; false when the system refused.
bool setCurrentThreadPriority(ThreadPriority priority);

// The calling thread's level: the one nearest to its nice value.
ThreadPriority currentThreadPriority();

namespace detail {
// Sets the level of the thread with the given kernel thread id.
bool setThreadPriority(int kernelThreadId, ThreadPriority priority);
// The kernel thread id of the calling thread.
int currentKernelThreadId();
} // namespace detail

} // namespace platform::os
