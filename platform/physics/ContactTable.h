#pragma once

#include "platform/physics/KitMath.h"
#include "platform/physics/KitObject.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace platform::physics {

class Collider;
class CollisionSpace;
class DynamicsWorld;

// Contact parameters of one unordered pair of materials.
struct ContactParameters {
    float restitution = 0;
    float friction = 1;
    float slip1 = 0;
    float slip2 = 0;
    float maxAdhesiveForce = 0;
    float softness = 0;
    int type = 2; // 0 frictionless, 2 with friction

    friend bool operator==(const ContactParameters&, const ContactParameters&) = default;
};

// Two models that touched in the last contact pass.
struct ContactRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    int contactCount = 0;
};

// One contact point of the last pass: where it is and the normal along
// which it pushes.
struct ContactPoint {
    Vec3 position;
    Vec3 normal;
};

// Materials, their pair parameters and the contact pass of one space.
class ContactTable : public KitObject {
public:
    static constexpr int kMaxRecords = 1000;
    // Contact points made per touching pair.
    static constexpr int kMaxContactsPerPair = 8;

    ContactTable(CollisionSpace& space, int materialCount);
    ~ContactTable() override;

    CollisionSpace& space() const { return m_space; }
    int materialCount() const { return m_materialCount; }

    // 1, 2, ... (0 is the default material).
    std::uint32_t newMaterial();
    // The pair's parameters; (a, b) and (b, a) are the same record.
    const ContactParameters& pair(std::uint32_t a, std::uint32_t b) const;
    void resetPair(std::uint32_t a, std::uint32_t b);
    void setRestitution(std::uint32_t a, std::uint32_t b, float value);
    void setFriction(std::uint32_t a, std::uint32_t b, float value);
    void setSlip1(std::uint32_t a, std::uint32_t b, float value);
    void setSlip2(std::uint32_t a, std::uint32_t b, float value);
    void setMaxAdhesiveForce(std::uint32_t a, std::uint32_t b, float value);
    void setSoftness(std::uint32_t a, std::uint32_t b, float value);
    void setContactType(std::uint32_t a, std::uint32_t b, int type);

    // Discards the previous pass's contacts, tests the space and makes
    // contacts for the next step; leaves one record per touching pair.
    void collide();
    const std::vector<ContactRecord>& records() const { return m_records; }
    // The points of the recorded pairs, in the order they were made.
    const std::vector<ContactPoint>& points() const { return m_points; }

    // Backend side, during a pass. Records stop at kMaxRecords, with one warning.
    void recordPair(Collider& a, Collider& b, int contactCount);
    // One point of the pair recorded last; none once the records are full.
    void recordPoint(Vec3 position, Vec3 normal);
    // Drops the records of a model that is going away.
    void forget(const Collider& model);

private:
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    ContactParameters* edit(std::uint32_t a, std::uint32_t b);

    CollisionSpace& m_space;
    int m_materialCount;
    std::uint32_t m_lastMaterial = 0;
    std::map<Key, ContactParameters> m_pairs;
    std::vector<ContactRecord> m_records;
    std::vector<ContactPoint> m_points;
    bool m_recordsFull = false;
};

} // namespace platform::physics
