/*
 * Holds body parts with magnet joints for as long as a constraint event is switched on. build()
 * turns the event's object names into detached, switched-off magnets and copies the strengths;
 * activate() aims and starts them, and deactivate() stops them without deleting them, so one build
 * can serve several on and off turns. The lock type, the active flag and the strengths-changed
 * flag are shared by these steps. releaseMagnets() is the common way out for rebuilding, shutdown
 * and destruction.
 */
#include "events/transitions/MetaBodyConstraintRuntime.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/math/Matrix4.h"
#include "events/transitions/MetaBodyConstraintData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace {

using QXData::MetaBodyConstraintData;

constexpr const char* kMagnetKind = "RPROMagnet";

// Given as the maximum force for the half of the motion that a lock type leaves free.
const QX::Vector3 kNoConstraintStrength(0.0f, 0.0f, 0.0f);

} // namespace

MetaBodyConstraintRuntime::~MetaBodyConstraintRuntime()
{
    releaseMagnets();
}

void MetaBodyConstraintRuntime::build(MetaBodyConstraintData& event)
{
    // Must run before m_lockType changes: deactivate() looks at the old lock type to decide
    // whether the old magnets have tick listeners to remove.
    releaseMagnets();
    m_lockType = event.getLockType();
    std::vector<QXData::MetaBodyData*> bodies;
    for (const std::string& name : event.getObjectNames()) {
        SymbolSource* source = SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false);
        if (auto* body = dynamic_cast<QXData::MetaBodyData*>(source))
            bodies.push_back(body);
    }
    // With a single body part there is no parent to choose, so its magnet is made with a null
    // parent even under lock types 3 and 4.
    const bool several = bodies.size() > 1;
    QXData::MetaBodyData* parent = nullptr;
    for (std::size_t left = bodies.size(); left > 0;) {
        QXData::MetaBodyData* body = bodies[--left];
        // This parent is picked before the simulation check, so a body part that is not simulated
        // can still lead the others. For names A, B, C it makes C the parent and gives magnets to
        // B and then A, if they are simulated.
        if (m_lockType == MetaBodyConstraintData::LockWithParent && !parent && several) {
            parent = body;
            continue;
        }
        if (!body->isSimulated())
            continue;
        // Here the parent is the last simulated body part, since the check above has passed over
        // the others. With A and B simulated and C not, C is skipped, B becomes the parent and A
        // gets the magnet.
        if (m_lockType == MetaBodyConstraintData::JoinBodies && !parent && several) {
            parent = body;
            // The parent itself gets no magnet, so the walk ends with none made when nothing
            // stands before it or the next body part is not simulated.
            if (left == 0 || !bodies[left - 1]->isSimulated())
                break;
            continue;
        }
        addMagnet(*body, parent);
    }
    m_positionStrength = event.getPositionStrength();
    m_angularStrength = event.getAngularStrength();
    m_keepOffset = event.mustKeepOffset();
    m_active = false;
}

void MetaBodyConstraintRuntime::addMagnet(QXData::MetaBodyData& body, QXData::MetaBodyData* parent)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    body.setDrawModeFlag(kHeldDrawModeFlag, false);
    std::unique_ptr<QXData::RelationshipData> magnet =
        ClassFactory<QXData::RelationshipData>::getInstance().create(kMagnetKind, nullptr, true);
    if (m_lockType == MetaBodyConstraintData::LockWithParent && parent) {
        magnet->setParent(parent->getParent());
        // A first pose only: activate() replaces it with the body part's own offset when the
        // offset is kept.
        magnet->getTMForBufferRef(position) = parent->getWorldTM(position);
    } else if (m_lockType == MetaBodyConstraintData::JoinBodies) {
        magnet->setMetaBody0(parent);
    }
    // The magnet stands outside the character: the body part keeps its own
    // joint and node parent.
    magnet->setDetachedMetaBody1(&body);
    magnet->setIsRendered(false);
    magnet->incarnate(nullptr, position);
    m_magnets.push_back(std::move(magnet));
}

void MetaBodyConstraintRuntime::activate()
{
    // Already on: the targets stay as first set, and the drive is applied again only if a strength
    // setter has run since the last time.
    if (m_active) {
        for (const auto& magnet : m_magnets) {
            magnet->setDirtyRecursive();
            if (m_strengthsChanged && magnet->getRuntimeJoint())
                magnet->getRuntimeJoint()->applyDrive();
        }
        m_strengthsChanged = false;
        return;
    }
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (const auto& magnet : m_magnets) {
        QXData::MetaBodyData& body = *magnet->getMetaBody1();
        if (Relationship* runtime = magnet->getRuntimeJoint()) {
            // Lock type 1 gets zero linear force and lock type 0 zero angular force; the other
            // types use both strengths.
            const bool linear = m_lockType != MetaBodyConstraintData::LockOrientation;
            const bool angular = m_lockType != MetaBodyConstraintData::LockPosition;
            runtime->setAngularMaxForces(angular ? m_angularStrength : kNoConstraintStrength);
            runtime->setLinearMaxForces(linear ? m_positionStrength : kNoConstraintStrength);
            // Scratch storage for both reads: the translation is passed on before the orientation
            // read uses it again.
            QX::Vector3 target;
            runtime->setDesiredTranslation(body.getPhysicsPosition(target));
            runtime->setDesiredOrientation(body.getPhysicsOrientationSE(target));
            runtime->applyDrive();
        }
        magnet->enableRuntime();
        if (m_lockType == MetaBodyConstraintData::LockWithParent) {
            if (m_keepOffset) {
                // Turns the body part's present world transform into one relative to the magnet's
                // parent node. Without a parent it stays a world transform.
                QX::Matrix4& offset = magnet->getTMForBufferRef(position);
                offset = body.getWorldTM(position);
                if (ObjectNode* parent = magnet->getParent())
                    offset.multiplyInverse(parent->getWorldTM(position));
            }
            if (position)
                position->addTickListener(magnet.get());
        }
        body.setDrawModeFlag(kHeldDrawModeFlag, true);
        if (position)
            body.setBufferedDrawModeFlag(kHeldDrawModeFlag, true, *position);
    }
    m_active = true;
    m_strengthsChanged = false;
}

void MetaBodyConstraintRuntime::deactivate()
{
    // Lets shutdown() and releaseMagnets() both call this: only the first call after activate()
    // has an effect.
    if (!m_active)
        return;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (const auto& magnet : m_magnets) {
        if (m_lockType == MetaBodyConstraintData::LockWithParent && position)
            position->removeTickListener(magnet.get());
        magnet->disableRuntime();
        // Reaches through the magnet to a body part this object does not own, so the body part
        // must still exist at switch-off.
        magnet->getMetaBody1()->setDrawModeFlag(kHeldDrawModeFlag, false);
    }
    m_active = false;
}

void MetaBodyConstraintRuntime::setPositionStrength(const QX::Vector3& strength)
{
    // The force limit reaches the joints now, but applyDrive() waits for the next activate() call
    // made while on. If set while off, switching on picks the forces by lock type again, so lock
    // type 1 goes back to zero linear force.
    m_positionStrength = strength;
    m_strengthsChanged = true;
    for (const auto& magnet : m_magnets) {
        if (Relationship* runtime = magnet->getRuntimeJoint())
            runtime->setLinearMaxForces(strength);
    }
}

void MetaBodyConstraintRuntime::setAngularStrength(const QX::Vector3& strength)
{
    m_angularStrength = strength;
    m_strengthsChanged = true;
    for (const auto& magnet : m_magnets) {
        if (Relationship* runtime = magnet->getRuntimeJoint())
            runtime->setAngularMaxForces(strength);
    }
}

void MetaBodyConstraintRuntime::shutdown()
{
    deactivate();
    releaseMagnets();
}

void MetaBodyConstraintRuntime::releaseMagnets()
{
    // Has to precede the deletion, because the tick listener list was given plain magnet pointers
    // that clear() would leave dangling.
    deactivate();
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (const auto& magnet : m_magnets) {
        // Deleting the stored magnet takes its runtime joint and kit
        // constraint with it; the node parent link is only a pointer.
        magnet->disincarnate(position);
        magnet->setParent(nullptr);
    }
    m_magnets.clear();
}
