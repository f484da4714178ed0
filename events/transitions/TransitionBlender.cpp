/*
 * Takes a character through a window of frames, from full simulation to the physics level the
 * event asks for, while chosen joints blend by a shared value. build() prepares joints, colours
 * and magnets; beginWindow(), step() on the inner frames and finishWindow() drive the run;
 * release() drops the magnets and joints. The joints are given the address of m_blend, so step()
 * changes one float for all of them. That makes the order matter: finishWindow() has to clear the
 * address while m_joints is still filled and before the blender goes away.
 */
#include "events/transitions/TransitionBlender.h"

#include "base/core/containers/ClassFactory.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/transitions/TransitionEventData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/Relationship.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"

#include <algorithm>
#include <limits>

namespace {

using QXData::RigNode;

// An unlimited hold: the kit reads the largest float as no limit.
constexpr float kUnlimitedStrength = std::numeric_limits<float>::max();
// For the half of the motion a magnet does not hold: rotation for the translation magnet,
// translation for the rotation magnet.
const QX::Vector3 kNoBlendStrength(0.0f, 0.0f, 0.0f);
const QX::Vector3 kUnlimited(kUnlimitedStrength, kUnlimitedStrength, kUnlimitedStrength);

// The character's nodes lose the animated and colliding-only colours, in
// the frame at the position and in the current state.
void clearLevelColours(QXData::CharacterData& character, FrameBufferIterator* position)
{
    for (unsigned flag : {TransitionBlender::kAnimatedFlag, TransitionBlender::kCollisionOnlyFlag}) {
        character.setRenderFlagsRecursive(flag, false, position);
        character.setRenderFlagRecursive(flag, false);
    }
}

} // namespace

TransitionBlender::~TransitionBlender()
{
    release();
}

QXData::MetaBodyData* TransitionBlender::rootBody() const
{
    // Null without a character or a root joint; callers check the result before they read a
    // transform from it.
    if (!m_character || !m_character->getRoot())
        return nullptr;
    return m_character->getRoot()->getMetaBody1();
}

void TransitionBlender::build(QXData::TransitionEventData& event)
{
    release();
    m_character = event.getCharacter();
    m_requiredPhysicsLevel = event.getRequiredPhysicsLevel();
    m_momentumScaleFactor = event.getMomentumScaleFactor();
    m_windowType = event.getWindowType();
    for (const std::string& name : event.getObjectNames()) {
        SymbolSource* source = SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false);
        auto* joint = dynamic_cast<QXData::RelationshipData*>(source);
        // Default objects are the character's own joint names.
        if (!joint && m_character)
            joint = dynamic_cast<QXData::RelationshipData*>(m_character->findRelationship(name));
        if (joint)
            m_joints.push_back(joint);
    }
    // Frames 10 to 20 give a step of 0.1. beginWindow() sets 0.1 at frame 10 and nine steps on
    // frames 11 to 19 bring the value to 1, so the ramp is complete one frame before the end
    // frame.
    m_blendStep = 1.0f / static_cast<float>(event.getEndFrameNumber() - event.getStartFrameNumber());
    m_blend = 0.0f;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    if (m_character)
        clearLevelColours(*m_character, position);
    World* world = World::getInstance();
    // Without a World, m_colour keeps its former value. beginWindow() makes it the character's
    // display colour, so the fade heads for the colour of the level to come.
    if (world)
        world->getRenderer().getMaterialColour(
            m_requiredPhysicsLevel == NoPhysics ? kAnimatedMaterial : kCollisionOnlyMaterial, m_colour);
    // Joints can be resolved and blended without a character, but the magnets need its root body,
    // so none are made.
    if (!m_character)
        return;
    // Passes the address of the display colour, whose value beginWindow() later sets to m_colour.
    m_character->setFadeColourRecursive(&m_character->getDisplayColour(), m_character);
    QXData::TargetRigNode& hold = event.getConstraint();
    const int mode = hold.getHoldMode();
    // FullHold lifts the limit on both magnets, and the full translation and full rotation modes
    // lift it on one. A mode such as TranslationAndRotationHold uses the event's own strengths.
    // Separate magnets let the two halves have different limits.
    const bool full = mode == RigNode::FullHold;
    if (RigNode::holdsTranslation(mode)) {
        const bool unlimitedHold = full || mode == RigNode::FullTranslationHold;
        m_translationMagnet = makeMagnet(kTranslationMagnetKind, unlimitedHold ? kUnlimited : hold.getPositionStrength(),
                                         kNoBlendStrength, false);
    }
    if (RigNode::holdsRotation(mode)) {
        const bool unlimitedHold = full || mode == RigNode::FullRotationHold;
        m_rotationMagnet = makeMagnet(kRotationMagnetKind, kNoBlendStrength,
                                      unlimitedHold ? kUnlimited : hold.getAngularStrength(), true);
    }
}

std::unique_ptr<QXData::RelationshipData> TransitionBlender::makeMagnet(const char* kind, const QX::Vector3& linear,
                                                                        const QX::Vector3& angular,
                                                                        bool placeAtRootBody)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    std::unique_ptr<QXData::RelationshipData> magnet =
        ClassFactory<QXData::RelationshipData>::getInstance().create(kind, nullptr, true);
    // The rig root gets a plain pointer; the unique_ptr returned below remains the owner.
    m_rigRoot.addChild(magnet.get(), false);
    // The magnet has no parent joint: its initial frame hangs below the rig
    // root, beside it.
    magnet->attachUnder(m_rigRoot);
    magnet->setCharacter(m_character);
    QXData::MetaBodyData* body = rootBody();
    // The magnet stands outside the character: the root body keeps its own
    // joint and node parent.
    magnet->setDetachedMetaBody1(body);
    magnet->setIsRendered(false);
    // Only the rotation magnet asks for this placement. It comes before incarnate(), so the magnet
    // already stands at the root body when its runtime is set up.
    if (placeAtRootBody && body)
        magnet->getTMForBufferRef(position) = body->getWorldTM(position);
    magnet->incarnate(nullptr, position);
    magnet->resetSubtree();
    // The force limits are set once here; step() later moves only the target.
    if (Relationship* runtime = magnet->getRuntimeJoint()) {
        runtime->setAngularMaxForces(angular);
        runtime->setLinearMaxForces(linear);
        runtime->applyDrive();
    }
    return magnet;
}

void TransitionBlender::beginWindow()
{
    // Starts one step up instead of at 0, so the start frame counts as the first frame of the
    // ramp.
    m_blend = m_blendStep;
    if (m_character) {
        FrameBufferIterator* position = FrameBufferPositions::getCurrent();
        m_character->resetRuntime(position);
        m_character->setPhysicsLevel(FullPhysics, position);
        // finishWindow() may have left one of these flags on, and the same blender can begin its
        // window again, so they are cleared here as well as in build().
        clearLevelColours(*m_character, position);
        m_character->setDisplayColour(m_colour);
        m_character->setTransitionFactor(m_blend);
        m_character->setRenderFlagRecursive(kFadeFlag, true);
    }
    for (QXData::RelationshipData* joint : m_joints)
        joint->setTransitionSource(&m_blend);
    for (QXData::RelationshipData* magnet : {m_translationMagnet.get(), m_rotationMagnet.get()}) {
        if (magnet)
            magnet->enableRuntime();
    }
}

void TransitionBlender::step()
{
    // The clamp stops rounding in the repeated float additions from carrying the value past 1. The
    // value grows even without a character, because the joints may have been found through the
    // resolver alone.
    m_blend = std::clamp(m_blend + m_blendStep, 0.0f, 1.0f);
    if (!m_character)
        return;
    m_character->setTransitionFactor(m_blend);
    QXData::MetaBodyData* body = rootBody();
    if (!body)
        return;
    // Read once as a copy, so both magnets get the same target for this frame.
    const QX::Matrix4 target = body->getWorldTM(FrameBufferPositions::getCurrent());
    for (QXData::RelationshipData* magnet : {m_rotationMagnet.get(), m_translationMagnet.get()}) {
        if (magnet && magnet->getRuntimeJoint())
            magnet->getRuntimeJoint()->setTransform(target);
    }
}

void TransitionBlender::finishWindow()
{
    // stopSimulation() calls this too, so it can run a second time or with no window begun. Each
    // step sets a fixed state instead of toggling one, which makes that possible.
    for (QXData::RelationshipData* magnet : {m_translationMagnet.get(), m_rotationMagnet.get()}) {
        if (magnet)
            magnet->disableRuntime();
    }
    if (m_character) {
        m_character->setPhysicsLevel(m_requiredPhysicsLevel, FrameBufferPositions::getCurrent());
        // Every other level gets 1, so a scale from an earlier run does not linger.
        m_character->setMomentumScaleFactor(m_requiredPhysicsLevel == CollisionOnlyWithInertia ? m_momentumScaleFactor
                                                                                                 : 1.0f);
        // Marks the level reached: NoPhysics draws as animated, the two collision-only levels as
        // colliding only, and another level gets neither flag.
        m_character->setRenderFlagRecursive(kAnimatedFlag, m_requiredPhysicsLevel == NoPhysics);
        m_character->setRenderFlagRecursive(kCollisionOnlyFlag, m_requiredPhysicsLevel == CollisionOnly ||
                                                                   m_requiredPhysicsLevel == CollisionOnlyWithInertia);
        m_character->setRenderFlagRecursive(kFadeFlag, false);
    }
    for (QXData::RelationshipData* joint : m_joints)
        joint->setTransitionSource(nullptr);
}

void TransitionBlender::release()
{
    // The magnets go before the rig root they hang under. The root is a member and is only reset,
    // ready for the next build(); the blend value and the character pointer stay as they are.
    m_translationMagnet.reset();
    m_rotationMagnet.reset();
    m_rigRoot.reset();
    m_joints.clear();
}
