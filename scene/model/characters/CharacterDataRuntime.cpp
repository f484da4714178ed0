/*
 * Turns the stored character into a running one, drives it and takes it down again. incarnate
 * makes the run-time character first and then the objects of bodies, joints, sensors, effectors,
 * calibrations and desired poses, since later steps use what earlier ones made; disincarnate
 * releases them. Physics levels and resets do nothing while m_runtimeCharacter is null. Poses are
 * written into the frame buffer and followed by a recomputation of world transforms, and a bound
 * transition factor is read from that buffer as well.
 */
#include "scene/model/characters/CharacterData.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/PoseLoader.h"

#include <cmath>

// CharacterData's run-time side: the run-time character it makes and
// drives, its physics levels, poses and effectors.

namespace QXData {

namespace {

constexpr const char* kRuntimeEffectorKind = "Effector";
// What a restart gives every body part's run-time body.
constexpr float kRestartMass = 0.1f;
// How far from the identity an empty pose's root may be and still count as
// no pose.
constexpr float kIdentityTolerance = 1e-6f;

bool isNearIdentity(const QX::Matrix4& matrix)
{
    const float* values = matrix.data();
    const float* identity = QX::Matrix4::identity().data();
    // The 16 elements are tested one by one, not as a sum: a single element that is off by 0.001
    // fails, while all of them may be off by 0.0000005.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(values[i] - identity[i]) > kIdentityTolerance)
            return false;
    return true;
}

// Marks the subtree dirty and recomputes each node's world transform at the
// position.
void recomputeWorldTransforms(ObjectNode& node, FrameBufferIterator* position)
{
    // updateTransforms marks the subtree dirty before this walk starts; the walk then asks each
    // node for its world matrix, a parent before its children.
    node.getWorldTM(position);
    for (ObjectNode* child : node.getChildren())
        recomputeWorldTransforms(*child, position);
}

} // namespace

// --- Incarnation -------------------------------------------------------------

void CharacterData::setRuntimeCharacter(std::unique_ptr<Character>&& runtimeCharacter)
{
    // The assignment destroys the previous character, and only after that may the effectors drop
    // the run-time objects it referred to.
    m_runtimeCharacter = std::move(runtimeCharacter);
    // The character that referred to them is gone.
    for (const auto& [name, effector] : m_effectors)
        effector->releaseRuntime();
    // A replacement keeps the current physics level and momentum factor; only losing the character
    // puts both back to their starting values.
    if (m_runtimeCharacter)
        return;
    m_physicsLevel = NoPhysics;
    m_momentumScaleFactor = 1.0f;
}

void CharacterData::incarnate(FrameBufferIterator* position)
{
    CharacterCreator* creator = CharacterCreator::getInstance();
    // Checked before anything is changed, so when this throws the previous run-time character and
    // its objects are still in place.
    if (!creator)
        throw QXException("No run-time character can be made for " + getName() + ": no character kind is installed.");
    std::unique_ptr<Character> runtime = creator->create();
    // The run-time objects of the last incarnation may be referred to by
    // the character they were made for: it goes first.
    if (runtime.get() != m_runtimeCharacter.get())
        setRuntimeCharacter(std::move(runtime));
    for (const auto& [name, body] : m_metaBodies)
        body->incarnate(position);
    if (m_root)
        m_root->incarnate(m_runtimeCharacter.get(), position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->incarnate(m_runtimeCharacter.get(), position);
    SensorData::incarnateAll(*this, *m_runtimeCharacter);
    // Has to come before the desired poses: they look up effector indices through
    // getEffectorIndex, and the numbers are handed out here.
    incarnateEffectors();
    // Handed over for good: the run-time character owns each from the call
    // on, also when it refuses it.
    for (const auto& [name, calibration] : m_calibrations)
        m_runtimeCharacter->addCalibration(name, calibration->createRuntimeCalibration(*this));
    // A pose entry that names an effector the character lacks makes getEffectorIndex throw, and
    // incarnate then ends before the total mass is computed.
    for (const auto& [name, pose] : m_desiredPoses)
        m_runtimeCharacter->addDesiredPose(name, pose->createRuntimeDesiredPose(*this));
    // Comes after the bodies have been incarnated, because the sum is taken from their run-time
    // bodies.
    computeTotalMass();
}

void CharacterData::incarnateEffectors()
{
    if (!m_runtimeCharacter)
        return;
    int index = 1;
    // Two passes number the single effectors first and the groups after them, without gaps. If the
    // map yields group A, single B, single C, then B gets 1, C gets 2 and A gets 3.
    for (bool groups : {false, true}) {
        for (const auto& [name, effector] : m_effectors) {
            if (effector->isGroup() == groups)
                m_runtimeCharacter->addEffector(name, effector->incarnate(*this, index++));
        }
    }
    // A loop of its own, so that every effector has been incarnated and numbered before any of
    // them looks up its members.
    for (const auto& [name, effector] : m_effectors)
        effector->resolveMembers(*this);
}

void CharacterData::disincarnate(FrameBufferIterator* position)
{
    // Joints are taken down before the bodies, the reverse of the order in incarnate.
    if (m_root)
        m_root->disincarnate(position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->disincarnate(position);
    for (const auto& [name, body] : m_metaBodies)
        body->disincarnate();
    // The run-time character refers to the sensors' and effectors' run-time
    // objects: it goes before them.
    setRuntimeCharacter(nullptr);
    SensorData::releaseAll(*this);
}

void CharacterData::startRun(FrameBufferIterator* position)
{
    // Asks for the stored level rather than a fixed one. Without a run-time character this does
    // nothing, but the expressions are still compiled.
    setPhysicsLevel(kStoredPhysicsLevelRequest, position);
    m_expressionManager.compileAll(this);
}

void CharacterData::computeTotalMass()
{
    // Starts from zero on each call, so repeated calls do not add up. A body without an inertial
    // body, or whose inertial body has no run-time body, contributes nothing.
    m_totalMass = 0.0f;
    if (!m_runtimeCharacter)
        return;
    for (const auto& [name, body] : m_metaBodies) {
        const InertialBodyData* inertial = body->getInertialBody();
        if (const RuntimeBody* runtimeBody = inertial ? inertial->getRuntimeBody() : nullptr)
            m_totalMass += runtimeBody->getMass();
    }
}

// --- Physics levels and restarts ---------------------------------------------

void CharacterData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    // The request value stands for m_storedPhysicsLevel; any other number is taken as the level
    // itself, without a range check.
    const int newLevel = level == kStoredPhysicsLevelRequest ? m_storedPhysicsLevel : level;
    if (newLevel == m_physicsLevel)
        return;
    if (m_root)
        m_root->setPhysicsLevel(newLevel, position);
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->setPhysicsLevel(newLevel, position);
    // m_physicsLevel still holds the old level here, which is why it is assigned last. Filters are
    // applied only on the way up: rising from NoPhysics to CollisionOnly applies them, dropping to
    // CollisionOnly from a higher level does not.
    if (newLevel > m_physicsLevel && newLevel >= CollisionOnly)
        for (const auto& [name, body] : m_metaBodies)
            body->applyCollisionFilters();
    m_physicsLevel = newLevel;
}

void CharacterData::setPhysicsLevelFromFSM(int level)
{
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    // Leaves the character at NoPhysics, so the level set next is always entered from there, even
    // if it was the current one before the call.
    resetRuntime(position);
    setPhysicsLevel(level, position);
    // Both flags are written on every call, so a flag left from the previous level is cleared.
    // This also happens without a run-time character, when the two calls above return early.
    setRenderFlagRecursive(kNoPhysicsRenderFlag, level == NoPhysics);
    setRenderFlagRecursive(kCollisionOnlyRenderFlag, level == CollisionOnly || level == CollisionOnlyWithInertia);
}

void CharacterData::resetToPose(FrameBufferIterator* position)
{
    // Physics is switched off first, so that the joints are at NoPhysics when bodies and joints
    // are put back.
    setPhysicsLevel(NoPhysics, position);
    for (const auto& [name, body] : m_metaBodies)
        body->resetToPose(position);
    if (m_root)
        m_root->resetSubtree();
    for (const auto& [name, joint] : m_topLevelJoints)
        joint->resetSubtree();
}

void CharacterData::resetRuntime(FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    resetToPose(position);
    m_runtimeCharacter->reset();
}

void CharacterData::resetForRestart(FrameBufferIterator* position)
{
    if (!m_runtimeCharacter)
        return;
    resetToPose(position);
    // The stored level only decides whether there is physics at all: anything but NoPhysics gives
    // PosingCollision here. The stored level itself is requested by startRun.
    setPhysicsLevel(m_storedPhysicsLevel != NoPhysics ? PosingCollision : NoPhysics, position);
    forEachMetaBodyRuntime();
    for (const auto& [name, body] : m_metaBodies)
        body->setMass(kRestartMass);
    resetAllChannelSourcesRecursive();
    m_expressionManager.compileAll(this);
}

// Calls stop on each meta body; resetForRestart does this before it gives the bodies their restart
// mass.
void CharacterData::forEachMetaBodyRuntime()
{
    for (const auto& [name, body] : m_metaBodies)
        body->stop();
}

void CharacterData::resetControllers()
{
    // The expressions are dropped even without a run-time character; only the effector update
    // needs one.
    m_expressionManager.clear();
    if (m_runtimeCharacter)
        m_runtimeCharacter->updateEffectors();
}

// --- Poses -------------------------------------------------------------------

void CharacterData::applyPose(const PoseData& pose, FrameBufferIterator* position)
{
    // Without this test an empty pose would overwrite the character's matrix with the identity. An
    // empty pose whose matrix does differ from the identity is still applied, and moves only the
    // character as a whole.
    if (pose.metaBodies.empty() && pose.relationships.empty() && isNearIdentity(pose.characterTM))
        return;
    for (const auto& [name, matrix] : pose.relationships) {
        StoredJoint* joint = findRelationship(name);
        // Names this character does not have are skipped, so a pose can be applied in part.
        if (!joint)
            continue;
        joint->getTMForBufferRef(position) = matrix;
        joint->setRefFrameValue(pose.refFrame);
    }
    getTMForBufferRef(position) = pose.characterTM;
    updateEditingPair();
    // The matrices were written straight into the buffer through references, so the nodes must be
    // marked dirty before world transforms are computed again.
    setDirtyRecursive();
    updateTransforms(3);
}

void CharacterData::setPoseFromFSM(const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtrType* type = value.getType();
    // A value without a type, or whose symbol source is not a PoseLoader, is ignored without a
    // message.
    auto* loader = type ? dynamic_cast<PoseLoader*>(type->getSymbolSource(value)) : nullptr;
    if (loader)
        setPoseFromFile(loader->getPath());
}

void CharacterData::setPoseFromFile(const std::string& path)
{
    PoseData pose;
    // The file is read into a local pose, and applyPose runs only after load has returned, so a
    // file that fails halfway has not touched the character. Exceptions of other types than
    // QXException are passed on to the caller.
    try {
        pose.load(path);
        applyPose(pose, FrameBufferPositions::getCurrent());
    } catch (const QXException& error) {
        // A script's pose request must not stop the run: the failure is
        // reported and the character keeps the pose it had.
        printConsoleLine(error.what());
    }
}

void CharacterData::capturePose(PoseData& pose, FrameBufferIterator* position)
{
    // The given pose may have been used before; clearing it keeps old entries from mixing with the
    // captured ones.
    pose.clear();
    pose.characterName = getName();
    // applyPose hands this value to every joint it sets, so a captured pose is applied again under
    // the same reference frame.
    pose.refFrame = ParentFrame;
    if (m_root)
        pose.relationships.add(m_root->getName(), m_root->getTMForBuffer(position), true);
    for (const auto& [name, joint] : m_nestedJoints)
        if (!joint->getIsVirtualMuscle())
            pose.relationships.add(joint->getName(), joint->getTMForBuffer(position), true);
    pose.characterTM = getTMForBuffer(FrameBufferPositions::getCurrent());
}

void CharacterData::updateTransforms(int)
{
    // Works at the current frame buffer position. The parameter is unnamed and has no effect, so
    // callers may pass any number.
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    if (m_root) {
        m_root->setDirtyRecursive();
        recomputeWorldTransforms(*m_root, position);
    }
    for (const auto& [name, joint] : m_topLevelJoints) {
        joint->setDirtyRecursive();
        recomputeWorldTransforms(*joint, position);
    }
}

// --- Transition factor -------------------------------------------------------

void CharacterData::bindTransitionFactor(FrameBufferIterator* position)
{
    // Gives up an earlier binding first; otherwise its slot would stay registered with no index
    // left to release it by.
    unbindTransitionFactor();
    // The position is kept as given and used again by the getter and by unbindTransitionFactor, so
    // it must stay alive until the factor is unbound.
    m_transitionFactorPosition = position;
    m_transitionFactorSlot = position->getFrameBuffer()->registerPReal(this);
}

void CharacterData::unbindTransitionFactor()
{
    FrameBuffer* buffer = m_transitionFactorPosition ? m_transitionFactorPosition->getFrameBuffer() : nullptr;
    // A buffer cleared since holds nothing of the character, and the index
    // may have gone to another object.
    if (buffer && buffer->getBufferedPRealObject(m_transitionFactorSlot) == this)
        buffer->unregisterPReal(m_transitionFactorSlot);
    // Reset even when nothing was unregistered, so a second call does nothing and
    // getTransitionFactorValue falls back to the stored member.
    m_transitionFactorPosition = nullptr;
    m_transitionFactorSlot = kUnboundSlot;
}

float CharacterData::getTransitionFactorValue()
{
    if (m_transitionFactorSlot == kUnboundSlot || !m_transitionFactorPosition)
        return m_transitionFactor;
    // While bound, the value comes from the buffer, and m_transitionFactor is not consulted.
    return m_transitionFactorPosition->getBufferedReal(m_transitionFactorSlot);
}

// --- Effectors and calibrations ----------------------------------------------

void CharacterData::setCalibration(const std::string& calibrationName)
{
    // An unknown name changes nothing, so the effectors keep the calibration they have.
    if (!m_calibrations.contains(calibrationName))
        return;
    for (const auto& [name, effector] : m_effectors) {
        // Effectors of other kinds are passed over, and so are single ones that have no run-time
        // effector yet.
        if (effector->getEffectorKind() != EffectorBaseData::kSingleKind)
            continue;
        if (RuntimeEffector* runtimeEffector = effector->getRuntimeEffector())
            runtimeEffector->setCalibration(calibrationName);
    }
}

RuntimeEffector* CharacterData::getRuntimeEffector(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(kRuntimeEffectorKind, effectorName);
    }
    // An unknown name throws, but a known effector that has not been incarnated may give null, so
    // callers have to check the result.
    return effector->getRuntimeEffector();
}

// Gives the number under which incarnateEffectors registered the effector, counted from 1. Desired
// poses use it to replace effector names by indices, so a name must resolve or the lookup throws.
int CharacterData::getEffectorIndex(const std::string& effectorName) const
{
    const EffectorBaseData* effector = m_effectors.find(effectorName);
    if (!effector) {
        printConsoleLine("Effector with the name " + effectorName + " could not be found.");
        throw NotFoundException(kRuntimeEffectorKind, effectorName);
    }
    return effector->getEffectorIndex();
}

} // namespace QXData
