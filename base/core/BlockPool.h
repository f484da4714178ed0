#pragma once

#include "CriticalSection.h"

#include <cstddef>
#include <vector>

// Fixed-size blocks carved from larger chunks, so that objects made and
// dropped at a high rate cost no heap call each. A chunk's blocks are
// threaded into a free list in address order; freed blocks are reused last
// in, first out; chunks go back to the system only when the pool is
// destroyed. Every take and give-back runs under the pool's lock, so blocks
// may be taken and freed on any thread.
class BlockPool {
public:
    // Blocks of at least blockSize bytes, each aligned to blockAlignment (a
    // power of two, at least a pointer's alignment), blocksPerChunk of them
    // in a chunk. Throws std::invalid_argument for sizes it cannot make.
    BlockPool(std::size_t blockSize, std::size_t blocksPerChunk, std::size_t blockAlignment = 64);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // An uninitialised block; a new chunk is obtained when none is free
    // (std::bad_alloc when the system has no memory left).
    void* allocate();

    // Gives a block of this pool back; null is ignored.
    void free(void* block);

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    const std::size_t m_stride;
    const std::size_t m_blocksPerChunk;
    const std::size_t m_alignment;
    FreeBlock* m_freeList = nullptr;
    std::vector<void*> m_chunks;
    CriticalSection m_lock;
};
