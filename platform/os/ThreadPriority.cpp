#include "platform/os/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::os {

namespace {

constexpr int kNiceStep = 5;

// Linux keeps a nice value per thread; the main thread's (thread id ==
// process id) stands for the process.
int niceOf(int kernelThreadId, bool* ok)
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(kernelThreadId));
    *ok = !(nice == -1 && errno != 0);
    return nice;
}

int processNice()
{
    bool ok = false;
    const int nice = niceOf(static_cast<int>(getpid()), &ok);
    return ok ? nice : 0;
}

} // namespace

namespace detail {

int currentKernelThreadId()
{
    return static_cast<int>(syscall(SYS_gettid));
}

bool setThreadPriority(int kernelThreadId, ThreadPriority priority)
{
    const int target = std::clamp(processNice() - kNiceStep * static_cast<int>(priority), -20, 19);
    return setpriority(PRIO_PROCESS, static_cast<id_t>(kernelThreadId), target) == 0;
}

} // namespace detail

bool setCurrentThreadPriority(ThreadPriority priority)
{
    return detail::setThreadPriority(detail::currentKernelThreadId(), priority);
}

ThreadPriority currentThreadPriority()
{
    bool ok = false;
    const int nice = niceOf(detail::currentKernelThreadId(), &ok);
    if (!ok)
        return ThreadPriority::Normal;
    const int offset = nice - processNice();
    // Nearest level; a clamped value still lands on the side it was moved to.
    if (offset >= 8)
        return ThreadPriority::Lowest;
    if (offset >= 3)
        return ThreadPriority::BelowNormal;
    if (offset > -3)
        return ThreadPriority::Normal;
    if (offset > -8)
        return ThreadPriority::AboveNormal;
    return ThreadPriority::Highest;
}

} // namespace platform::os
