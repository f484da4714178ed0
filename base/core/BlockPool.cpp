/*
 * Hands out fixed-size blocks from a free list whose links lie inside the free blocks themselves.
 * allocate() takes the head and adds a chunk when the list is empty, and free() makes the returned
 * block the new head. Free blocks stay poisoned for AddressSanitizer, so the pool has to unpoison
 * one before it reads the link.
 */
#include "base/core/BlockPool.h"

#include <sanitizer/asan_interface.h>

#include <limits>
#include <new>
#include <stdexcept>

namespace {

std::size_t checkedAlignment(std::size_t alignment)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 48 & 47 is 32. Zero
    // is already refused by the first condition.
    if (alignment < alignof(void*) || (alignment & (alignment - 1)) != 0)
        throw std::invalid_argument("BlockPool: block alignment must be a power of two of at least a pointer's");
    return alignment;
}

std::size_t strideFor(std::size_t blockSize, std::size_t alignment)
{
    if (blockSize == 0 || blockSize > std::numeric_limits<std::size_t>::max() / 2)
        throw std::invalid_argument("BlockPool: unusable block size");
    // A free block holds the link to the next one in its first word.
    const std::size_t size = blockSize < sizeof(void*) ? sizeof(void*) : blockSize;
    // Rounds up to a multiple of the alignment: 100 bytes at 64 give 163 / 64 = 2, so 128. The
    // limit of half the range above keeps the sum from overflowing.
    return (size + alignment - 1) / alignment * alignment;
}

} // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t blockAlignment)
    : m_stride(strideFor(blockSize, checkedAlignment(blockAlignment)))
    , m_blocksPerChunk(blocksPerChunk)
    , m_alignment(blockAlignment)
{
    // Dividing avoids the overflow that the product of stride and count could have when a chunk's
    // size is computed.
    if (blocksPerChunk == 0 || blocksPerChunk > std::numeric_limits<std::size_t>::max() / m_stride)
        throw std::invalid_argument("BlockPool: unusable number of blocks per chunk");
}

BlockPool::~BlockPool()
{
    // Chunks are released whether or not their blocks were given back, so no block may be used
    // after this.
    for (void* chunk : m_chunks) {
        ASAN_UNPOISON_MEMORY_REGION(chunk, m_stride * m_blocksPerChunk);
        ::operator delete(chunk, std::align_val_t(m_alignment));
    }
}

void* BlockPool::allocate()
{
    std::lock_guard lock(m_lock);
    if (!m_freeList) {
        // Room for the pointer is made first, so push_back() cannot throw and lose a chunk just
        // obtained.
        m_chunks.reserve(m_chunks.size() + 1);
        auto* chunk = static_cast<std::byte*>(
            ::operator new(m_stride * m_blocksPerChunk, std::align_val_t(m_alignment)));
        m_chunks.push_back(chunk);
        FreeBlock* next = nullptr;
        // Runs from the last block to the first, so next ends as the lowest address and becomes
        // the head.
        for (std::size_t k = m_blocksPerChunk; k-- > 0;) {
            next = ::new (chunk + k * m_stride) FreeBlock{next};
            ASAN_POISON_MEMORY_REGION(next, m_stride);
        }
        m_freeList = next;
    }
    FreeBlock* block = m_freeList;
    ASAN_UNPOISON_MEMORY_REGION(block, m_stride);
    m_freeList = block->next;
    return block;
}

void BlockPool::free(void* block)
{
    if (!block)
        return;
    std::lock_guard lock(m_lock);
    m_freeList = ::new (block) FreeBlock{m_freeList};
    // Under AddressSanitizer a free block may not be touched, so a handle
    // still using a block it gave back is reported where it reads.
    ASAN_POISON_MEMORY_REGION(block, m_stride);
}
