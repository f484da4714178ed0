#pragma once

#include "base/math/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The transforms the frames of one buffer record, each kept once however
// many frames hold it: a body part that stays on its joint for a whole take
// is one entry, not one per frame. Entries are counted by their holders and
// go back to the store when the last lets go; their addresses never move
// while held. Not safe to use from several threads: a buffer's frames are
// recorded and read by one thread at a time.
class SharedTransformStore {
public:
    // Entries are aligned for the renderer's vector loads, each filling one
    // cache line of its own.
    struct alignas(64) Entry {
        QX::Matrix4 matrix;
    };
    using Id = std::uint32_t;

    // Holds the identity, which every table's new slots share.
    SharedTransformStore();
    SharedTransformStore(const SharedTransformStore&) = delete;
    SharedTransformStore& operator=(const SharedTransformStore&) = delete;
    // Hands its chunks to a bounded pool of the process, for the stores made
    // next: a scene loaded again (every batch job) then records into memory
    // the process already has instead of faulting in new pages.
    ~SharedTransformStore();

    // A new entry with the value, held once.
    Id add(const QX::Matrix4& value);
    void hold(Id id) { ++holdersOf(id); }
    // The entry goes back to the store when nobody holds it any more.
    void release(Id id) noexcept;
    // Whether more than one holder shares the entry: writing it would
    // change what the others hold.
    bool isShared(Id id) const { return m_chunks[id >> kChunkBits]->holders[id & kChunkMask] > 1; }

    // The identity entry; the store holds it itself, so it is always shared
    // and never written.
    Id identity() const { return m_identity; }

    const Entry& at(Id id) const { return m_chunks[id >> kChunkBits]->entries[id & kChunkMask]; }
    Entry& at(Id id) { return m_chunks[id >> kChunkBits]->entries[id & kChunkMask]; }

    // Entries held now, the identity included.
    std::size_t countHeld() const { return m_held; }

private:
    // Entries come in chunks of 256 (16 KB) with their holder counts, and
    // never move.
    static constexpr unsigned kChunkBits = 8;
    static constexpr Id kChunkMask = (Id(1) << kChunkBits) - 1;
    static constexpr Id kNoEntry = ~Id(0);
    struct Chunk {
        Entry entries[std::size_t(1) << kChunkBits];
        // Per entry, how many hold it; 0 for a free entry.
        std::uint32_t holders[std::size_t(1) << kChunkBits];
    };
    // Chunks of stores that went, kept for the next; defined with the store.
    class ChunkPool;

    std::uint32_t& holdersOf(Id id) { return m_chunks[id >> kChunkBits]->holders[id & kChunkMask]; }

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    // Entries made so far, free ones included.
    Id m_made = 0;
    std::size_t m_held = 0;
    // Free entries form a list through their own bytes: the first holds the
    // next's id. Releasing then never allocates.
    Id m_firstFree = kNoEntry;
    Id m_identity = 0;
};
