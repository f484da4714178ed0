/*
 * Keeps a store's holder counts in step with the slots that name its entries: a slot accounts for
 * one hold, taken when an id goes in and let go when it is replaced or cut off. write and set give
 * a slot its own entry before changing a shared one. Slots come from resize or from another table,
 * so a table with slots also has a store. Slot numbers are not checked.
 */
#include "base/core/framebuffer/FrameTransformTable.h"

#include <cstring>
#include <utility>

namespace {

bool sameBytes(const QX::Matrix4& a, const QX::Matrix4& b)
{
    // Bits are compared, not values: 0.0 and -0.0 count as different, so skipping a write never
    // loses a bit.
    return std::memcmp(&a, &b, sizeof(QX::Matrix4)) == 0;
}

} // namespace

FrameTransformTable::FrameTransformTable(const FrameTransformTable& other)
    : m_store(other.m_store), m_ids(other.m_ids)
{
    for (SharedTransformStore::Id id : m_ids)
        m_store->hold(id);
}

FrameTransformTable& FrameTransformTable::operator=(const FrameTransformTable& other)
{
    if (this != &other) {
        // The copy takes its holds before the old ones go, so entries named by both tables never
        // reach zero holders in between.
        FrameTransformTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FrameTransformTable::FrameTransformTable(FrameTransformTable&& other) noexcept
    : m_store(std::move(other.m_store)), m_ids(std::move(other.m_ids))
{
    // The holds travel with the ids; ids left behind would be released a second time by the
    // source's destructor.
    other.m_ids.clear();
}

FrameTransformTable& FrameTransformTable::operator=(FrameTransformTable&& other) noexcept
{
    if (this != &other) {
        // Must come before the store changes, since the old ids mean nothing in another store.
        clear();
        m_store = std::move(other.m_store);
        m_ids = std::move(other.m_ids);
        other.m_ids.clear();
    }
    return *this;
}

FrameTransformTable::~FrameTransformTable()
{
    clear();
}

void FrameTransformTable::attach(const std::shared_ptr<SharedTransformStore>& store)
{
    clear();
    m_store = store;
}

void FrameTransformTable::detach()
{
    clear();
    m_store.reset();
}

SharedTransformStore& FrameTransformTable::store()
{
    if (!m_store)
        m_store = std::make_shared<SharedTransformStore>();
    return *m_store;
}

QX::Matrix4& FrameTransformTable::write(std::size_t slot)
{
    SharedTransformStore::Id& id = m_ids[slot];
    if (m_store->isShared(id)) {
        // add may grow the store's chunk list, but entries stay in place, so the reference passed
        // in stays valid.
        const SharedTransformStore::Id own = m_store->add(m_store->at(id).matrix);
        m_store->release(id);
        id = own;
    }
    return m_store->at(id).matrix;
}

void FrameTransformTable::set(std::size_t slot, const QX::Matrix4& value)
{
    SharedTransformStore::Id& id = m_ids[slot];
    if (sameBytes(m_store->at(id).matrix, value))
        return;
    if (m_store->isShared(id)) {
        const SharedTransformStore::Id own = m_store->add(value);
        m_store->release(id);
        id = own;
        return;
    }
    // Only this slot holds the entry, so it is overwritten in place.
    m_store->at(id).matrix = value;
}

void FrameTransformTable::share(std::size_t slot, const FrameTransformTable& other, std::size_t otherSlot)
{
    if (other.m_store != m_store) {
        set(slot, other.read(otherSlot));
        return;
    }
    const SharedTransformStore::Id taken = other.m_ids[otherSlot];
    SharedTransformStore::Id& id = m_ids[slot];
    if (id == taken)
        return;
    m_store->hold(taken);
    m_store->release(id);
    id = taken;
}

bool FrameTransformTable::shares(std::size_t slot, const FrameTransformTable& other, std::size_t otherSlot) const
{
    return m_store && other.m_store == m_store && m_ids[slot] == other.m_ids[otherSlot];
}

void FrameTransformTable::resize(std::size_t size)
{
    if (size < m_ids.size()) {
        for (std::size_t slot = size; slot < m_ids.size(); ++slot)
            m_store->release(m_ids[slot]);
        m_ids.resize(size);
        return;
    }
    SharedTransformStore& entries = store();
    const SharedTransformStore::Id identity = entries.identity();
    while (m_ids.size() < size) {
        // Pushed before it is held: if growing fails, no hold is counted for a missing slot.
        m_ids.push_back(identity);
        entries.hold(identity);
    }
}

void FrameTransformTable::clear()
{
    for (SharedTransformStore::Id id : m_ids)
        m_store->release(id);
    m_ids.clear();
}
