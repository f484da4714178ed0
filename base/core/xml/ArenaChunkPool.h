#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace AdvXMLParser {

// Large blocks that parsed documents' arenas take and give back. A few freed
// blocks are kept for the next document: handing fresh pages to the process
// costs a fault per page, more than reading the text that fills them.
class ArenaChunkPool {
public:
    struct Chunk {
        void* memory;
        size_t size;
    };

    // The process's pool; safe to use from several threads.
    static ArenaChunkPool& instance();

    // A block of at least that size.
    Chunk acquire(size_t minimumSize);
    void release(Chunk chunk);
    // The bytes of the blocks kept for reuse.
    size_t keptBytes();

    // Blocks kept beyond this total are freed.
    static constexpr size_t kKeptBytes = size_t(64) << 20;

private:
    ArenaChunkPool() = default;
    ~ArenaChunkPool();

    std::mutex m_mutex;
    std::vector<Chunk> m_free;
    size_t m_keptBytes = 0;
};

} // namespace AdvXMLParser
