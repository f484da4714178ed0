/*
 * Stores parameters for pairs of materials and the results of the latest contact pass over one
 * space. Setters go through edit(), which refuses unknown materials before either the table or the
 * backend changes. collide() empties the results and hands over to the backend, which reports back
 * through recordPair() and then recordPoint() for that pair's points. The space calls forget()
 * when a model is destroyed, which is why the table registers with it.
 */
#include "platform/physics/ContactTable.h"

#include "platform/physics/Backend.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/KitMessages.h"

#include <algorithm>
#include <string>

namespace platform::physics {

ContactTable::ContactTable(CollisionSpace& space, int materialCount)
    : m_space(space), m_materialCount(materialCount)
{
    m_space.backend().applyContacts(*this, contactop::Create{});
    m_space.addTable(this);
}

ContactTable::~ContactTable()
{
    m_space.removeTable(this);
    m_space.backend().applyContacts(*this, contactop::Destroy{});
}

std::uint32_t ContactTable::newMaterial()
{
    ++m_lastMaterial;
    m_space.backend().applyContacts(*this, contactop::NewMaterial{m_lastMaterial});
    return m_lastMaterial;
}

// Pairs never edited share one static default. A reference taken then does not follow a later
// setter, which gives the pair its own entry.
const ContactParameters& ContactTable::pair(std::uint32_t a, std::uint32_t b) const
{
    static const ContactParameters kDefaults;
    auto it = m_pairs.find({std::min(a, b), std::max(a, b)});
    return it == m_pairs.end() ? kDefaults : it->second;
}

ContactParameters* ContactTable::edit(std::uint32_t a, std::uint32_t b)
{
    if (a > m_lastMaterial || b > m_lastMaterial) {
        reportMessage(MessageLevel::Warning, "unknown material pair (" + std::to_string(a) + ", " +
                                                 std::to_string(b) + ")");
        return nullptr;
    }
    // Sorting the two ids makes (3, 1) and (1, 3) the same key {1, 3}; operator[] adds default
    // parameters on first use.
    return &m_pairs[{std::min(a, b), std::max(a, b)}];
}

void ContactTable::resetPair(std::uint32_t a, std::uint32_t b)
{
    if (auto* p = edit(a, b)) {
        *p = ContactParameters{};
        m_space.backend().applyContacts(*this, contactop::ResetPair{a, b});
    }
}

// The type given must match the op's last member, since the braces refuse a narrowing conversion
// such as int to float.
#define KESTROVA_PAIR_SETTER(method, field, op, type)                                                    \
    void ContactTable::method(std::uint32_t a, std::uint32_t b, type value)                              \
    {                                                                                                    \
        if (auto* p = edit(a, b)) {                                                                      \
            p->field = value;                                                                            \
            m_space.backend().applyContacts(*this, op{a, b, value});                                     \
        }                                                                                                \
    }

KESTROVA_PAIR_SETTER(setRestitution, restitution, contactop::Restitution, float)
KESTROVA_PAIR_SETTER(setFriction, friction, contactop::Friction, float)
KESTROVA_PAIR_SETTER(setSlip1, slip1, contactop::Slip1, float)
KESTROVA_PAIR_SETTER(setSlip2, slip2, contactop::Slip2, float)
KESTROVA_PAIR_SETTER(setMaxAdhesiveForce, maxAdhesiveForce, contactop::MaxAdhesiveForce, float)
KESTROVA_PAIR_SETTER(setSoftness, softness, contactop::Softness, float)
KESTROVA_PAIR_SETTER(setContactType, type, contactop::Type, int)

#undef KESTROVA_PAIR_SETTER

void ContactTable::collide()
{
    m_records.clear();
    m_points.clear();
    m_recordsFull = false;
    m_space.backend().applyContacts(*this, contactop::Collide{});
}

void ContactTable::forget(const Collider& model)
{
    // Records point at models, so they must not outlive one; points hold only coordinates and stay
    // until the next pass.
    std::erase_if(m_records, [&](const ContactRecord& r) { return r.a == &model || r.b == &model; });
}

void ContactTable::recordPair(Collider& a, Collider& b, int contactCount)
{
    if (contactCount <= 0)
        return;
    // The 1000th pair is still recorded, along with its points. The flag goes up at the 1001st,
    // which gives the one warning and makes recordPoint() drop points from there on.
    if (int(m_records.size()) >= kMaxRecords) {
        if (!m_recordsFull)
            reportMessage(MessageLevel::Warning, "more than " + std::to_string(kMaxRecords) +
                                                     " touching pairs in one contact pass; the rest are not recorded");
        m_recordsFull = true;
        return;
    }
    m_records.push_back({&a, &b, contactCount});
}

void ContactTable::recordPoint(Vec3 position, Vec3 normal)
{
    if (!m_recordsFull)
        m_points.push_back({position, normal});
}

} // namespace platform::physics
