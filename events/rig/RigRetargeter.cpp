/*
 * Moves a target character along with a source by copying the event's rig template into a private
 * rig that rides on the source's body parts and hanging joints under that copy which pull the
 * matching target bodies. Set-up builds the copy and its joints in one recursive walk and works
 * out the root joint's offset, so it has to come before stepping. The first step engages: it
 * drives the joints, places the target and lets it settle. Later steps feed the joints new
 * transforms and may run extra physics. Release undoes the engagement, and both a new set-up and
 * destruction pass through it.
 */
#include "events/rig/RigRetargeter.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/Log.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/rig/RigEventData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/Relationship.h"
#include "platform/physics/KitMath.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <string>


namespace QXData {

// One flag shared by every retargeter: an engagement at frame 0 with the initial pose enabled sets
// it, and the step that settles the pose a second time clears it.
bool RigRetargeter::s_repeatInitialPose = false;

namespace {

// Takes the matrix by value, so the caller's transform keeps its own numbers while the copy is
// corrected.
QX::Matrix4 orthonormal(QX::Matrix4 matrix)
{
    matrix.orthonormalizeIfNeeded(RigRetargeter::kOrthonormalTolerance);
    return matrix;
}

// Drift is removed first because a rigid inverse is right only for pure rotation and translation.
QX::Matrix4 rigidInverse(const QX::Matrix4& matrix)
{
    QX::Matrix4 inverse = orthonormal(matrix);
    inverse.invertRigid();
    return inverse;
}

QX::Vector3 uniform(float value)
{
    return QX::Vector3(value, value, value);
}

// A child of another type gives null, so callers treat it like a missing rig node.
RigNode* rigNodeNamed(Characterization& characterization, const std::string& name)
{
    return dynamic_cast<RigNode*>(characterization.getChild(name));
}

// The live scene's renderer; null while it has none.
Renderer* liveRenderer()
{
    WorldAccessor* accessor = WorldAccessor::getInstance();
    RendererHandle* handle = accessor ? accessor->getRendererHandle() : nullptr;
    return handle ? handle->renderer : nullptr;
}

// A draw-mode flag in the render object and in the flags recorded for the
// World's frame.
void setDrawFlag(RenderObjectOwner& node, unsigned flag, bool on, FrameBufferIterator* position)
{
    node.setDrawModeFlag(flag, on);
    // Without a World cursor only the render object's own flag changes.
    if (position)
        node.setBufferedDrawModeFlag(flag, on, *position);
}

// Descends through SourceRigNode children only. The joints hung under the same nodes are children
// too, and the cast leaves them out.
void setDrawFlagRecursive(ObjectNode& node, unsigned flag, bool on, FrameBufferIterator* position)
{
    setDrawFlag(node, flag, on, position);
    for (ObjectNode* child : node.getChildren()) {
        if (dynamic_cast<SourceRigNode*>(child))
            setDrawFlagRecursive(*child, flag, on, position);
    }
}

} // namespace

// Both cursors are borrowed and must outlive the retargeter: releasing an engaged target on
// destruction still reads the target cursor.
RigRetargeter::RigRetargeter(FrameBufferIterator* targetIterator, FrameBufferIterator* sourceIterator)
    : m_targetIterator(targetIterator), m_sourceIterator(sourceIterator)
{
}

// A retargeter destroyed while engaged still lets go of the target, so the target and the event's
// rig nodes must be alive here.
RigRetargeter::~RigRetargeter()
{
    reset();
}

// The pointers stay owned by this object and dangle after the next reset or set-up.
std::vector<RelationshipData*> RigRetargeter::getJoints() const
{
    std::vector<RelationshipData*> joints;
    for (const std::unique_ptr<RelationshipData>& joint : m_joints)
        joints.push_back(joint.get());
    return joints;
}

// --- Set-up ---

void RigRetargeter::setUp(RigEventData& event, CharacterData* target, CharacterData* source)
{
    // Must come before the settings are copied: releasing an engaged target turns gravity and
    // friction back on according to the old flags. The settings below are copies, so later changes
    // in the event take effect only with another set-up.
    reset();
    m_physicsTicks = event.getPhysicsTicks();
    m_initialPoseTicks = event.getInitialPhysicsTicks();
    m_gravityEnabled = event.isGravityEnabled();
    m_frictionEnabled = event.isFrictionEnabled();
    m_checkLimits = event.isLimitCheckEnabled();
    m_isVisible = event.isVisible();
    m_refFrame = event.getUserRetargetRefFrameIndex();
    // A pointer to the event's own list, not a copy, so nodes collected again later are seen. The
    // event has to outlive this object, because release walks the list.
    m_targetRigNodes = &event.getTargetRigNodes();
    if (!target && !source)
        return;
    Characterization* targetCharacterization = nullptr;
    if (target) {
        targetCharacterization = target->findCharacterizationForRig(event.getRigTypeName(), event.getTweakName());
        // m_target is assigned only once a characterization is found; step and the limit check do
        // nothing while there is no target.
        if (!targetCharacterization)
            return;
        m_target = target;
        computeRootOffset(event, *target, *targetCharacterization);
    }
    // The source is looked up by rig type alone; the tweak belongs to the target.
    Characterization* sourceCharacterization =
        source ? source->findCharacterization(event.getRigTypeName()) : nullptr;
    // Also runs with only one of the characters. The copy then takes the template's poses and gets
    // only that character's attachments.
    buildRigNode(m_sourceRig, event.getRigRoot(), source, target, sourceCharacterization, targetCharacterization);
    m_isEngaged = false;
}

void RigRetargeter::computeRootOffset(RigEventData& event, CharacterData& target, Characterization& characterization)
{
    RigNode* rootNode = rigNodeNamed(characterization, event.getRigRoot().getName());
    MetaBodyData* body = rootNode ? target.findMetaBody(rootNode->getMetaBodyName()) : nullptr;
    if (!body)
        return;
    // Inverse of the root rig node's place, built outwards from the body because (A * B) inverted
    // is B inverted * A inverted. With translations only, a node 0.1 above its body and a body 0.2
    // above the root joint give -0.3; when the node is driven to height 1.0, the root joint
    // belongs at 0.7.
    m_rootTarget = rigidInverse(body->getTMForBuffer(m_targetIterator)) * rigidInverse(rootNode->getLocalTM());
    // Up the joints to the root joint: the root rig node's place relative to
    // the root joint, inverted.
    StoredJoint* root = target.getRoot();
    // Each joint's inverse is multiplied on the left, from the body upwards. The root joint's own
    // transform stays out, since that is the one to be replaced.
    for (StoredJoint* joint = body->getOwnerJoint(); joint && joint != root; joint = joint->getParentJoint())
        m_rootTarget = rigidInverse(joint->getTMForBuffer(m_targetIterator)) * m_rootTarget;
}

void RigRetargeter::buildRigNode(RigNode& node, RigNode& templateNode, CharacterData* source, CharacterData* target,
                                 Characterization* sourceCharacterization, Characterization* targetCharacterization)
{
    // The node starts as the template has it; that pose remains wherever the source offers no
    // matching rig node or body part.
    node.setName(templateNode.getName());
    node.setMetaBodyName(templateNode.getMetaBodyName());
    node.setRefFrameValue(ObjectNode::ParentFrame);
    node.getLocalTMRef() = templateNode.getLocalTM();
    node.getCurrentTMRef() = templateNode.getLocalTM();
    // Source before target, so that the node already has its source body and pose when the
    // target's joints are hung under it.
    if (source && sourceCharacterization)
        attachSource(node, templateNode, *source, *sourceCharacterization);
    if (target && targetCharacterization)
        attachTarget(node, templateNode, *target, *targetCharacterization);
    // Parents are finished before children, so the root's carrier, when the target has a rig node
    // of that name, comes first in m_joints. driveJoints relies on this order.
    for (ObjectNode* child : templateNode.getChildren()) {
        auto* childTemplate = dynamic_cast<RigNode*>(child);
        if (!childTemplate)
            continue;
        auto copy = std::make_unique<SourceRigNode>();
        // The reference is taken before ownership moves into the parent; the heap object itself
        // stays where it is.
        SourceRigNode& added = *copy;
        node.addChild(std::move(copy));
        buildRigNode(added, *childTemplate, source, target, sourceCharacterization, targetCharacterization);
    }
}

void RigRetargeter::attachSource(RigNode& node, RigNode& templateNode, CharacterData& source,
                                 Characterization& sourceCharacterization)
{
    RigNode* sourceNode = rigNodeNamed(sourceCharacterization, templateNode.getName());
    if (!sourceNode)
        return;
    // The source character's own rig node follows the event's visibility even when its body part
    // is not found.
    sourceNode->setVisibility(m_isVisible);
    MetaBodyData* body = source.findMetaBody(sourceNode->getMetaBodyName());
    if (!body)
        return;
    node.setName(templateNode.getName());
    node.setMetaBodyName(templateNode.getMetaBodyName());
    // Follows the body part without becoming one of its children.
    node.setParent(body);
    QX::Matrix4 bodyInCharacter;
    body->getTM(bodyInCharacter, ObjectNode::CharacterFrame, m_sourceIterator);
    // Innermost transform first: rig node in body, body in character, character in world. With
    // translations only, heights of 0.1, 1.0 and 0.5 put the node at 1.6. Each of the two animated
    // factors is orthonormalized before the product, so drift does not build up in the result.
    const QX::Matrix4 world =
        sourceNode->getLocalTM() * orthonormal(bodyInCharacter) * orthonormal(source.getWorldTM(m_sourceIterator));
    node.setTM(ObjectNode::WorldFrame, world, m_sourceIterator);
    // Held to the end of the function, since render objects are made in a scene the renderer may
    // be drawing.
    RendererLock locked(liveRenderer());
    if (body->getRenderObject()) {
        body->createRenderObjects(&node);
        node.setVisibility(m_isVisible);
        // The flag starts cleared; showRig sets it from the event's visibility when the target
        // engages.
        setDrawFlag(node, kRigHiddenDrawFlag, false, worldIterator());
    }
}

void RigRetargeter::attachTarget(RigNode& node, RigNode& templateNode, CharacterData& target,
                                 Characterization& targetCharacterization)
{
    RigNode* targetNode = rigNodeNamed(targetCharacterization, templateNode.getName());
    if (!targetNode)
        return;
    targetNode->setVisibility(m_isVisible);
    const int mode = targetNode->getHoldMode();
    MetaBodyData* body = target.findMetaBody(targetNode->getMetaBodyName());
    // Carries the node's pose for the drive; it has no run-time joint.
    RelationshipData& carrier = addJoint(kNullJointKind, node, target);
    carrier.setRefFrameValue(ObjectNode::ParentFrame);
    // The carrier above is kept even without a physical body, so a root rig node can still supply
    // the pose that places the target.
    if (!body || !body->getInertialBody())
        return;
    if (mode != RigNode::NoHold) {
        // Stays cleared until the first step engages, when showJointBodies sets it for the bodies
        // that joints pull.
        body->setRenderFlagRecursive(kPulledBodyRenderFlag, false);
        const bool full = mode == RigNode::FullHold;
        // Position and rotation get separate magnets, so a mode that holds both adds two joints to
        // one body. Each has the other kind of force set to zero, so the two do not work against
        // each other.
        if (RigNode::holdsTranslation(mode)) {
            RelationshipData& magnet = addJoint(kTranslationMagnetKind, node, target);
            magnet.setName(targetNode->getMetaBodyName());
            magnet.attachUnder(node);
            if (templateNode.getIgnoreRigNodePosition()) {
                magnet.getTMForBufferRef(FrameBufferPositions::getCurrent()) = rigidInverse(targetNode->getLocalTM());
            } else {
                magnet.setRefFrameValue(ObjectNode::ParentFrame);
                magnet.setTM(ObjectNode::ParentFrame, targetNode->getLocalTM(), m_sourceIterator);
            }
            magnet.setDetachedMetaBody1(body);
            magnet.incarnate(nullptr, m_sourceIterator);
            magnet.resetSubtree();
            // The forces live on the run-time joint, so they can be set only after incarnate. The
            // full modes use the largest float as the limit; the others use the rig node's own
            // strength.
            if (Relationship* runtime = magnet.getRuntimeJoint()) {
                runtime->setLinearMaxForces(full || mode == RigNode::FullTranslationHold
                                                ? uniform(platform::physics::kLargestFloat)
                                                : targetNode->getPositionStrength());
                runtime->setAngularMaxForces(uniform(0.0f));
                runtime->applyDrive();
            }
        }
        if (RigNode::holdsRotation(mode)) {
            RelationshipData& magnet = addJoint(kRotationMagnetKind, node, target);
            magnet.attachUnder(node);
            // The inverse turns the body so that the target's rig node lines up with the copied
            // one. If the node is turned 30 degrees from its body and the copy stands at 90 about
            // the same axis, the magnet stands at 60, and 60 plus 30 gives 90 again.
            magnet.getTMForBufferRef(FrameBufferPositions::getCurrent()) = rigidInverse(targetNode->getLocalTM());
            magnet.setDetachedMetaBody1(body);
            magnet.incarnate(nullptr, m_sourceIterator);
            magnet.resetSubtree();
            if (Relationship* runtime = magnet.getRuntimeJoint()) {
                runtime->setAngularMaxForces(full || mode == RigNode::FullRotationHold
                                                 ? uniform(platform::physics::kLargestFloat)
                                                 : targetNode->getAngularStrength());
                runtime->setLinearMaxForces(uniform(0.0f));
                runtime->applyDrive();
            }
        }
    }
    RendererLock locked(liveRenderer());
    // Render objects are made once per target rig node and only when its body is drawn itself; a
    // node that already has one keeps its parent and flags.
    if (!targetNode->getRenderObject() && body->getRenderObject()) {
        targetNode->setParent(body);
        body->createRenderObjects(targetNode);
        targetNode->setVisibility(m_isVisible);
        setDrawFlag(*targetNode, kRigHiddenDrawFlag, false, worldIterator());
    }
}

// The kind must be registered with the class factory, as the result is used unchecked. m_joints
// owns the joint while the node merely lists it. The returned reference stays valid when the
// vector grows, because only the owning pointers move.
RelationshipData& RigRetargeter::addJoint(const char* kind, RigNode& node, CharacterData& target)
{
    std::unique_ptr<RelationshipData> joint = ClassFactory<RelationshipData>::getInstance().create(kind, nullptr, true);
    RelationshipData& made = *joint;
    node.addChild(&made, false);
    made.setCharacter(&target);
    m_joints.push_back(std::move(joint));
    return made;
}

// --- Per frame ---

void RigRetargeter::step(bool initTargetPose, bool useSubTicks, int frame)
{
    if (!m_target)
        return;
    // Clearing the list here lets a joint be reported again in each new frame, but only once
    // within it.
    if (frame != m_frame || !m_isEngaged) {
        m_frame = frame;
        m_reportedJoints.clear();
    }
    // The order matters: driving the joints first turns the root offset into a world target,
    // prepareTarget puts the root joint there, and settling needs the joints that prepareTarget
    // enables. The engaged flag comes last because driveJoints reads it.
    if (!m_isEngaged) {
        driveJoints();
        prepareTarget(initTargetPose);
        initialisePose(initTargetPose);
        s_repeatInitialPose = initTargetPose && frame == 0;
        showJointBodies();
        showRig();
        m_isEngaged = true;
        return;
    }
    driveJoints();
    // After an engagement at frame 0 the next step settles the pose again with fresh drive
    // transforms and skips the extra ticks; the step after that is an ordinary one.
    if (s_repeatInitialPose) {
        initialisePose(initTargetPose);
        s_repeatInitialPose = false;
        return;
    }
    runExtraPhysicsTicks(useSubTicks);
    // Covers the steps that ran no extra ticks; joints already reported in this frame are passed
    // over.
    reportJointsOutsideLimits();
}

void RigRetargeter::driveJoints()
{
    // The source bodies have moved since the last step, so transforms kept in the rig copy must be
    // worked out afresh.
    m_sourceRig.setDirtyRecursive();
    bool first = true;
    for (const std::unique_ptr<RelationshipData>& joint : m_joints) {
        QX::Matrix4 drive;
        // In the character frame the pose is re-based on the target's own place: a joint at x 0.2
        // within its character, with the target standing at x 2, is driven to 2.2. With the other
        // reference frames the joint's world transform is used as it is.
        if (m_refFrame == ObjectNode::CharacterFrame) {
            QX::Matrix4 inCharacter;
            joint->getTM(inCharacter, ObjectNode::CharacterFrame, m_sourceIterator);
            drive = inCharacter * orthonormal(m_target->getWorldTM(m_targetIterator));
        } else {
            drive = joint->getWorldTM(m_sourceIterator);
        }
        // A carrier has no run-time joint and is skipped here, yet its drive transform still
        // counts for the root below.
        if (Relationship* runtime = joint->getRuntimeJoint())
            runtime->setTransform(drive);
        // The root rig node's carrier places the target when it engages.
        if (!m_isEngaged && first)
            m_rootTarget.multiplyOrthonormal(drive);
        first = false;
    }
}

void RigRetargeter::prepareTarget(bool initTargetPose)
{
    m_savedPhysicsLevel = m_target->getPhysicsLevel();
    if (initTargetPose) {
        FrameBufferIterator* world = worldIterator();
        m_target->setPhysicsLevel(0, world);
        StoredJoint* root = m_target->getRoot();
        QX::Matrix4 savedRoot;
        if (root) {
            // The World's buffered root transform is saved before the move and written back at the
            // end, so the placement serves the run-time reset without staying in the World's
            // frame.
            savedRoot = root->getTMForBuffer(world);
            root->setTM(ObjectNode::WorldFrame, m_rootTarget, m_targetIterator);
        }
        // Everything below the root has to be recomputed from its new place before the run-time
        // state is reset from it.
        m_target->setDirtyRecursive();
        m_target->resetRuntime(m_targetIterator);
        m_target->setPhysicsLevel(m_savedPhysicsLevel, world);
        m_target->forEachMetaBodyRuntime();
        if (root)
            root->getTMForBufferRef(world) = savedRoot;
    }
    // These switches act on the physics adapter, not on the target alone, so the whole simulation
    // goes without gravity or friction until disengage turns them on again.
    if (MainPhysicsAdapter* adapter = mainPhysics()) {
        if (!m_gravityEnabled)
            adapter->setGravityOff();
        if (!m_frictionEnabled)
            adapter->setFrictionOff();
    }
    // Enabled after the target has been placed, so the magnets start from the new position and do
    // not drag it across the scene.
    for (const std::unique_ptr<RelationshipData>& joint : m_joints)
        joint->enableRuntime();
}

void RigRetargeter::initialisePose(bool initTargetPose)
{
    if (!initTargetPose)
        return;
    // A temporary pose event that exists for this call only. It captures the target's pose and
    // holds it through the target's own joints while the magnets pull, so the body settles instead
    // of collapsing.
    DesiredPoseEventData pose("", 0, m_initialPoseTicks, 0);
    pose.setCharacterAndCapture(m_target, false);
    pose.capturePoseAt(m_targetIterator);
    pose.setStrength("1");
    std::vector<RelationshipData*> joints;
    for (const auto& [name, joint] : m_target->getRelationships()) {
        if (auto* relationship = dynamic_cast<RelationshipData*>(joint.get()))
            joints.push_back(relationship);
    }
    pose.buildBlender(joints);
    PhysicsAdapter* adapter = physics();
    // All ticks run inside one scene frame; with the event's default of 20 they are 0 to 19. The
    // pose and controllers are updated before each physics step so that the step acts on their
    // current values. A count of zero or less skips the settling.
    for (int tick = 0; tick < m_initialPoseTicks; ++tick) {
        pose.update(tick);
        updateTargetControllers();
        if (adapter)
            adapter->step();
        reportJointsOutsideLimits();
    }
    // Ends the temporary hold before the pose event is destroyed.
    pose.stopSimulation();
}

void RigRetargeter::runExtraPhysicsTicks(bool useSubTicks)
{
    PhysicsAdapter* adapter = physics();
    if (!useSubTicks || !adapter)
        return;
    // These steps are taken within the same frame, 8 by default, giving the magnets more time to
    // bring the target to the new transforms.
    for (int tick = 0; tick < m_physicsTicks; ++tick) {
        adapter->step();
        reportJointsOutsideLimits();
    }
}

void RigRetargeter::reportJointsOutsideLimits()
{
    if (!m_checkLimits || !m_target)
        return;
    for (const auto& [name, stored] : m_target->getRelationships()) {
        auto* joint = dynamic_cast<RelationshipData*>(stored.get());
        if (!joint || joint->isWithinRuntimeLimits())
            continue;
        // With 8 extra ticks in frame 12, a joint that leaves its limits at the third tick and
        // stays outside is written once, not at every later tick.
        if (std::find(m_reportedJoints.begin(), m_reportedJoints.end(), joint) != m_reportedJoints.end())
            continue;
        m_reportedJoints.push_back(joint);
        const std::string line = joint->getName() + kLimitExceededText + std::to_string(m_frame);
        Log::getInstance().write(line);
        printConsoleLine(line);
    }
}

void RigRetargeter::updateTargetControllers()
{
    // Expressions are evaluated first, so the effectors work with this tick's values.
    m_target->getExpressionManager().evaluateAll();
    if (Character* runtime = m_target->getRuntimeCharacter())
        runtime->updateEffectors();
}

void RigRetargeter::showJointBodies()
{
    FrameBufferIterator* world = worldIterator();
    for (const std::unique_ptr<RelationshipData>& joint : m_joints) {
        joint->enableRuntime();
        // Carriers have no body attached and are passed over; only bodies held by a magnet are
        // marked.
        if (MetaBodyData* body = joint->getMetaBody1()) {
            body->setRenderFlagRecursive(kPulledBodyRenderFlag, true);
            body->setRenderFlagsRecursive(kPulledBodyRenderFlag, true, world);
        }
    }
}

void RigRetargeter::showRig()
{
    FrameBufferIterator* world = worldIterator();
    if (m_targetRigNodes) {
        for (RigNode* node : *m_targetRigNodes)
            setDrawFlag(*node, kRigHiddenDrawFlag, m_isVisible, world);
    }
    setDrawFlagRecursive(m_sourceRig, kRigHiddenDrawFlag, m_isVisible, world);
}

// --- Release ---

void RigRetargeter::release()
{
    // Makes repeated calls harmless, so reset can call it at any time. Engagement also implies a
    // target, which is why disengage uses m_target without a check.
    if (!m_isEngaged)
        return;
    disengage();
    hideJointBodies();
    hideRig();
    m_isEngaged = false;
}

void RigRetargeter::disengage()
{
    // The magnets let go before the bodies receive their velocities, so they no longer pull on the
    // freed target.
    for (const std::unique_ptr<RelationshipData>& joint : m_joints)
        joint->disableRuntime();
    if (MainPhysicsAdapter* adapter = mainPhysics()) {
        // Turns on only what this object turned off. The flags cannot have changed since
        // engagement, because set-up releases before it reads new ones.
        if (!m_gravityEnabled)
            adapter->setGravityOn();
        if (!m_frictionEnabled)
            adapter->setFrictionOn();
    }
    // The target keeps the momentum of the transferred motion.
    for (const auto& [name, body] : m_target->getMetaBodies())
        body->transferAnimationVelocity(m_targetIterator, kReleaseVelocityFactor);
}

void RigRetargeter::hideJointBodies()
{
    for (const std::unique_ptr<RelationshipData>& joint : m_joints) {
        if (MetaBodyData* body = joint->getMetaBody1())
            body->setRenderFlagRecursive(kPulledBodyRenderFlag, false);
    }
}

void RigRetargeter::hideRig()
{
    FrameBufferIterator* world = worldIterator();
    if (m_targetRigNodes) {
        for (RigNode* node : *m_targetRigNodes)
            setDrawFlag(*node, kRigHiddenDrawFlag, false, world);
    }
    m_sourceRig.setRenderFlagRecursive(kRigHiddenDrawFlag, false);
}

void RigRetargeter::reset()
{
    // Release comes first because it still needs the joints and the rig nodes. The joints then go
    // before the rig copy whose nodes list them.
    release();
    m_joints.clear();
    {
        // The renderer draws the rig copy.
        RendererLock locked(liveRenderer());
        m_sourceRig.reset();
    }
    // computeRootOffset may return without writing the offset, so a value from the previous target
    // must not remain.
    m_rootTarget = QX::Matrix4();
}

// --- The World's services ---

PhysicsAdapter* RigRetargeter::physics()
{
    WorldAccessor* accessor = WorldAccessor::getInstance();
    return accessor ? accessor->getPhysicsAdapter() : nullptr;
}

MainPhysicsAdapter* RigRetargeter::mainPhysics()
{
    // Null for another kind of adapter as well; gravity and friction are then left alone while the
    // plain physics steps still run.
    return dynamic_cast<MainPhysicsAdapter*>(physics());
}

FrameBufferIterator* RigRetargeter::worldIterator()
{
    // Null without a World; setDrawFlag then leaves the buffered flags untouched.
    WorldAccessor* accessor = WorldAccessor::getInstance();
    return accessor ? accessor->getFrameBufferDispatcher() : nullptr;
}

} // namespace QXData
