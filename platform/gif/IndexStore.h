#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::gif {

// Memory for the palette indices of every frame of an image, handed out
// from a few large slabs. A fresh page costs the system a fault on its first
// write, and the indices of a long animation run to tens of megabytes:
// slabs aligned to and advised as huge pages take one fault for hundreds of
// small ones where the system allows it.
class IndexStore {
public:
    // `bytes` uninitialised bytes, valid as long as the store.
    std::uint8_t* allocate(std::size_t bytes);

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::vector<std::unique_ptr<std::uint8_t[], Free>> m_slabs;
    std::size_t m_used = 0;     // bytes handed out of the last slab
    std::size_t m_capacity = 0; // bytes of the last slab
    std::size_t m_total = 0;    // bytes of all slabs
};

} // namespace platform::gif
