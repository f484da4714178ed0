/*
 * Gives a parsed document its memory from pooled chunks and keeps one string for each distinct
 * name. The constructor copies the input into the first chunk; later requests advance m_next until
 * a chunk is full. Names sit in a deque and are found through an open-addressed table of hashes.
 * On destruction the heap storage of changed nodes must go first, because those nodes lie in the
 * chunks.
 */
#include "base/core/xml/DocumentArena.h"

#include "base/core/xml/XMLNode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace AdvXMLParser {

namespace {

// From the first and last eight bytes and the length: names are short, and a
// collision only costs a comparison.
uint32_t hashName(std::string_view name)
{
    uint64_t first = 0;
    uint64_t last = 0;
    if (name.size() >= 8) {
        std::memcpy(&first, name.data(), 8);
        std::memcpy(&last, name.data() + name.size() - 8, 8);
    } else {
        // Byte i lands at bit 8 * i, so "id" gives 0x6469, and last stays 0.
        for (size_t i = 0; i < name.size(); ++i)
            first |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    }
    const uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last * 0xC2B2AE3D27D4EB4Full) ^ name.size();
    return static_cast<uint32_t>(hash ^ (hash >> 29));
}

bool sameName(const std::string& known, std::string_view name)
{
    if (known.size() != name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (known[i] != name[i])
            return false;
    return true;
}

} // namespace

DocumentArena::DocumentArena(const char* text, size_t length)
    : m_length(length)
    , m_nameSlots(64, NameSlot{nullptr, 0})
{
    // m_next and m_limit are still null, so this request opens the first chunk.
    m_text = static_cast<char*>(allocate(length + 1 + kTextPadding, 1));
    if (length)
        std::memcpy(m_text, text, length);
    std::memset(m_text + length, 0, 1 + kTextPadding);
}

DocumentArena::~DocumentArena()
{
    // Does nothing when the document's destructor has already released the storage, since the list
    // is then empty.
    releaseOwnedStorage();
    for (const ArenaChunkPool::Chunk& chunk : m_chunks)
        ArenaChunkPool::instance().release(chunk);
}

void DocumentArena::releaseOwnedStorage()
{
    // Releasing may delete heap nodes, never add changed nodes of this arena.
    for (XMLNode* node : m_changedNodes)
        node->releaseStorage();
    m_changedNodes.clear();
}

void* DocumentArena::allocateInNewChunk(size_t size, size_t alignment)
{
    // What does not fit a chunk of the usual size (the copy of a long input)
    // gets one of its own.
    const ArenaChunkPool::Chunk chunk = ArenaChunkPool::instance().acquire(std::max(size + alignment, kChunkSize));
    m_chunks.reserve(m_chunks.size() + 1);
    m_chunks.push_back(chunk);
    m_next = static_cast<char*>(chunk.memory);
    m_limit = m_next + chunk.size;
    return allocate(size, alignment);
}

const std::string* DocumentArena::intern(std::string_view name)
{
    const uint32_t hash = hashName(name);
    const size_t mask = m_nameSlots.size() - 1;
    // The slot count starts at 64 and doubles, so the mask works as a modulus. At least half the
    // slots are empty, which ends the probing.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        NameSlot& slot = m_nameSlots[i];
        if (!slot.name) {
            m_names.emplace_back(name);
            slot = NameSlot{&m_names.back(), hash};
            // The 33rd name in 64 slots triggers the growth. It replaces the slot array, so slot
            // must not be used afterwards; the strings in the deque do not move.
            if (m_names.size() * 2 > m_nameSlots.size())
                growNames();
            return &m_names.back();
        }
        if (slot.hash == hash && sameName(*slot.name, name))
            return slot.name;
    }
}

void DocumentArena::growNames()
{
    std::vector<NameSlot> slots(m_nameSlots.size() * 2, NameSlot{nullptr, 0});
    const size_t mask = slots.size() - 1;
    for (const NameSlot& slot : m_nameSlots) {
        if (!slot.name)
            continue;
        // The names are already distinct, so finding a free slot needs no comparison.
        size_t i = slot.hash & mask;
        while (slots[i].name)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_nameSlots.swap(slots);
}

} // namespace AdvXMLParser
