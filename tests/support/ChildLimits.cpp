/*
 * Runs work in a forked child under address-space and processor-time limits, and tells the parent
 * through the exit code how it ended.
 */
#include "tests/support/ChildLimits.h"

#include <fstream>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The bytes this process has mapped now (the first field of statm, in pages).
std::size_t MappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace

bool ChildLimits::Available()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

int ChildLimits::Run(std::size_t growthBytes, unsigned cpuSeconds, const std::function<int()>& work)
{
    // The address-space limit counts what is already mapped, which the child inherits: with 300
    // MiB mapped and 64 MiB of growth it is 364 MiB.
    const std::size_t limit = MappedBytes() + growthBytes;
    const pid_t child = ::fork();
    if (child < 0)
        return kKilled;
    if (child == 0) {
        const rlimit space{limit, limit};
        ::setrlimit(RLIMIT_AS, &space);
        const rlimit cpu{cpuSeconds, cpuSeconds};
        ::setrlimit(RLIMIT_CPU, &cpu);
        // Stays as it is when work throws anything but bad_alloc.
        int code = kKilled;
        try {
            code = work();
        } catch (const std::bad_alloc&) {
            code = kOutOfMemory;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    // An exit status keeps only the low 8 bits, so 256 from work would arrive as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
}
