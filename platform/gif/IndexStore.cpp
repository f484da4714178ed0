#include "platform/gif/IndexStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace platform::gif {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMaxSlabBytes = 8 * kHugePage;

} // namespace

std::uint8_t* IndexStore::allocate(std::size_t bytes)
{
    if (m_slabs.empty() || m_capacity - m_used < bytes) {
        // Each slab as large as all before it (a small image stays small),
        // up to a limit that bounds what the last one leaves unused.
        const std::size_t wanted = std::max(bytes, std::min(m_total, kMaxSlabBytes));
        const std::size_t size = (wanted + kHugePage - 1) / kHugePage * kHugePage;
        auto* slab = static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, size));
        if (!slab)
            throw std::bad_alloc();
        m_slabs.emplace_back(slab);
        // Only advice: without huge pages the slab works the same.
        madvise(slab, size, MADV_HUGEPAGE);
        m_used = 0;
        m_capacity = size;
        m_total += size;
    }
    std::uint8_t* out = m_slabs.back().get() + m_used;
    m_used += bytes;
    return out;
}

} // namespace platform::gif
