#include "base/core/containers/BlockPool.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace {

std::size_t checkedAlignment(std::size_t alignment)
{
    if (alignment < alignof(void*) || (alignment & (alignment - 1)) != 0)
        throw std::invalid_argument("BlockPool: block alignment must be a power of two of at least a pointer's");
    return alignment;
}

std::size_t strideFor(std::size_t blockSize, std::size_t alignment)
{
    if (blockSize == 0 || blockSize > std::numeric_limits<std::size_t>::max() / 2)
        throw std::invalid_argument("BlockPool: unusable block size");
    // A free block on the shared list holds the link to the next one in its
    // first word.
    const std::size_t size = blockSize < sizeof(void*) ? sizeof(void*) : blockSize;
    return (size + alignment - 1) / alignment * alignment;
}

std::atomic<std::uint64_t> nextPoolId{1};

// The pools alive, by id: a thread that ends hands its cached blocks back
// only to a pool that still exists. Never destroyed, so threads ending
// during exit still find it.
struct LivePools {
    std::mutex lock;
    std::unordered_map<std::uint64_t, BlockPool*> pools;
};

LivePools& livePools()
{
    static LivePools* const kLive = new LivePools;
    return *kLive;
}

// A thread's cached free blocks of one pool; blocks[count - 1] is handed out
// next. Cached blocks stay poisoned under AddressSanitizer: the cache keeps
// their addresses here rather than in the blocks.
struct CacheSlot {
    static constexpr std::size_t kCapacity = 128;
    static constexpr std::size_t kBatch = kCapacity / 2;

    std::uint64_t poolId;
    BlockPool* pool;
    std::size_t count;
    void* blocks[kCapacity];
};

// Plain data with constant initialisation, so that reaching it costs no
// initialisation check and it stays readable while the thread's other
// objects are destroyed.
struct ThreadCache {
    static constexpr std::size_t kSlots = 6;

    CacheSlot slots[kSlots];
    std::size_t nextEviction;
    // Set once the thread's cached blocks have been handed back at its end;
    // pools are then used through their lock only.
    bool closed;
    bool armed;
};

thread_local ThreadCache threadCache{};

} // namespace

// Reaches the pools' shared lists on behalf of the thread caches.
class BlockPoolThreadCache {
public:
    static CacheSlot* slotFor(BlockPool& pool)
    {
        ThreadCache& cache = threadCache;
        for (CacheSlot& slot : cache.slots) {
            if (slot.poolId == pool.m_id)
                return &slot;
        }
        if (cache.closed)
            return nullptr;
        arm();
        CacheSlot* claimed = nullptr;
        for (CacheSlot& slot : cache.slots) {
            if (slot.poolId == 0) {
                claimed = &slot;
                break;
            }
        }
        if (claimed == nullptr) {
            claimed = &cache.slots[cache.nextEviction++ % ThreadCache::kSlots];
            handBack(*claimed);
        }
        claimed->poolId = pool.m_id;
        claimed->pool = &pool;
        claimed->count = 0;
        return claimed;
    }

    // Returns the slot's blocks to its pool when the pool still exists, and
    // empties the slot.
    static void handBack(CacheSlot& slot)
    {
        if (slot.count > 0) {
            LivePools& live = livePools();
            std::lock_guard lock(live.lock);
            // Under the lock the pool cannot be destroyed while it takes
            // the blocks back.
            if (live.pools.count(slot.poolId) != 0)
                slot.pool->giveBackBatch(slot.blocks, slot.count);
        }
        slot.count = 0;
        slot.poolId = 0;
        slot.pool = nullptr;
    }

    // Forgets this thread's blocks of a pool being destroyed.
    static void forget(const BlockPool& pool)
    {
        for (CacheSlot& slot : threadCache.slots) {
            if (slot.poolId == pool.m_id) {
                slot.count = 0;
                slot.poolId = 0;
                slot.pool = nullptr;
            }
        }
    }

private:
    // Hands the thread's cached blocks back when the thread ends.
    struct Closer {
        ~Closer()
        {
            ThreadCache& cache = threadCache;
            cache.closed = true;
            for (CacheSlot& slot : cache.slots)
                handBack(slot);
        }
    };

    static void arm()
    {
        ThreadCache& cache = threadCache;
        if (cache.armed)
            return;
        thread_local Closer closer;
        cache.armed = true;
    }
};

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t blockAlignment)
    : m_stride(strideFor(blockSize, checkedAlignment(blockAlignment)))
    , m_blocksPerChunk(blocksPerChunk)
    , m_alignment(blockAlignment)
    , m_id(nextPoolId.fetch_add(1, std::memory_order_relaxed))
{
    if (blocksPerChunk == 0 || blocksPerChunk > std::numeric_limits<std::size_t>::max() / m_stride)
        throw std::invalid_argument("BlockPool: unusable number of blocks per chunk");
    LivePools& live = livePools();
    std::lock_guard lock(live.lock);
    live.pools.emplace(m_id, this);
}

BlockPool::~BlockPool()
{
    {
        LivePools& live = livePools();
        std::lock_guard lock(live.lock);
        live.pools.erase(m_id);
    }
    // Other threads' caches may still name blocks of this pool; they drop
    // them when they find the pool gone.
    BlockPoolThreadCache::forget(*this);
    for (void* chunk : m_chunks) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, m_stride * m_blocksPerChunk);
        ::operator delete(chunk, std::align_val_t(m_alignment));
    }
}

void* BlockPool::allocate()
{
    CacheSlot* slot = BlockPoolThreadCache::slotFor(*this);
    void* block = nullptr;
    if (slot == nullptr) {
        takeBatch(&block, 1);
    } else {
        if (slot->count == 0)
            slot->count = takeBatch(slot->blocks, CacheSlot::kBatch);
        block = slot->blocks[--slot->count];
    }
    ASAN_UNPOISON_MEMORY_REGION(block, m_stride);
    return block;
}

void BlockPool::free(void* block)
{
    if (!block)
        return;
    // Under AddressSanitizer a free block may not be touched, so a handle
    // still using a block it gave back is reported where it reads.
    ASAN_POISON_MEMORY_REGION(block, m_stride);
    CacheSlot* slot = BlockPoolThreadCache::slotFor(*this);
    if (slot == nullptr) {
        giveBackBatch(&block, 1);
        return;
    }
    if (slot->count == CacheSlot::kCapacity) {
        // The oldest half goes to the shared list; the recent half stays.
        giveBackBatch(slot->blocks, CacheSlot::kBatch);
        slot->count -= CacheSlot::kBatch;
        std::memmove(slot->blocks, slot->blocks + CacheSlot::kBatch, slot->count * sizeof(void*));
    }
    slot->blocks[slot->count++] = block;
}

void BlockPool::addChunk()
{
    m_chunks.reserve(m_chunks.size() + 1);
    auto* chunk = static_cast<std::byte*>(::operator new(m_stride * m_blocksPerChunk, std::align_val_t(m_alignment)));
    m_chunks.push_back(chunk);
    FreeBlock* next = nullptr;
    for (std::size_t k = m_blocksPerChunk; k-- > 0;) {
        next = ::new (chunk + k * m_stride) FreeBlock{next};
        ASAN_POISON_MEMORY_REGION(next, m_stride);
    }
    m_freeList = next;
}

std::size_t BlockPool::takeBatch(void** out, std::size_t count)
{
    std::lock_guard lock(m_lock);
    if (!m_freeList)
        addChunk();
    std::size_t taken = 0;
    while (taken < count && m_freeList) {
        FreeBlock* block = m_freeList;
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
        m_freeList = block->next;
        ASAN_POISON_MEMORY_REGION(block, sizeof(FreeBlock));
        out[taken++] = block;
    }
    // The first block of the list is handed out first, from the end.
    std::reverse(out, out + taken);
    return taken;
}

void BlockPool::giveBackBatch(void* const* blocks, std::size_t count)
{
    std::lock_guard lock(m_lock);
    for (std::size_t i = 0; i < count; ++i) {
        ASAN_UNPOISON_MEMORY_REGION(blocks[i], sizeof(FreeBlock));
        m_freeList = ::new (blocks[i]) FreeBlock{m_freeList};
        ASAN_POISON_MEMORY_REGION(blocks[i], sizeof(FreeBlock));
    }
}
