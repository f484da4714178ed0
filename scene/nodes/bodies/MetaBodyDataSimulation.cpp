/*
 * Moves a body part between its physics levels and keeps its run-time body, collision models and
 * tick registrations in step. setPhysicsLevel walks m_physicsLevel from one kept level to the next
 * through raiseOneStep and lowerOneStep, so what a step has to do sits in one switch case. At
 * level 4 the part follows the runtime ticks, and onRuntimeTick copies the animated pose and its
 * velocity onto the body. Without a run-time body the level still changes, but the steps that work
 * on the body are skipped.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/RuntimeTickListeners.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>

// The body part in a run: its run-time body and collision models through the
// physics levels, and the runtime engine's ticks it follows on the way.

namespace QXData {

namespace {

// Below this gap to 1 a momentum weight counts as 1.
constexpr float kUnscaledWeightGap = 0.01f;

// Falls back to 0 when there is no world or no physics adapter.
int nextIncarnationNumber()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    PhysicsAdapter* adapter = world ? world->getPhysicsAdapter() : nullptr;
    return adapter ? adapter->takeIncarnationNumber() : 0;
}

} // namespace

// --- Run-time body -----------------------------------------------------------

bool MetaBodyData::isSimulated() const
{
    // Tells whether a run-time body exists, whatever the physics level: a disabled body still
    // counts.
    return runtimeBody() != nullptr;
}

RuntimeBody* MetaBodyData::runtimeBody() const
{
    return m_inertialBody ? m_inertialBody->getRuntimeBody() : nullptr;
}

const QX::Matrix4& MetaBodyData::transformAt(FrameBufferIterator* position)
{
    return getWorldTM(position);
}

void MetaBodyData::incarnate(FrameBufferIterator* position)
{
    // Taken once, before the loop, so that all collision models of this body part carry the same
    // number.
    const int incarnationNumber = nextIncarnationNumber();
    const QX::Matrix4 transform = transformAt(position);
    for (const auto& [name, model] : m_collisionModels)
        model->incarnate(m_inertialBody.get(), transform, incarnationNumber);
    if (m_inertialBody)
        m_inertialBody->incarnate(transform);
}

// Sets the level straight to NoPhysics instead of stepping down, so the frame-buffer listeners
// that lowerOneStep would register stay as they are.
void MetaBodyData::disincarnate()
{
    for (const auto& [name, model] : m_collisionModels)
        model->disincarnate();
    if (m_inertialBody)
        m_inertialBody->disincarnate();
    // Leaving level 4 this way leaves the runtime engine's ticks as well.
    if (m_physicsLevel == CollisionOnlyWithInertia)
        listenToRuntimeTicks(false);
    m_physicsLevel = NoPhysics;
}

void MetaBodyData::resetToPose(FrameBufferIterator* position)
{
    // Does nothing when the part is at NoPhysics already, which is why the body and the models are
    // disabled again below.
    setPhysicsLevel(NoPhysics, position);
    if (RuntimeBody* body = runtimeBody()) {
        m_inertialBody->reinitialiseRuntimeBody(transformAt(position));
        body->disable();
    }
    for (const auto& [name, model] : m_collisionModels) {
        model->clearContacts();
        model->disableRuntimeModel();
    }
}

void MetaBodyData::stop()
{
    if (RuntimeBody* body = runtimeBody())
        body->stop();
}

// --- Physics levels ----------------------------------------------------------

void MetaBodyData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    // A body part rests only at levels 0, 2, 4, 5 and 6, so 1 becomes 0 and 3 becomes 2. Level 4
    // needs an inertial body and becomes 2 without one.
    int target = level;
    if (target == PosingNoPhysics)
        target = NoPhysics;
    else if (target == PosingCollision || (target == CollisionOnlyWithInertia && !m_inertialBody))
        target = CollisionOnly;
    // At most one of the two loops does any work: going from 0 to 6 passes 2, 4 and 5. A step
    // answers false when no level lies beyond, which ends the loop for a target such as 7.
    while (m_physicsLevel < target && raiseOneStep(target, position)) {
    }
    while (m_physicsLevel > target && lowerOneStep(target, position)) {
    }
}

// The target serves only to tell a stop at CollisionOnly from a passage through it.
bool MetaBodyData::raiseOneStep(int target, FrameBufferIterator* position)
{
    RuntimeBody* body = runtimeBody();
    switch (m_physicsLevel) {
    case NoPhysics:
        for (const auto& [name, model] : m_collisionModels)
            model->enableRuntimeModel();
        m_physicsLevel = CollisionOnly;
        // Lowering to NoPhysics registers the models for frame-buffer ticks. They are taken off
        // only when CollisionOnly is the final level; on the way further up they stay registered.
        if (target == CollisionOnly)
            followFrameBufferTicks(position, false);
        return true;
    case CollisionOnly:
        if (body) {
            body->enable();
            // Given the inertial body and no transform, the models are placed on the body. The way
            // down passes a transform and no body instead.
            for (const auto& [name, model] : m_collisionModels) {
                model->placeRuntimeModel(m_inertialBody.get(), nullptr, nullptr);
                if (position)
                    position->addTickListener(model.get());
            }
            disableSelfCollisions();
            // At this level the animation moves the body, through the pose that onRuntimeTick
            // writes.
            body->makeImmovable();
        }
        listenToRuntimeTicks(true);
        m_physicsLevel = CollisionOnlyWithInertia;
        return true;
    case CollisionOnlyWithInertia:
        // Mass properties are worked out again when a step leaves this level in either direction,
        // since makeImmovable was applied on entering it.
        if (body)
            m_inertialBody->updateMassProperties();
        listenToRuntimeTicks(false);
        m_physicsLevel = PosingPhysics;
        return true;
    case PosingPhysics:
        // Full weight: the simulation takes over with the velocity the animation had.
        if (body)
            transferAnimationVelocity(position, 1.0f);
        m_physicsLevel = FullPhysics;
        return true;
    default:
        return false;
    }
}

bool MetaBodyData::lowerOneStep(int target, FrameBufferIterator* position)
{
    RuntimeBody* body = runtimeBody();
    switch (m_physicsLevel) {
    case FullPhysics:
        m_physicsLevel = PosingPhysics;
        return true;
    case PosingPhysics:
        listenToRuntimeTicks(true);
        if (body)
            body->makeImmovable();
        m_physicsLevel = CollisionOnlyWithInertia;
        return true;
    case CollisionOnlyWithInertia:
        listenToRuntimeTicks(false);
        if (body) {
            m_inertialBody->updateMassProperties();
            // One copy of the pose serves all the models, which stand alone at it once the body is
            // disabled.
            const QX::Matrix4 transform = transformAt(position);
            for (const auto& [name, model] : m_collisionModels)
                model->placeRuntimeModel(nullptr, &transform, nullptr);
            body->disable();
        }
        m_physicsLevel = CollisionOnly;
        if (target == CollisionOnly)
            followFrameBufferTicks(position, false);
        return true;
    case CollisionOnly:
        for (const auto& [name, model] : m_collisionModels)
            model->disableRuntimeModel();
        followFrameBufferTicks(position, true);
        m_physicsLevel = NoPhysics;
        return true;
    default:
        return false;
    }
}

void MetaBodyData::disableSelfCollisions()
{
    // Visits each pair once and no model with itself: for A, B and C the pairs are AB, AC and BC.
    for (auto first = m_collisionModels.begin(); first != m_collisionModels.end(); ++first)
        for (auto second = std::next(first); second != m_collisionModels.end(); ++second)
            first->second->disableCollisionWith(*second->second);
}

void MetaBodyData::applyCollisionFilters()
{
    // There is a parent only when this part is the second body part of its owner joint; otherwise
    // no filter applies.
    MetaBodyData* parent = m_ownerJoint && m_ownerJoint->getMetaBody1() == this ? m_ownerJoint->getMetaBody0() : nullptr;
    if (!parent)
        return;
    auto exclude = [](MetaBodyData& other, CollisionModelData& model) {
        for (const auto& [name, otherModel] : other.m_collisionModels)
            otherModel->disableCollisionWith(model);
    };
    for (const auto& [name, model] : m_collisionModels) {
        if (!model->collidesWithParent())
            exclude(*parent, *model);
        StoredJoint* parentJoint = m_ownerJoint->getParentJoint();
        if (!model->collidesWithSiblings() && parentJoint) {
            // Siblings hang on the joints that share this joint's parent. This part is among them
            // and is skipped.
            for (int i = 0; i < parentJoint->getNumChildJoints(); ++i) {
                StoredJoint* sibling = parentJoint->getChildJoint(i);
                MetaBodyData* siblingBody = sibling ? sibling->getMetaBody1() : nullptr;
                if (siblingBody && siblingBody != this)
                    exclude(*siblingBody, *model);
            }
        }
        if (!model->collidesWithAncestors()) {
            // The walk starts at the parent, so a model that avoids its ancestors avoids the
            // parent too, even if collidesWithParent is true. In a chain A, B, C, a model of C is
            // paired off with those of B and then A.
            for (MetaBodyData* ancestor = parent; ancestor;) {
                exclude(*ancestor, *model);
                StoredJoint* joint = ancestor->getOwnerJoint();
                ancestor = joint ? joint->getMetaBody0() : nullptr;
            }
        }
    }
}

// --- Ticks -------------------------------------------------------------------

void MetaBodyData::listenToRuntimeTicks(bool listen)
{
    // Listening starts on entering level 4 from either side and ends on leaving it, so each add
    // has its matching remove.
    RuntimeTickListeners* listeners = RuntimeTickListeners::getInstance();
    if (!listeners)
        return;
    if (listen)
        listeners->addRuntimeTickListener(*this);
    else
        listeners->removeRuntimeTickListener(*this);
}

void MetaBodyData::followFrameBufferTicks(FrameBufferIterator* position, bool follow)
{
    if (!position)
        return;
    for (const auto& [name, model] : m_collisionModels) {
        if (follow)
            position->addTickListener(model.get());
        else
            position->removeTickListener(model.get());
    }
}

void MetaBodyData::onRuntimeTick()
{
    RuntimeBody* body = runtimeBody();
    if (!body)
        return;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    const QX::Matrix4 animated = transformAt(position);
    // Written before the velocity is transferred, because transferAnimationVelocity takes the
    // body's transform as the current pose.
    body->getTransform() = animated;
    body->setRotation(animated.getRotation());
    const CharacterData* character = getCharacter();
    // Without a character the velocity counts in full. The clamp below turns a factor of 1.5 into
    // 1 and one of -0.2 into 0.
    const float factor = character ? character->getMomentumScaleFactor() : 1.0f;
    transferAnimationVelocity(position, std::clamp(factor, 0.0f, 1.0f));
}

// Derives the velocity from two poses one frame period apart: the previous frame's, read from the
// buffer, and the one the body holds now.
void MetaBodyData::transferAnimationVelocity(FrameBufferIterator* position, float weight)
{
    RuntimeBody* body = runtimeBody();
    // With a single frame there is no earlier pose to compare with, so the body keeps its
    // velocity.
    if (!body || !position || position->getNumFrames() <= 1)
        return;
    QX::Matrix4 previous;
    {
        // The step back is confined to this block, and the earlier pose is copied out before the
        // guard ends.
        FrameBufferIteratorGuard back(*position);
        position->goOneStepBack();
        previous = transformAt(position);
    }
    // A weight of 0.995 is only 0.005 short of 1 and is passed as 1, while 0.5 is passed
    // unchanged.
    body->setVelocityFromTransforms(previous, body->getTransform(), position->getFramePeriod(),
                                    1.0f - weight > kUnscaledWeightGap ? weight : 1.0f);
}

} // namespace QXData
