// Putting imported motion onto a character: kinematically, frame by frame
// into the joints' buffered transforms, or dynamically, through a temporary
// rig event that drives the character in a physics world of its own.
#include "fileio/QXFileIO.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/ConsoleLine.h"
#include "base/math/Matrix3.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/rig/RigEventData.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <exception>
#include <optional>
#include <vector>

namespace {

// The rotation of a node's parent's world transform; the identity for a
// node without a parent.
QX::Matrix3 parentWorldRotation(ObjectNode& node, FrameBufferIterator* cursor)
{
    ObjectNode* parent = node.getParent();
    return parent ? parent->getWorldTM(cursor).getRotation() : QX::Matrix3();
}

// A cursor's frame, gone back to when the transfer ends. Kept by number:
// stepping the World below its prepared state empties its buffer, which a
// kept list position would outlive.
class TransferCursorPlace {
public:
    explicit TransferCursorPlace(FrameBufferIterator& cursor)
        : m_cursor(cursor), m_frame(cursor.getNumFrames() > 0 ? cursor.getFrameNumber() : 0)
    {
    }
    ~TransferCursorPlace()
    {
        if (m_cursor.getNumFrames() > 0)
            m_cursor.goToFrame(m_frame);
    }
    TransferCursorPlace(const TransferCursorPlace&) = delete;
    TransferCursorPlace& operator=(const TransferCursorPlace&) = delete;

private:
    FrameBufferIterator& m_cursor;
    int m_frame;
};

// The World's run state, put back when the transfer ends however it ends.
class TransferWorldStateRestore {
public:
    explicit TransferWorldStateRestore(World* world)
        : m_world(world), m_savedState(world ? world->getSimulationState() : World::EMPTY)
    {
    }
    ~TransferWorldStateRestore()
    {
        if (!m_world)
            return;
        try {
            m_world->setSimulationState(m_savedState);
        } catch (const std::exception& e) {
            // A destructor cannot pass it on; the console shows it.
            printConsoleLine(std::string("The World could not return to its state: ") + e.what());
        }
    }
    TransferWorldStateRestore(const TransferWorldStateRestore&) = delete;
    TransferWorldStateRestore& operator=(const TransferWorldStateRestore&) = delete;

private:
    World* m_world;
    int m_savedState;
};

// The physics world of one transfer: the World's own adapter when it has
// one, else an adapter made for the run and lent to the World while it
// lasts, so the rig event's magnets find it. Destroyed when the run ends.
class TransferPhysicsRun {
public:
    explicit TransferPhysicsRun(World* world) : m_world(world)
    {
        if (!m_world)
            return;
        m_previous = m_world->getPhysics();
        PhysicsAdapter* adapter = m_previous;
        if (!adapter)
            adapter = &m_own.emplace();
        // Lent only once made: a failed create leaves the World as it was.
        adapter->create(m_world->getScene().getEngine());
        m_created = adapter;
        if (m_own)
            m_world->setPhysics(adapter);
    }
    ~TransferPhysicsRun()
    {
        if (!m_created)
            return;
        m_created->destroy();
        if (m_own)
            m_world->setPhysics(m_previous);
    }
    TransferPhysicsRun(const TransferPhysicsRun&) = delete;
    TransferPhysicsRun& operator=(const TransferPhysicsRun&) = delete;

private:
    World* m_world;
    PhysicsAdapter* m_previous = nullptr;
    std::optional<MainPhysicsAdapter> m_own;
    PhysicsAdapter* m_created = nullptr;
};

// The target's run-time counterpart for the target cursor, at the
// transfer's physics level; taken down, with the level put back, at the end.
class TransferCharacterRun {
public:
    TransferCharacterRun(QXData::CharacterData& character, FrameBufferIterator& cursor)
        : m_character(character), m_cursor(cursor)
    {
        m_character.incarnate(&m_cursor);
        m_incarnated = true;
        m_character.resetRuntime(&m_cursor);
        m_savedLevel = m_character.getPhysicsLevel();
        m_character.startRun(&m_cursor);
        // After the start, which would otherwise take the stored level.
        m_character.setPhysicsLevel(QXFileIO::kTransferPhysicsLevel, &m_cursor);
    }
    ~TransferCharacterRun()
    {
        if (!m_incarnated)
            return;
        try {
            m_character.setPhysicsLevel(m_savedLevel, &m_cursor);
        } catch (const std::exception& e) {
            printConsoleLine(std::string("The character could not return to its physics level: ") + e.what());
        }
        m_character.disincarnate(&m_cursor);
    }
    TransferCharacterRun(const TransferCharacterRun&) = delete;
    TransferCharacterRun& operator=(const TransferCharacterRun&) = delete;

private:
    QXData::CharacterData& m_character;
    FrameBufferIterator& m_cursor;
    int m_savedLevel = 0;
    bool m_incarnated = false;
};

// Both temporary events stop their simulation on every way out, the pose
// first.
class TransferEventsStop {
public:
    TransferEventsStop(QXData::DesiredPoseEventData& pose, QXData::RigEventData& rig) : m_pose(pose), m_rig(rig) {}
    ~TransferEventsStop()
    {
        m_pose.stopSimulation();
        m_rig.stopSimulation();
    }
    TransferEventsStop(const TransferEventsStop&) = delete;
    TransferEventsStop& operator=(const TransferEventsStop&) = delete;

private:
    QXData::DesiredPoseEventData& m_pose;
    QXData::RigEventData& m_rig;
};

} // namespace

// --- Kinematic transfer -----------------------------------------------------

void QXFileIO::transferMotion()
{
    QXData::CharacterData* target = getImportRequest().target;
    FrameBufferIterator* cursor = getImportRequest().cursor;
    if (!target || !cursor)
        throw QXException("There is no character or frame buffer to transfer the motion to.");
    transferFrames(*target, *cursor);
}

void QXFileIO::transferFrames(QXData::CharacterData& target, FrameBufferIterator& frameBuffer)
{
    reportMessage(kTransferText);
    // The frames are read through the name queries alone: asking for a
    // frame's trees would make them, a heap node per joint and frame.
    const MotionStore& store = getMotionStore();
    frameBuffer.goToStart();
    frameBuffer.goToFrame(1);

    const std::string& rootName = getImportOptions().rootNodeName;
    QXData::StoredJoint* start = rootName.empty() ? nullptr : target.findRelationship(rootName);
    if (!start)
        start = target.getRoot();
    const int frames = store.getNumFrames();
    if (frames < 2 || !start)
        return;
    const bool useParent = getImportOptions().useParentTransforms;
    // The first frame finds each joint's way through the store; the others
    // follow it.
    std::vector<TransferStep> steps;
    for (int k = 1; k < frames; ++k) {
        if (k == 1) {
            transferJoint(*start, k, useParent, target, frameBuffer, steps);
        } else {
            for (const TransferStep& step : steps)
                transferStep(step, k, frameBuffer);
        }
        if (k + 1 < frames)
            frameBuffer.recordNextFrame();
        // Once, on the first pose; characters of a kind keep their frames.
        if (k == 1 && target.getTypeName().empty())
            alignJointFrames(*start);
        reportStep();
    }
}

void QXFileIO::transferJoint(QXData::StoredJoint& joint, int frame, bool useParent, QXData::CharacterData& target,
                             FrameBufferIterator& frameBuffer, std::vector<TransferStep>& steps)
{
    if (isHiddenNode(&joint))
        return;
    QXData::CharacterData* named = getCharacter();
    if (!named)
        throw QXException("There is no character whose joints name the imported motion.");
    QXData::StoredJoint& imported = named->getRelationship(joint.getName());
    TransferStep step;
    step.joint = &joint;
    if (useParent) {
        step.source = TransferStep::kGlobal;
    } else {
        QXData::StoredJoint* importedParent = imported.getParentJoint();
        if (importedParent && !target.findRelationship(importedParent->getName())) {
            step.parent = joint.getParentJoint();
            step.source = step.parent ? TransferStep::kGlobalBelowParent : TransferStep::kGlobal;
        }
    }
    steps.push_back(step);
    transferStep(step, frame, frameBuffer);
    if (getImportOptions().singleNode)
        return;
    for (int i = 0; i < joint.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            transferJoint(*child, frame, false, target, frameBuffer, steps);
}

void QXFileIO::transferStep(const TransferStep& step, int frame, FrameBufferIterator& frameBuffer)
{
    const MotionStore& store = getMotionStore();
    const std::string& name = step.joint->getName();
    QX::Matrix4 local;
    switch (step.source) {
    case TransferStep::kGlobal:
        local = store.getGlobalTM(name, frame);
        break;
    case TransferStep::kLocal:
        local = store.getLocalTM(name, frame);
        break;
    case TransferStep::kGlobalBelowParent:
        local = store.getGlobalTM(name, frame);
        local.multiplyInverse(store.getGlobalTM(step.parent->getName(), frame));
        break;
    }
    if (step.joint->keepsBufferedTM())
        step.joint->getTMForBufferRef(&frameBuffer) = local;
}

void QXFileIO::alignJointFrames(QXData::StoredJoint& joint)
{
    // Null joints join nothing and keep no frames to align. The root, whose
    // run-time kind is the null one too, is not one of them.
    auto* relationship = dynamic_cast<QXData::RelationshipData*>(&joint);
    if (!relationship || dynamic_cast<QXData::NullRelationshipData*>(relationship))
        return;
    if (World* world = World::getInstance())
        world->setDirtyRecursive();
    FrameBufferIterator* cursor = getImportRequest().cursor;
    // The primary frame follows the body part; a joint without one has no
    // pose to align that frame to.
    // Both frames sit on the joint, placed against their parents as read at
    // the cursor too: the cursor's frame holds the take's first pose, which
    // the live transforms do not, and a frame placed against a parent of
    // another frame would hold the take's root offset and tear its body
    // parts off the joint once physics takes the figure over.
    QXData::MetaBodyData* body = relationship->getMetaBody1();
    if (QXData::Constraint* primary = relationship->getPrimaryFrame(); primary && body) {
        QX::Matrix3 rotation = body->getWorldTM(cursor).getRotation();
        rotation.multiplyTransposed(parentWorldRotation(*primary, cursor));
        rotation.rotate(rotation.getRow(1), -kQuarterTurn);
        const QX::Matrix4 onJoint = relationship->getWorldTM(cursor);
        primary->setTM(ObjectNode::WorldFrame, onJoint, cursor);
        primary->getTMForBufferRef(cursor).setRotation(rotation);
        // The frames recorded later start from the live transform.
        primary->getTMForBufferRef(nullptr) = primary->getTMForBuffer(cursor);
    }
    // The secondary frame keeps its turn against the joint.
    if (QXData::Constraint* secondary = relationship->getSecondaryFrame()) {
        secondary->setDirtyRecursive();
        QX::Matrix3 own = secondary->getWorldTM(cursor).getRotation();
        own.multiplyTransposed(parentWorldRotation(*secondary, cursor));
        const QX::Matrix4 onJoint = relationship->getWorldTM(cursor);
        secondary->setTM(ObjectNode::WorldFrame, onJoint, cursor);
        secondary->getTMForBufferRef(cursor).setRotation(own);
    }
    for (int i = 0; i < joint.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            alignJointFrames(*child);
}

// --- Dynamic transfer -------------------------------------------------------

std::unique_ptr<QXData::RigEventData> QXFileIO::makeTransferRigEvent(int frames) const
{
    return std::make_unique<QXData::RigEventData>(std::string(), 0, frames, 0);
}

std::unique_ptr<QXData::DesiredPoseEventData> QXFileIO::makeTransferPoseEvent(int frames) const
{
    return std::make_unique<QXData::DesiredPoseEventData>(std::string(), 0, frames, 0);
}

void QXFileIO::dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& reference,
                                     FrameBufferIterator& targetCursor, FrameBufferIterator& referenceCursor)
{
    dynamicMotionTransfer(target, reference, targetCursor, referenceCursor, getExportOptions());
}

int QXFileIO::dynamicMotionTransfer(QXData::CharacterData& target, QXData::CharacterData& source,
                                    FrameBufferIterator& targetCursor, FrameBufferIterator& sourceCursor,
                                    const IOOptions& options)
{
    reportMessage(kDynamicTransferText);
    World* world = World::getInstance();
    const int frames = sourceCursor.getNumFrames();

    std::unique_ptr<QXData::RigEventData> rig = makeTransferRigEvent(frames);
    rig->setUserRetargetRefFrameIndex(ObjectNode::WorldFrame);
    rig->setIsUseSubticksEnabled(true);
    rig->setIsInitTargetPoseEnabled(true);
    rig->setInitialPhysicsTicks(options.initialPhysicsTicks);
    rig->setPhysicsTicks(options.physicsTicks);
    // The import's "Check limits", whichever options drive the rig.
    rig->setIsLimitCheckEnabled(getImportOptions().checkLimits);
    rig->setName(kTransferRigEventName);
    rig->setRigTypeName(options.retargetType);
    rig->setTweakName(options.retargetTweak, &target);

    targetCursor.goToStart();
    sourceCursor.goToStart();
    std::unique_ptr<QXData::DesiredPoseEventData> pose = makeTransferPoseEvent(frames);
    pose->setCharacterAndCapture(&target, false);
    pose->capturePoseAt(&targetCursor);
    pose->setStrength(kTransferPoseStrength);

    std::vector<QXData::RelationshipData*> joints;
    for (const auto& [name, joint] : target.getRelationships())
        if (auto* relationship = dynamic_cast<QXData::RelationshipData*>(joint.get()))
            joints.push_back(relationship);

    targetCursor.goOneStepForwardUnbounded();
    sourceCursor.goOneStepForwardUnbounded();

    // Put back after the state: stepping the World's state moves its
    // cursors. Cursors the transfer itself works on are left where it ends.
    std::optional<TransferCursorPlace> simulationPlace;
    std::optional<TransferCursorPlace> playbackPlace;
    auto keepPlace = [&](FrameBufferIterator& cursor, std::optional<TransferCursorPlace>& place) {
        if (&cursor != &targetCursor && &cursor != &sourceCursor)
            place.emplace(cursor);
    };
    if (world) {
        keepPlace(world->getSimulationCursor(), simulationPlace);
        keepPlace(world->getPlaybackCursor(), playbackPlace);
    }
    TransferWorldStateRestore worldState(world);
    if (world)
        world->setSimulationState(kTransferSimulationState);
    TransferPhysicsRun physicsRun(world);
    TransferCharacterRun characterRun(target, targetCursor);
    TransferEventsStop eventsStop(*pose, *rig);

    rig->createRetargeter(&target, &source, &targetCursor, &sourceCursor);
    pose->buildBlender(joints);
    targetCursor.goToStart();
    sourceCursor.goToStart();

    while (sourceCursor.goOneStepForwardUnbounded()) {
        const int frame = sourceCursor.getFrameNumber();
        pose->update(frame);
        target.resetControllers();
        rig->update(frame - 1);
        targetCursor.recordNextFrame();
        reportStep();
    }
    return 0;
}
