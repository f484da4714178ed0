#pragma once

#include "base/core/xml/ArenaChunkPool.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace AdvXMLParser {

class XMLNode;

// What a parsed document owns besides its tree: one copy of the input with a
// terminating zero, the large chunks its nodes are made in, and its names,
// each kept once. The nodes are never destroyed one by one; freeing the
// chunks ends them all.
class DocumentArena {
public:
    DocumentArena(const char* text, size_t length);
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;
    ~DocumentArena();

    // Zero bytes after the copy's terminator, so that a reader may load a few
    // bytes at a time near its end.
    static constexpr size_t kTextPadding = 16;

    // The copy of the input; text()[length()] is 0.
    const char* text() const { return m_text; }
    size_t length() const { return m_length; }

    void* allocate(size_t size, size_t alignment)
    {
        auto address = reinterpret_cast<uintptr_t>(m_next);
        address = (address + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
        if (address + size > reinterpret_cast<uintptr_t>(m_limit))
            return allocateInNewChunk(size, alignment);
        m_next = reinterpret_cast<char*>(address + size);
        return reinterpret_cast<void*>(address);
    }
    template <typename T, typename... Args>
    T* make(Args&&... args)
    {
        return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    // The document's one string of that name.
    const std::string* intern(std::string_view name);

    // A node made here whose children or attributes have moved to storage of
    // their own; that storage is freed with the document.
    void keepOwnedStorage(XMLNode* node) { m_changedNodes.push_back(node); }
    // Frees the storage of those nodes (before the document's own children).
    void releaseOwnedStorage();

private:
    void* allocateInNewChunk(size_t size, size_t alignment);
    void growNames();

    static constexpr size_t kChunkSize = size_t(1) << 20;

    std::vector<ArenaChunkPool::Chunk> m_chunks;
    char* m_text = nullptr;
    size_t m_length;
    char* m_next = nullptr;
    char* m_limit = nullptr;

    struct NameSlot {
        const std::string* name;
        uint32_t hash;
    };
    std::deque<std::string> m_names;
    std::vector<NameSlot> m_nameSlots;

    std::vector<XMLNode*> m_changedNodes;
};

} // namespace AdvXMLParser
