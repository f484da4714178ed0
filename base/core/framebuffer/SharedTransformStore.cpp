#include "base/core/framebuffer/SharedTransformStore.h"

#include <cstring>
#include <mutex>
#include <utility>

// Bounded, so one large take does not hold its memory for good. Safe to use
// from several threads; its lock is a leaf.
class SharedTransformStore::ChunkPool {
public:
    // The process's pool, never destroyed: stores of static objects may go
    // after other statics are gone.
    static ChunkPool& instance()
    {
        static auto* pool = new ChunkPool;
        return *pool;
    }

    // Takes the chunks that fit under the bound; the rest stay in `chunks`
    // to be freed with it.
    void give(std::vector<std::unique_ptr<Chunk>>& chunks)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!chunks.empty() && (m_chunks.size() + 1) * sizeof(Chunk) <= kKeptBytes) {
            m_chunks.push_back(std::move(chunks.back()));
            chunks.pop_back();
        }
    }

    // A kept chunk, or null when none is kept.
    std::unique_ptr<Chunk> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_chunks.empty())
            return nullptr;
        std::unique_ptr<Chunk> chunk = std::move(m_chunks.back());
        m_chunks.pop_back();
        return chunk;
    }

private:
    static constexpr std::size_t kKeptBytes = std::size_t(64) << 20;

    ChunkPool() { m_chunks.reserve(kKeptBytes / sizeof(Chunk)); }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
};

SharedTransformStore::SharedTransformStore()
{
    m_identity = add(QX::Matrix4());
}

SharedTransformStore::~SharedTransformStore()
{
    ChunkPool::instance().give(m_chunks);
}

SharedTransformStore::Id SharedTransformStore::add(const QX::Matrix4& value)
{
    Id id = m_firstFree;
    if (id != kNoEntry) {
        std::memcpy(&m_firstFree, static_cast<const void*>(&at(id)), sizeof m_firstFree);
    } else {
        // The allocations come first: when memory runs out nothing changed.
        id = m_made;
        if ((id & kChunkMask) == 0) {
            std::unique_ptr<Chunk> chunk = ChunkPool::instance().take();
            if (!chunk)
                chunk = std::make_unique<Chunk>();
            m_chunks.push_back(std::move(chunk));
        }
        ++m_made;
    }
    at(id).matrix = value;
    holdersOf(id) = 1;
    ++m_held;
    return id;
}

void SharedTransformStore::release(Id id) noexcept
{
    if (--holdersOf(id) != 0)
        return;
    std::memcpy(static_cast<void*>(&at(id)), &m_firstFree, sizeof m_firstFree);
    m_firstFree = id;
    --m_held;
}
