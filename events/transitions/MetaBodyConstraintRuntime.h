#pragma once

#include "base/math/Vector3.h"
#include "physics/joints/RelationshipData.h"

#include <memory>
#include <vector>

namespace QXData {
class MetaBodyConstraintData;
class MetaBodyData;
}

// The run of a meta-body constraint: one magnet joint per constrained body
// part, switched on and off with the event's range. It owns its magnets:
// replacing them, shutting down and destroying the object switch them off
// and delete them with their runtime joints, so no joint outlives the run.
class MetaBodyConstraintRuntime {
public:
    // The draw-mode bit of a body part held by a switched-on constraint.
    static constexpr unsigned kHeldDrawModeFlag = 32;

    MetaBodyConstraintRuntime() = default;
    MetaBodyConstraintRuntime(const MetaBodyConstraintRuntime&) = delete;
    MetaBodyConstraintRuntime& operator=(const MetaBodyConstraintRuntime&) = delete;
    ~MetaBodyConstraintRuntime();

    // Makes the magnets of the event's body parts, switched off. The names
    // are resolved through the current symbol resolver; names that are no
    // body part and body parts that are not simulated get no magnet. The
    // walk runs from the last name; lock types 3 and 4 take the last body
    // part as the parent. UnregisteredTypeException without the joint kind
    // "RPROMagnet".
    void build(QXData::MetaBodyConstraintData& event);
    // Switches on: the first call targets each body part's present physics
    // pose with the lock type's strengths; later calls refresh the magnets.
    void activate();
    void deactivate();
    // The live strengths reach every magnet at once, whatever the lock type.
    void setPositionStrength(const QX::Vector3& strength);
    void setAngularStrength(const QX::Vector3& strength);
    // Switches off and deletes the magnets.
    void shutdown();

    bool isActive() const { return m_active; }
    int getLockType() const { return m_lockType; }
    bool keepsOffset() const { return m_keepOffset; }
    const QX::Vector3& getPositionStrength() const { return m_positionStrength; }
    const QX::Vector3& getAngularStrength() const { return m_angularStrength; }
    std::size_t getMagnetCount() const { return m_magnets.size(); }
    QXData::RelationshipData& getMagnet(std::size_t index) const { return *m_magnets.at(index); }

private:
    void addMagnet(QXData::MetaBodyData& body, QXData::MetaBodyData* parent);
    void releaseMagnets();

    std::vector<std::unique_ptr<QXData::RelationshipData>> m_magnets;
    int m_lockType = 0;
    bool m_active = false;
    bool m_strengthsChanged = true;
    bool m_keepOffset = false;
    QX::Vector3 m_positionStrength{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_angularStrength{0.0f, 0.0f, 0.0f};
};
