/*
 * Holds one body at a target pose through a runtime joint built at the body's current transform.
 * The constructor makes that joint; setLevel sets how strongly it pulls, moveBy and rotateBy shift
 * its target, and settle ends a move by holding on or letting go, depending on the body's physics
 * level. After release the runtime joint is gone and the calls that drive it do nothing. The
 * stored joint that owns the body is pinned and unpinned along the way.
 */
#include "physics/sim/BodyHoldMagnet.h"

#include "base/core/errors/QXException.h"
#include "base/math/Vector4.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/RuntimeBody.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <array>

namespace {

constexpr int kTranslationRow = 3;

struct HoldLevel {
    float angular;
    float linear;
    bool pinned;
};

// Indexed by level. Level 1 is weak in rotation and strong in translation, level 2 the reverse;
// only level 4 pins the owning joint.
constexpr std::array<HoldLevel, BodyHoldMagnet::kLevelCount> kHoldLevels = {{
    {BodyHoldMagnet::kLooseStrength, BodyHoldMagnet::kLooseStrength, false},
    {BodyHoldMagnet::kWeakStrength, BodyHoldMagnet::kStrongStrength, false},
    {BodyHoldMagnet::kStrongStrength, BodyHoldMagnet::kWeakStrength, false},
    {BodyHoldMagnet::kFirmStrength, BodyHoldMagnet::kFirmStrength, false},
    {BodyHoldMagnet::kRigidStrength, BodyHoldMagnet::kRigidStrength, true},
    {BodyHoldMagnet::kWeakStrength, BodyHoldMagnet::kRigidStrength, false},
    {BodyHoldMagnet::kRigidStrength, BodyHoldMagnet::kWeakStrength, false},
}};

QX::Vector3 uniform(float value)
{
    return QX::Vector3(value, value, value);
}

} // namespace

BodyHoldMagnet::BodyHoldMagnet(QXData::MetaBodyData& body) : m_body(body)
{
    attach();
}

BodyHoldMagnet::~BodyHoldMagnet() = default;

void BodyHoldMagnet::attach()
{
    QXData::RPROMagnetData temporary;
    temporary.setRefFrameValue(ObjectNode::ParentFrame);
    // Throws, and so fails the constructor, when the body has no runtime body.
    temporary.getLocalTMRef() = kitTransform();
    temporary.setDetachedMetaBody1(&m_body);
    WorldAccessor* world = WorldAccessor::getInstance();
    std::unique_ptr<Relationship> made = QXData::RelationshipData::createRuntimeRelationship(temporary);
    made->createConstraint(&temporary, world ? world->getFrameBufferDispatcher() : nullptr);
    // The temporary joint goes now; the magnet keeps only what it copied.
    made->setStoredJoint(nullptr);
    m_magnet = std::move(made);
}

void BodyHoldMagnet::setLevel(int level)
{
    if (level == m_level || !m_magnet)
        return;
    // A level outside the table, such as -1, gets the loose strengths and leaves the pin as it
    // was.
    HoldLevel strengths{kLooseStrength, kLooseStrength, false};
    if (level >= 0 && level < kLevelCount) {
        strengths = kHoldLevels[static_cast<std::size_t>(level)];
        setPinned(strengths.pinned);
    }
    m_magnet->setAngularMaxForces(uniform(strengths.angular));
    m_magnet->setLinearMaxForces(uniform(strengths.linear));
    m_magnet->applyDrive();
    m_level = level;
}

void BodyHoldMagnet::moveBy(const QX::Vector3& offset)
{
    if (!m_magnet)
        return;
    // The offset counts from where the body is now, not from the last target: with the body at x =
    // 2, two calls with 0.5 before it moves both aim at 2.5.
    QX::Matrix4 target = kitTransform();
    for (int axis = 0; axis < 3; ++axis)
        target(kTranslationRow, axis) += offset[axis];
    m_magnet->setTransform(target);
}

void BodyHoldMagnet::rotateBy(const QX::Vector3& axis, const QX::Vector3& point, float angle)
{
    if (!m_magnet)
        return;
    QX::Matrix4 target = kitTransform();
    // w = 0 makes the axis a direction, w = 1 makes the point a position.
    target.rotateAbout(QX::Vector4(axis[0], axis[1], axis[2], 0.0f), QX::Vector4(point[0], point[1], point[2], 1.0f),
                       angle);
    m_magnet->setTransform(target);
}

void BodyHoldMagnet::enable()
{
    if (m_magnet)
        m_magnet->enable();
}

void BodyHoldMagnet::disable()
{
    if (m_magnet)
        m_magnet->disable();
}

void BodyHoldMagnet::settle()
{
    if (!m_magnet)
        return;
    QXData::RelationshipData* joint = bodyJoint();
    // Switched off first, so the magnet stays off unless the body is at PosingPhysics.
    m_magnet->disable();
    if (m_body.getPhysicsLevel() == PosingPhysics) {
        // Aims at the pose the body has reached, so that any distance left to the old target stops
        // pulling on it.
        m_magnet->setTransform(kitTransform());
        m_magnet->enable();
        if (joint) {
            joint->markRenderObjectDirty();
            joint->holdChildren();
        }
    } else if (joint) {
        joint->releaseSubtree();
    }
    setPinned(true);
}

void BodyHoldMagnet::release()
{
    setPinned(false);
    m_magnet.reset();
}

const std::string& BodyHoldMagnet::getBodyName() const
{
    return m_body.getName();
}

const QX::Matrix4& BodyHoldMagnet::kitTransform() const
{
    QXData::InertialBodyData* inertial = m_body.getInertialBody();
    RuntimeBody* runtime = inertial ? inertial->getRuntimeBody() : nullptr;
    if (!runtime)
        throw QXException("The body '" + m_body.getName() + "' has no runtime body to hold");
    return runtime->getTransform();
}

// Null when the body has no owner joint or one of another kind, so callers check the result.
QXData::RelationshipData* BodyHoldMagnet::bodyJoint() const
{
    return dynamic_cast<QXData::RelationshipData*>(m_body.getOwnerJoint());
}

void BodyHoldMagnet::setPinned(bool pinned)
{
    if (QXData::RelationshipData* joint = bodyJoint())
        joint->setPinned(pinned);
}
