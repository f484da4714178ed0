#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "platform/physics/KitMath.h"

#include <memory>
#include <string>

class Relationship;

namespace QXData {
class MetaBodyData;
class RelationshipData;
}

// How the pose tool holds, drags and turns one simulated body: an RPRO
// magnet between the body and the world whose target follows the mouse,
// and a hold level that sets how hard it pulls on position and on
// orientation. Its operations change runtime objects of the one physics
// world, so the caller runs them under the runtime engine's lock.
class BodyHoldMagnet {
public:
    // Strengths of the hold levels; the largest float is unlimited.
    static constexpr float kLooseStrength = 0.0f;
    static constexpr float kWeakStrength = 10.0f;
    static constexpr float kStrongStrength = 100.0f;
    static constexpr float kFirmStrength = kStrongStrength * 10.0f;
    static constexpr float kRigidStrength = platform::physics::kLargestFloat;
    // The levels of the table; at and above the count (and below 0) both
    // strengths are off and the pinned flag stays.
    static constexpr int kLevelCount = 7;
    static constexpr int kMoveLevel = 1;
    static constexpr int kTurnLevel = 2;
    static constexpr int kRigidLevel = 4;

    // Holds the body (never null in use), which needs a runtime body; the
    // magnet is attached at level 0, pulling with no strength.
    explicit BodyHoldMagnet(QXData::MetaBodyData& body);
    ~BodyHoldMagnet();
    BodyHoldMagnet(const BodyHoldMagnet&) = delete;
    BodyHoldMagnet& operator=(const BodyHoldMagnet&) = delete;

    // A new magnet from a temporary stored RPRO magnet at the body's present
    // pose, replacing the previous one. QXException naming the body when it
    // has no runtime body.
    void attach();
    // The strengths and pinned flag of the level, applied once: an equal
    // level does nothing.
    void setLevel(int level);
    // Targets the body's present pose moved by the offset.
    void moveBy(const QX::Vector3& offset);
    // Targets the body's present pose turned by the angle about the axis
    // through the point.
    void rotateBy(const QX::Vector3& axis, const QX::Vector3& point, float angle);
    void enable();
    void disable();
    // Lets the body come to rest where it is: while posing with physics the
    // magnet re-targets it and the joints below hold their pose; otherwise
    // the magnet lets go and the joints from the body's down release their
    // drives. Either way the body's joint is pinned.
    void settle();
    // Clears the pinned flag and deletes the magnet.
    void release();

    const std::string& getBodyName() const;
    QXData::MetaBodyData& getBody() const { return m_body; }
    int getLevel() const { return m_level; }
    // Null after release.
    Relationship* getMagnet() const { return m_magnet.get(); }

private:
    // The body's transform as the kit has it now.
    const QX::Matrix4& kitTransform() const;
    // The stored joint whose child is the held body, or null.
    QXData::RelationshipData* bodyJoint() const;
    void setPinned(bool pinned);

    QXData::MetaBodyData& m_body;
    std::unique_ptr<Relationship> m_magnet;
    int m_level = 0;
};
