#pragma once

#include "base/core/framebuffer/SharedTransformStore.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// A frame's transform table: per registration number, an entry of its
// buffer's store. Tables of one store share the entries that hold the same
// bytes; a slot written while it shares its entry gets one of its own first,
// so writing one frame never changes another. Copies share every entry, as
// tables of the same store do.
class FrameTransformTable {
public:
    using Entry = SharedTransformStore::Entry;

    // Reads the entries in slot order.
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        ConstIterator() = default;
        ConstIterator(const FrameTransformTable* table, std::size_t slot) : m_table(table), m_slot(slot) {}
        reference operator*() const { return (*m_table)[m_slot]; }
        pointer operator->() const { return &(*m_table)[m_slot]; }
        ConstIterator& operator++()
        {
            ++m_slot;
            return *this;
        }
        ConstIterator operator++(int)
        {
            ConstIterator before = *this;
            ++m_slot;
            return before;
        }
        bool operator==(const ConstIterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const ConstIterator& other) const { return m_slot != other.m_slot; }

    private:
        const FrameTransformTable* m_table = nullptr;
        std::size_t m_slot = 0;
    };

    // Without a store until it is attached to one or first grows, when it
    // makes its own.
    FrameTransformTable() = default;
    FrameTransformTable(const FrameTransformTable& other);
    FrameTransformTable& operator=(const FrameTransformTable& other);
    FrameTransformTable(FrameTransformTable&& other) noexcept;
    FrameTransformTable& operator=(FrameTransformTable&& other) noexcept;
    ~FrameTransformTable();

    // Empties the table and takes entries from the store from now on; the
    // slots' storage is kept.
    void attach(const std::shared_ptr<SharedTransformStore>& store);
    // Empties the table and lets go of its store; the slots' storage is kept.
    void detach();
    const std::shared_ptr<SharedTransformStore>& getStore() const { return m_store; }

    std::size_t size() const { return m_ids.size(); }
    bool empty() const { return m_ids.empty(); }
    const Entry& operator[](std::size_t slot) const { return m_store->at(m_ids[slot]); }
    const QX::Matrix4& read(std::size_t slot) const { return (*this)[slot].matrix; }
    ConstIterator begin() const { return ConstIterator(this, 0); }
    ConstIterator end() const { return ConstIterator(this, m_ids.size()); }

    // The slot's entry, its own: a shared entry is copied first.
    QX::Matrix4& write(std::size_t slot);
    // Stores the value in the slot; an entry that holds those bytes
    // already is kept as it is, shared or not.
    void set(std::size_t slot, const QX::Matrix4& value);
    // The slot takes the other table's entry at its slot: both then share
    // it (tables of another store copy its value instead).
    void share(std::size_t slot, const FrameTransformTable& other, std::size_t otherSlot);
    // Whether the two slots share one entry.
    bool shares(std::size_t slot, const FrameTransformTable& other, std::size_t otherSlot) const;

    // Slots added hold the identity; slots cut off let their entries go.
    void resize(std::size_t size);
    void reserve(std::size_t size) { m_ids.reserve(size); }
    // Lets every entry go; the slots' storage is kept.
    void clear();
    // The slots' storage, in bytes (the entries are the store's).
    std::size_t capacityBytes() const { return m_ids.capacity() * sizeof(SharedTransformStore::Id); }

private:
    SharedTransformStore& store();

    std::shared_ptr<SharedTransformStore> m_store;
    std::vector<SharedTransformStore::Id> m_ids;
};
