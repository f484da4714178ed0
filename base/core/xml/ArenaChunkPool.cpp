/*
 * Recycles malloc blocks: acquire hands out the smallest kept block that fits or allocates a new
 * one, and release keeps a block while the total stays within kKeptBytes, else frees it.
 * m_keptBytes equals the summed sizes in m_free, so both change together under m_mutex.
 */
#include "base/core/xml/ArenaChunkPool.h"

#include <cstdlib>
#include <new>

namespace AdvXMLParser {

ArenaChunkPool& ArenaChunkPool::instance()
{
    // Never destroyed, so that documents alive at exit can still give back.
    static ArenaChunkPool* const kPool = new ArenaChunkPool();
    return *kPool;
}

ArenaChunkPool::~ArenaChunkPool()
{
    for (const Chunk& chunk : m_free)
        std::free(chunk.memory);
}

ArenaChunkPool::Chunk ArenaChunkPool::acquire(size_t minimumSize)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t best = m_free.size();
        for (size_t i = 0; i < m_free.size(); ++i)
            if (m_free[i].size >= minimumSize && (best == m_free.size() || m_free[i].size < m_free[best].size))
                best = i;
        if (best != m_free.size()) {
            // The block may be larger than requested. Its real size travels with it and must come
            // back unchanged to release, or the total would drift.
            Chunk chunk = m_free[best];
            // Order in m_free has no meaning, so the last entry fills the gap.
            m_free[best] = m_free.back();
            m_free.pop_back();
            m_keptBytes -= chunk.size;
            return chunk;
        }
    }
    void* memory = std::malloc(minimumSize);
    if (!memory)
        throw std::bad_alloc();
    return Chunk{memory, minimumSize};
}

size_t ArenaChunkPool::keptBytes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keptBytes;
}

void ArenaChunkPool::release(Chunk chunk)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_keptBytes + chunk.size <= kKeptBytes) {
            m_free.push_back(chunk);
            m_keptBytes += chunk.size;
            return;
        }
    }
    std::free(chunk.memory);
}

} // namespace AdvXMLParser
