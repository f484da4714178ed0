/*
 * Fills the kit's table of memory routines with the C library's heap functions and an aligned pair
 * built on malloc. An aligned address usually is not the one malloc returned, so allocateAligned
 * records the distance between them and freeAligned reads it back. The two kinds of block must
 * therefore not be mixed: an aligned block goes back through freeAligned, never through free or
 * reallocate.
 */
#include "physics/sim/KitMemoryTable.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The distance back to the real block sits in these bytes just in front of
// the aligned address.
constexpr std::size_t kDistanceBytes = 8;
static_assert(sizeof(std::size_t) <= kDistanceBytes);

void* allocate(std::size_t size)
{
    return std::malloc(size);
}

void* allocateZeroed(std::size_t size)
{
    return std::calloc(1, size);
}

void* allocateAligned(std::size_t size, std::size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // The aligned address lies at most 8 + alignment - 1 bytes in, so size bytes still fit behind
    // it.
    auto* raw = static_cast<unsigned char*>(std::malloc(size + alignment + kDistanceBytes));
    if (!raw)
        return nullptr;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + kDistanceBytes;
    // The mask rounds up correctly only for a power of two. With raw at 1000 and alignment 64,
    // first is 1008, aligned 1024 and distance 24.
    const std::uintptr_t aligned = (first + alignment - 1) & ~std::uintptr_t(alignment - 1);
    const std::size_t distance = aligned - reinterpret_cast<std::uintptr_t>(raw);
    unsigned char* block = raw + distance;
    std::memcpy(block - kDistanceBytes, &distance, sizeof distance);
    return block;
}

void freeBlock(void* block)
{
    std::free(block);
}

void freeAligned(void* block)
{
    // Null has no distance stored in front of it, so it must return before the read.
    if (!block)
        return;
    auto* aligned = static_cast<unsigned char*>(block);
    std::size_t distance = 0;
    std::memcpy(&distance, aligned - kDistanceBytes, sizeof distance);
    std::free(aligned - distance);
}

void* reallocate(void* block, std::size_t size)
{
    return std::realloc(block, size);
}

} // namespace

KitMemoryTable KitMemoryTable::makeStandard(MessageHandler handler)
{
    KitMemoryTable table;
    // Inside this member function the plain name means the table's own field; the :: reaches the
    // routine above.
    table.allocate = ::allocate;
    table.allocateZeroed = ::allocateZeroed;
    table.allocateAligned = ::allocateAligned;
    table.free = freeBlock;
    table.freeAligned = ::freeAligned;
    table.reallocate = ::reallocate;
    table.messageHandler = handler;
    return table;
}
