#pragma once

#include <mutex>

#include <cstddef>
#include <cstdint>
#include <vector>

// Fixed-size blocks carved from larger chunks, so that objects made and
// dropped at a high rate cost no heap call each. A chunk's blocks are
// threaded into a free list in address order; freed blocks are reused last
// in, first out; chunks go back to the system only when the pool is
// destroyed. Blocks may be taken and freed on any thread.
//
// Each thread keeps a small cache of free blocks of the pools it uses in
// front of the shared free list, so that the common take and give-back take
// no lock: the shared list is locked only to move a batch of blocks into or
// out of a cache. A thread's cached blocks go back to the shared list when
// the thread ends; a block freed on another thread than the one that took
// it simply joins the freeing thread's cache.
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
    friend class BlockPoolThreadCache;

    struct FreeBlock {
        FreeBlock* next;
    };

    // Moves up to count blocks off the shared free list into out, the
    // first-listed block last (so that popping from the end of out keeps the
    // list's order), obtaining a chunk when the list is empty. Returns how
    // many were moved (at least one).
    std::size_t takeBatch(void** out, std::size_t count);
    // Puts blocks[0..count) onto the shared free list, blocks[count - 1]
    // ending up first.
    void giveBackBatch(void* const* blocks, std::size_t count);
    // Threads a new chunk's blocks onto the (empty) shared list.
    void addChunk();

    const std::size_t m_stride;
    const std::size_t m_blocksPerChunk;
    const std::size_t m_alignment;
    // Process-unique, unlike the pool's address: a thread cache recognises
    // its pool by it.
    const std::uint64_t m_id;
    FreeBlock* m_freeList = nullptr;
    std::vector<void*> m_chunks;
    std::mutex m_lock; // never re-entered: a plain mutex is cheaper than a recursive one
};
