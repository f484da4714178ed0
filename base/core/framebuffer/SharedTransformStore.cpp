#include "base/core/framebuffer/SharedTransformStore.h"

#include <cstring>

SharedTransformStore::SharedTransformStore()
{
    m_identity = add(QX::Matrix4());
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
            auto chunk = std::make_unique<Chunk>();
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
