#include "platform/os/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform::os {

void adviseHugePages(void* room, std::size_t size)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(room);
    // Rounds the start up and the end down to 2 MiB bounds: a room from 3 to 9 MiB gets advice for
    // 4 to 8 MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace platform::os
