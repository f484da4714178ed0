/*
 * Turns picks into selections, selections into hold magnets on simulated bodies, and mouse moves
 * into physics steps whose result is written back to the current frame. The pin selection feeds
 * rebuildPoseRig and the drag selection feeds updatePoseRig, which fill the handle and joint lists
 * that translatePose, rotatePose and settle work on. beginPosing and endPosing bracket the
 * session, while beginPoseEdit and endPoseEdit bracket one undoable change within it. Where the
 * engine lock and the renderer lock are held together, the engine lock is taken first; new code
 * must keep that order or risk a deadlock.
 */
#include "tools/pose/PoseToolEngine.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/threads/EngineLock.h"
#include "events/commands/BufferChannelsCommand.h"
#include "events/commands/BufferPoseCommand.h"
#include "events/poses/DesiredPoseEventData.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/BodyHoldMagnet.h"
#include "physics/sim/Relationship.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/selection/ChangeSelectionCommand.h"

#include <algorithm>
#include <set>

namespace {

// Null and repeated items are skipped, so callers can pass lookup results unchecked. First-seen
// order is kept, and updatePoseRig depends on that: the front of m_dragJoints becomes the part
// that gets the drag handle.
template <class T>
void appendPoseItemOnce(std::vector<T*>& list, T* item)
{
    if (item != nullptr && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// The joint itself, or the nearest joint above the node.
QXData::RelationshipData* poseJointOf(ObjectNode* node)
{
    for (; node != nullptr; node = node->getParent())
        if (auto* joint = dynamic_cast<QXData::RelationshipData*>(node))
            return joint;
    return nullptr;
}

// Starts with the node itself and climbs the parents. Null, for a null node or one with no
// character above it, is a normal answer that appendPoseItemOnce drops.
QXData::CharacterData* poseCharacterOf(ObjectNode* node)
{
    for (; node != nullptr; node = node->getParent())
        if (auto* character = dynamic_cast<QXData::CharacterData*>(node))
            return character;
    return nullptr;
}

// A magnet acts on the simulated body, so a body without an inertial one gets no handle. Null is
// accepted so that a failed cast can be passed straight in.
bool isPosableBody(const QXData::MetaBodyData* body)
{
    return body != nullptr && body->getInertialBody() != nullptr;
}

// Back on the body where it is now, and holding again.
void resetPoseHandle(BodyHoldMagnet& handle)
{
    handle.moveBy(QX::Vector3(0.0f, 0.0f, 0.0f));
    handle.enable();
}

// The body and the joint that owns it change highlight together, so setting the normal mode later
// clears both. A body may have no owner joint.
void setBodyAndOwnerDrawMode(BodyHoldMagnet& handle, int mode)
{
    QXData::MetaBodyData& body = handle.getBody();
    body.setDrawMode(mode);
    if (QXData::StoredJoint* owner = body.getOwnerJoint())
        owner->setDrawMode(mode);
}

World* poseWorld() { return World::getInstance(); }

FrameBufferIterator* poseCursor()
{
    World* world = poseWorld();
    return world != nullptr ? &world->getSimulationCursor() : nullptr;
}

Renderer* poseRenderer()
{
    World* world = poseWorld();
    return world != nullptr ? world->getRendererHandle()->renderer : nullptr;
}

// Both keys together must be tested before either one alone, or Shift+Control would end in the
// toggle branch. Control alone toggles, Shift alone adds, and no key replaces.
int poseSelectionOperation(int flags)
{
    const bool shift = (flags & platform::ui::MouseKeyFlags::kShift) != 0;
    const bool control = (flags & platform::ui::MouseKeyFlags::kControl) != 0;
    if (shift && control)
        return SelectionEventSource::SelectRemove;
    if (control)
        return SelectionEventSource::SelectToggle;
    if (shift)
        return SelectionEventSource::SelectAdd;
    return SelectionEventSource::SelectReplace;
}

// Without a command history the command is simply destroyed when this returns. The change it
// describes stays in place but cannot be undone.
void submitPoseCommand(std::unique_ptr<Command> command)
{
    if (CommandHistory* history = CommandHistory::getInstance())
        history->submit(std::move(command));
}

} // namespace

PoseToolEngine::PoseToolEngine(RuntimeEngine* runtimeEngine, ToolClient& toolEngine)
    : m_runtimeEngine(runtimeEngine), m_toolEngine(toolEngine)
{
    // The rig code sets the draw modes of joints and bodies itself, so both buffers are told to
    // leave them alone.
    for (SelectionBuffer* buffer : {&m_dragSelection, &m_pinSelection}) {
        buffer->drawMode = SelectionBufferData::kLeaveAlone;
        buffer->secondaryDrawMode = SelectionBufferData::kLeaveAlone;
    }
    m_dragDispatcher.setDefaultSource(&m_dragSelection);
    m_pinDispatcher.setDefaultSource(&m_pinSelection);
}

PoseToolEngine::~PoseToolEngine()
{
    for (Handles* handles : {&m_dragHandles, &m_handles})
        for (const std::unique_ptr<BodyHoldMagnet>& handle : *handles)
            handle->release();
    // The pending pose command was given the address of m_dragDispatcher, so it is dropped before
    // the members are destroyed.
    m_pendingPose.reset();
    m_pendingChannels.reset();
}

// --- Posing ------------------------------------------------------------------

void PoseToolEngine::beginPosing()
{
    World* world = poseWorld();
    if (world == nullptr)
        return;
    // Plain posing starts from default options and stores the characters' poses in the world. With
    // an event, its own options are copied instead and the poses are kept in m_savedPoses further
    // down.
    if (m_event == nullptr) {
        m_options.reset();
        world->storeCharacterPoses();
    } else {
        // The event carries its own options.
        const QXData::PoseToolOptions& own = m_event->getPoseToolOptions();
        m_options.groundCollision = own.groundCollision;
        m_options.collision = own.collision;
        m_options.gravity = own.gravity;
        m_options.friction = own.friction;
        m_options.behaviours = own.behaviours;
        m_options.projectRoot = own.projectRoot;
    }
    if (m_runtimeEngine != nullptr)
        m_runtimeEngine->beginPoseToolRun();
    // An edited pair keeps the modes its edit context gave it.
    if (!world->getScene().getEditContext().isEditingPair()) {
        // With collision on, the characters get mode 3; with it off, mode 1.
        const int mode = m_options.collision ? kPosingWithCollisionMode : kPosingWithoutCollisionMode;
        for (QXData::CharacterData* character : world->getCharacters())
            character->setInteractionMode(mode);
    }
    if (m_runtimeEngine != nullptr) {
        CriticalSection::Scope engine(getEngineLock());
        MainPhysicsAdapter& physics = m_runtimeEngine->getPhysicsAdapter();
        // Gravity and friction are only ever switched off here. endPosing switches both back on
        // without looking at the options, so a later change of m_options cannot leave one off.
        if (!m_options.gravity)
            physics.setGravityOff();
        if (!m_options.friction)
            physics.setFrictionOff();
    }
    if (Input* tools = input(); tools != nullptr)
        if (Tool* poseTool = tools->getTools().getTool(ToolNumbers::kPose); poseTool != nullptr) {
            m_dragDispatcher.addListener(poseTool);
            m_pinDispatcher.addListener(poseTool);
        }
    // The flag lets this run once per posed event. Without it a second beginPosing would capture
    // the event's pose as the characters' own, and restorePoses could no longer bring back the
    // real ones.
    if (m_event != nullptr && !m_eventPoseApplied) {
        m_savedPoses.clear();
        std::vector<std::unique_ptr<QXData::PoseData>> poses;
        world->captureCharacterPoses(poses);
        for (std::unique_ptr<QXData::PoseData>& pose : poses) {
            // The name is copied out first because the pose that holds it is moved from in the
            // next call.
            const std::string name = pose->characterName;
            m_savedPoses.add(name, std::move(*pose), false);
        }
        applyEventPose();
        m_eventPoseApplied = true;
    }
}

void PoseToolEngine::applyEventPose()
{
    QXData::CharacterData* character = m_event->getCharacter();
    if (character == nullptr)
        return;
    // Checked before any joint is written, so a character with no saved pose to return to is left
    // unchanged.
    if (m_savedPoses.find(character->getName()) == nullptr)
        throw NotFoundException(kSavedPoseKind, character->getName());
    for (const auto& [jointName, matrix] : m_event->getPose().relationships) {
        // A joint name the character does not have is skipped, and the rest of the event's pose
        // still applies.
        auto* joint = dynamic_cast<QXData::RelationshipData*>(character->findRelationship(jointName));
        if (joint == nullptr)
            continue;
        // A projected root stays where the character stands now.
        if (m_options.projectRoot && joint->isRootJoint())
            continue;
        // The matrix is written straight through the reference, so the whole character is marked
        // dirty once the loop is done.
        joint->getCurrentTMRef() = matrix;
    }
    character->setDirtyRecursive();
}

void PoseToolEngine::endPosing()
{
    // releasePoseRig leaves the pins enabled and highlighted; releasePoseHandles then clears the
    // highlight and destroys them.
    releasePoseRig();
    releasePoseHandles();
    removeToolFromDispatchers();
    if (m_runtimeEngine != nullptr) {
        CriticalSection::Scope engine(getEngineLock());
        MainPhysicsAdapter& physics = m_runtimeEngine->getPhysicsAdapter();
        physics.setGravityOn();
        physics.setFrictionOn();
    }
    World* world = poseWorld();
    if (world == nullptr)
        return;
    // While an event is posed, the characters show the event's pose and not their own, so it must
    // not be stored as theirs.
    if (m_event == nullptr)
        world->storeCharacterPoses();
    for (QXData::CharacterData* character : world->getCharacters())
        character->setInteractionMode(kEditingInteractionMode);
    CriticalSection::Scope engine(getEngineLock());
    RendererLock renderer(poseRenderer());
    world->setSimulationState(World::PREPARED);
}

// Takes off every listener, including one that was added through getDragDispatcher() or
// getPinDispatcher().
void PoseToolEngine::removeToolFromDispatchers()
{
    m_dragDispatcher.removeAllListeners();
    m_pinDispatcher.removeAllListeners();
}

// Null without a world or renderer, and also when the renderer's input is of another type, so
// callers must test the result.
Input* PoseToolEngine::input() const
{
    Renderer* renderer = poseRenderer();
    return renderer != nullptr ? dynamic_cast<Input*>(renderer->getInput()) : nullptr;
}

// --- Selecting -----------------------------------------------------------------

void PoseToolEngine::prepareFilter(int mouseFlags)
{
    // The count limit depends on the button: 0 for a pick with the left button, 1 for a pick
    // without it.
    const std::uint32_t maxCount = (mouseFlags & platform::ui::MouseKeyFlags::kLeft) != 0 ? 0u : 1u;
    PropertySource* root = m_selectFilter.getAncestor();
    // While an event is posed, only parts of its character may be picked. Otherwise the root set
    // by restrictSelectionTo stays in force.
    if (m_event != nullptr)
        root = m_event->getCharacter();
    m_selectFilter = SelectionFilter(m_selectFilter.getCategoryMask(), maxCount, root);
}

void PoseToolEngine::changePoseSelection(const Picks& picked, int mouseFlags)
{
    prepareFilter(mouseFlags);
    std::vector<PropertySource*> objects;
    collectHitObjects(picked, objects);
    // The hits go in unfiltered and both filters travel with the change. pickPoseObjects does the
    // reverse: it filters first and passes empty filters.
    submitSelectionChange(m_dragSelection, objects, &m_dragDispatcher, poseSelectionOperation(mouseFlags),
                          m_selectFilter, m_deselectFilter);
}

void PoseToolEngine::pickPoseObjects(const Picks& picked, int mouseFlags)
{
    prepareFilter(mouseFlags);
    std::vector<PropertySource*> hits;
    collectHitObjects(picked, hits);
    std::vector<PropertySource*> passed;
    // The filter is applied here because the objects that pass it are needed below for the
    // comparison with the present pins.
    m_selectFilter.apply(hits, passed, false);
    // A pick that hits nothing suitable leaves the pins alone and does not mark the button chord.
    if (passed.empty())
        return;
    if (Input* tools = input())
        tools->getState().m_buttonChord = true;
    int op = SelectionEventSource::SelectReplace;
    std::vector<PropertySource*> objects = passed;
    // Only Control matters for pins. Shift has no effect here, unlike in poseSelectionOperation.
    if ((mouseFlags & platform::ui::MouseKeyFlags::kControl) != 0) {
        op = SelectionEventSource::SelectToggle;
    } else {
        // Sets are compared so that order and repeats do not count: pins A, B match picks B, A, A.
        // The emptied list then goes through as a replace, which removes the pins.
        const std::set<PropertySource*> pinned(m_pinSelection.objects.begin(), m_pinSelection.objects.end());
        const std::set<PropertySource*> picks(passed.begin(), passed.end());
        // The same pins picked again let go.
        if (!m_pinSelection.isDefault && pinned == picks)
            objects.clear();
    }
    submitSelectionChange(m_pinSelection, objects, &m_pinDispatcher, op, SelectionFilter(), SelectionFilter());
}

void PoseToolEngine::takeSelection(const SelectionBufferData& selected)
{
    const std::vector<PropertySource*> objects = selected.isDefault ? std::vector<PropertySource*>() : selected.objects;
    // The comparison includes order, so the same objects in another order count as a new
    // selection. The remembered list starts empty, so an empty selection at first leaves the drag
    // selection untouched.
    if (objects == m_selectionTaken)
        return;
    m_selectionTaken = objects;
    std::vector<PropertySource*> parts;
    for (PropertySource* object : objects) {
        auto* node = dynamic_cast<ObjectNode*>(object);
        const bool part =
            dynamic_cast<QXData::MetaBodyData*>(node) != nullptr || dynamic_cast<QXData::RelationshipData*>(node) != nullptr;
        // updatePoseRig looks for the joint at or above each node and works on that joint's
        // character. A body with no joint above it, or a part outside a character, would give it
        // nothing to drag.
        if (part && poseJointOf(node) != nullptr && poseCharacterOf(node) != nullptr)
            parts.push_back(object);
    }
    CriticalSection::Scope engine(getEngineLock());
    RendererLock renderer(poseRenderer());
    // Cleared even when no part qualified, so selecting something that cannot be posed leaves
    // nothing dragged.
    m_dragSelection.clear();
    if (!parts.empty())
        m_dragSelection.changeSelection(parts, SelectionEventSource::SelectReplace, SelectionFilter(), false);
}

bool PoseToolEngine::isPoseSelectionEmpty()
{
    return m_dragSelection.objects.empty() || m_dragSelection.isDefault;
}

// --- Rig -------------------------------------------------------------------------

BodyHoldMagnet& PoseToolEngine::insertHandle(Handles& handles, std::unique_ptr<BodyHoldMagnet> handle)
{
    const std::string& name = handle->getBodyName();
    // The list is kept sorted by body name, which the binary search needs, so handles must be
    // added only through here. With Chest and Hips held, Foot goes in between them.
    auto place = std::lower_bound(handles.begin(), handles.end(), name,
                                  [](const std::unique_ptr<BodyHoldMagnet>& held, const std::string& wanted) {
                                      return held->getBodyName() < wanted;
                                  });
    if (place != handles.end() && (*place)->getBodyName() == name) {
        // The rejected handle is released before the throw destroys it, as the other handles are
        // before they are dropped.
        handle->release();
        throw DuplicateNameException(kHandleKind, name);
    }
    return **handles.insert(place, std::move(handle));
}

BodyHoldMagnet* PoseToolEngine::findHandle(const Handles& handles, const std::string& name) const
{
    for (const std::unique_ptr<BodyHoldMagnet>& handle : handles)
        if (handle->getBodyName() == name)
            return handle.get();
    return nullptr;
}

// Derived from m_rootJoints on each call, so it answers an empty list once the roots are cleared.
// releasePoseRig has to call it before that.
std::vector<QXData::CharacterData*> PoseToolEngine::posedCharacters() const
{
    std::vector<QXData::CharacterData*> characters;
    for (QXData::RelationshipData* joint : m_rootJoints)
        appendPoseItemOnce(characters, joint->getCharacter());
    return characters;
}

void PoseToolEngine::rebuildPoseRig()
{
    // The old pins must go first. A body that stays pinned would otherwise meet its earlier handle
    // in insertHandle and raise DuplicateNameException.
    releasePoseHandles();
    releasePoseRig();
    {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock renderer(poseRenderer());
        // A copy: a failing handle must not leave the view being walked.
        const std::vector<ObjectNode*> pinned = m_pinSelection.isDefault ? std::vector<ObjectNode*>()
                                                                         : m_pinSelection.getSelectedObjectNodes();
        for (ObjectNode* node : pinned) {
            node->setDrawMode(kPinnedDrawMode);
            auto* body = dynamic_cast<QXData::MetaBodyData*>(node);
            // A pinned node that is not a simulated body keeps the highlight but gets no handle.
            if (!isPosableBody(body))
                continue;
            auto handle = std::make_unique<BodyHoldMagnet>(*body);
            handle->setLevel(kPinHoldLevel);
            insertHandle(m_handles, std::move(handle));
        }
    }
    // updatePoseRig takes both locks itself, so the block above ends before this call.
    updatePoseRig();
}

void PoseToolEngine::updatePoseRig()
{
    // Runs before the empty check, so clearing the drag selection also takes down the rig of the
    // previous one.
    releasePoseRig();
    if (isPoseSelectionEmpty())
        return;
    CriticalSection::Scope engine(getEngineLock());
    RendererLock renderer(poseRenderer());
    for (ObjectNode* node : m_dragSelection.getSelectedObjectNodes())
        appendPoseItemOnce(m_dragJoints, poseJointOf(node));
    for (QXData::RelationshipData* joint : m_dragJoints) {
        QXData::RelationshipData* top = joint;
        // A pinned body's joint bounds the chain that moves.
        while (top->getParentJoint() != nullptr && !top->getParentJoint()->isPinned())
            top = top->getParentJoint();
        appendPoseItemOnce(m_rootJoints, top);
    }
    const auto isRPRO = [](QXData::RelationshipData* joint) {
        return dynamic_cast<QXData::RPROJointData*>(joint) != nullptr;
    };
    // RPRO joints are removed only after the walk, so a dragged one still contributes the root it
    // led to. This can leave roots with no drag joints.
    std::erase_if(m_dragJoints, isRPRO);
    std::erase_if(m_rootJoints, isRPRO);
    FrameBufferIterator* cursor = poseCursor();
    for (QXData::CharacterData* character : posedCharacters())
        character->setPhysicsLevel(kPosedCharacterLevel, cursor);
    for (QXData::RelationshipData* root : m_rootJoints) {
        root->setPhysicsLevel(kRootJointLevel, cursor);
        root->refresh();
        root->setDrawMode(kRootJointDrawMode);
    }
    // The pins are seated again after the level changes above. Their highlight also comes after
    // the roots', so a joint that is both shows as pinned (5) and not as root (2); the dragged
    // mode (6), set later, wins over both.
    for (const std::unique_ptr<BodyHoldMagnet>& pin : m_handles) {
        resetPoseHandle(*pin);
        setBodyAndOwnerDrawMode(*pin, kPinnedDrawMode);
    }
    // Only pins, or only RPRO joints, may be left. front() below needs at least one joint.
    if (m_dragJoints.empty())
        return;
    QXData::RelationshipData* first = m_dragJoints.front();
    // Only the first joint's body gets a drag handle, so m_dragHandles holds at most one. The
    // other joints are only reset and highlighted.
    if (QXData::MetaBodyData* body = first->getMetaBody1(); isPosableBody(body)) {
        // A body that is both pinned and dragged would be held against the pull. Its pin is
        // disabled but stays in m_handles, and releasePoseRig enables it again.
        if (BodyHoldMagnet* pin = findHandle(m_handles, body->getName()))
            pin->disable();
        auto handle = std::make_unique<BodyHoldMagnet>(*body);
        handle->enable();
        insertHandle(m_dragHandles, std::move(handle));
        body->setDrawMode(kDraggedDrawMode);
        first->setDrawMode(kDraggedDrawMode);
    }
    for (std::size_t i = 1; i < m_dragJoints.size(); ++i) {
        QXData::RelationshipData* joint = m_dragJoints[i];
        QXData::MetaBodyData* body = joint->getMetaBody1();
        if (body != nullptr)
            if (BodyHoldMagnet* pin = findHandle(m_handles, body->getName()))
                pin->disable();
        // Its constraint takes the bodies where they are now.
        if (Relationship* runtime = joint->getRuntimeJoint())
            runtime->resetFromStored(joint, cursor);
        joint->setDrawMode(kFollowingDrawMode);
        if (body != nullptr)
            body->setDrawMode(kFollowingDrawMode);
    }
}

void PoseToolEngine::releasePoseRig()
{
    CriticalSection::Scope engine(getEngineLock());
    RendererLock renderer(poseRenderer());
    // The pins are switched off while the characters are reset below, so that they do not hold
    // bodies at their old places. They are seated and enabled again afterwards.
    for (const std::unique_ptr<BodyHoldMagnet>& pin : m_handles)
        pin->disable();
    for (const std::unique_ptr<BodyHoldMagnet>& handle : m_dragHandles)
        handle->release();
    m_dragHandles.clear();
    FrameBufferIterator* cursor = poseCursor();
    for (QXData::CharacterData* character : posedCharacters()) {
        character->setDirtyRecursive();
        character->resetRuntime(cursor);
    }
    // Every character of the world gets this request, not only the posed ones.
    if (World* world = poseWorld())
        for (QXData::CharacterData* character : world->getCharacters())
            character->setPhysicsLevel(QXData::CharacterData::kStoredPhysicsLevelRequest, cursor);
    for (const std::unique_ptr<BodyHoldMagnet>& pin : m_handles)
        resetPoseHandle(*pin);
    for (QXData::RelationshipData* root : m_rootJoints)
        root->setDrawMode(kNormalDrawMode);
    m_rootJoints.clear();
    m_dragJoints.clear();
    // Comes after the roots are set to normal, because the joint that owns a pinned body may be
    // one of those roots.
    for (const std::unique_ptr<BodyHoldMagnet>& pin : m_handles)
        setBodyAndOwnerDrawMode(*pin, kPinnedDrawMode);
}

void PoseToolEngine::releasePoseHandles()
{
    CriticalSection::Scope engine(getEngineLock());
    RendererLock renderer(poseRenderer());
    for (const std::unique_ptr<BodyHoldMagnet>& handle : m_handles) {
        // The body is reached through its handle, so its highlight must be reset before the list
        // is cleared.
        setBodyAndOwnerDrawMode(*handle, kNormalDrawMode);
        handle->release();
    }
    m_handles.clear();
}

// --- Dragging --------------------------------------------------------------------

void PoseToolEngine::translatePose(const QX::Vector3& delta)
{
    // Nothing dragged: nothing to pull, nothing moves.
    if (m_dragHandles.empty())
        return;
    {
        CriticalSection::Scope engine(getEngineLock());
        for (const std::unique_ptr<BodyHoldMagnet>& handle : m_dragHandles) {
            // Set on every move because an earlier rotatePose may have left the same handle at the
            // turn level.
            handle->setLevel(kMoveHoldLevel);
            handle->moveBy(delta);
        }
    }
    // settle takes the locks it needs itself, so the engine lock above is given up first.
    settle();
}

void PoseToolEngine::rotatePose(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    if (m_dragHandles.empty())
        return;
    {
        CriticalSection::Scope engine(getEngineLock());
        for (const std::unique_ptr<BodyHoldMagnet>& handle : m_dragHandles) {
            handle->setLevel(kTurnHoldLevel);
            handle->rotateBy(axis, centre, angle);
        }
    }
    settle();
}

void PoseToolEngine::settle()
{
    World* world = poseWorld();
    if (world == nullptr)
        return;
    QXData::markSceneModified();
    const std::vector<QXData::CharacterData*> characters = posedCharacters();
    {
        CriticalSection::Scope engine(getEngineLock());
        // Each mouse move runs 15 passes, so ten moves make 150 physics steps. The order within a
        // pass matters: effectors are updated, the dragged joints' drives released, and only then
        // is the physics stepped.
        for (int step = 0; step < kSettleSteps; ++step) {
            for (QXData::CharacterData* character : characters)
                if (Character* runtime = character->getRuntimeCharacter())
                    runtime->updateEffectors();
            // The person sets the dragged joints' angles: their effectors,
            // which hold the pose the drag began from, would turn the parts
            // above them instead (a held elbow swings the whole arm).
            for (QXData::RelationshipData* joint : m_dragJoints)
                joint->releaseRuntimeDrive();
            if (PhysicsAdapter* physics = world->getPhysics())
                physics->step();
        }
    }
    RendererLock renderer(poseRenderer());
    // The settled bodies become the frame's transforms.
    world->getSimulationCursor().rerecordTransforms();
    for (QXData::CharacterData* character : characters)
        character->setDirtyRecursive();
    world->getSimulationCursor().setChanged(true);
    FrameBufferIterator& shown = world->getPlaybackCursor();
    // Goes to the frame it is already on: the frame number stays the same, but the view picks up
    // the transforms just recorded.
    shown.goToFrame(shown.getFrameNumber());
}

QX::Matrix4 PoseToolEngine::getHandleMatrix(int toolKind)
{
    if (m_dragJoints.empty())
        return QX::Matrix4::identity();
    QXData::RelationshipData* first = m_dragJoints.front();
    // Only the rotate tool on a real joint uses the joint's own frame. Other cases use the body,
    // which may be missing, and then the answer is the identity.
    const bool bodyFrame =
        toolKind != ToolEngine::kPoseRotateToolKind || dynamic_cast<QXData::NullRelationshipData*>(first) != nullptr;
    ObjectNode* node = first;
    if (bodyFrame)
        node = first->getMetaBody1();
    if (node == nullptr)
        return QX::Matrix4::identity();
    // The handles stand in the world: a joint's own transform is kept in
    // its parent's frame, and read as a world one it put the rings of an
    // elbow by the head.
    QX::Matrix4 frame;
    node->getTM(frame, ObjectNode::WorldFrame, poseCursor());
    return frame;
}

// --- Recording -----------------------------------------------------------------------

void PoseToolEngine::beginPoseEdit()
{
    // Must be built before anything moves, because captureAfter later supplies only the other half
    // of the record. A pending command that was never submitted is replaced.
    m_pendingPose = std::make_unique<Commands::BufferPoseCommand>(&m_dragDispatcher, m_event);
    m_pendingChannels.reset();
    if (World* world = poseWorld())
        m_pendingChannels = std::make_unique<Commands::BufferChannelsCommand>(world->getScene(), m_refreshTarget);
}

void PoseToolEngine::endPoseEdit()
{
    if (!m_pendingPose)
        return;
    // Both commands move into locals, so the members are empty on every way out and a second call
    // does nothing.
    std::unique_ptr<Commands::BufferPoseCommand> pose = std::move(m_pendingPose);
    std::unique_ptr<Commands::BufferChannelsCommand> channels = std::move(m_pendingChannels);
    pose->captureAfter();
    FrameBufferIterator* cursor = poseCursor();
    CommandHistory* history = CommandHistory::getInstance();
    // The channels are recorded only for plain posing away from the last frame. Otherwise that
    // command is dropped and the pose is submitted alone.
    if (m_event == nullptr && channels && cursor != nullptr && !cursor->isAtLastFrame() && history != nullptr) {
        // The refresh comes before the capture so that the channels are recorded with the new pose
        // in them. The macro then joins both commands into one undo step.
        refreshPoseCharacters();
        channels->captureAfter();
        CommandHistory::MacroScope macro(*history, kEditPoseMacro);
        history->submit(std::move(pose));
        history->submit(std::move(channels));
        return;
    }
    submitPoseCommand(std::move(pose));
}

// --- Events and restore ------------------------------------------------------------

void PoseToolEngine::editSelectedEventPose()
{
    QXData::TriggeredEventData* event = nullptr;
    if (EditingSelection* selection = EditingSelection::getCurrent()) {
        const std::vector<QXData::TriggeredEventData*>& events = selection->getSelectedTriggeredEvents();
        if (!events.empty())
            event = events.front();
    }
    // With no event selected this passes null, which restores the saved poses and ends the posing
    // of an event.
    editEventPose(event);
}

void PoseToolEngine::editEventPose(QXData::TriggeredEventData* event)
{
    // The restore must come before the assignment, since it works only while the old event is
    // still set. An event of another type becomes null in the cast, which returns to plain posing.
    if (event != m_event)
        restoreCharacterPoses();
    m_event = dynamic_cast<QXData::DesiredPoseEventData*>(event);
}

void PoseToolEngine::restoreCharacterPoses() { restorePoses(false); }

void PoseToolEngine::restorePoses(bool keepEvent)
{
    if (m_event == nullptr)
        return;
    if (World* world = poseWorld()) {
        FrameBufferIterator* cursor = &world->getSimulationCursor();
        for (QXData::CharacterData* character : world->getCharacters()) {
            const QXData::PoseData* saved = m_savedPoses.find(character->getName());
            if (saved == nullptr)
                throw NotFoundException(kSavedPoseKind, character->getName());
            character->applyPose(*saved, cursor);
        }
    }
    // onFrameBufferChanged keeps the event so that it can be posed again. Clearing the flag below
    // lets the next beginPosing save the poses anew and apply the event's pose once more.
    if (!keepEvent)
        m_event = nullptr;
    resetSelectionFilters();
    m_eventPoseApplied = false;
}

void PoseToolEngine::resetPoseToFirstFrame(const std::vector<QXData::CharacterData*>& characters)
{
    World* world = poseWorld();
    if (world == nullptr)
        return;
    QXData::markSceneModified();
    // The edit is opened before the poses change and closed after, so the reset can be undone like
    // a drag.
    beginPoseEdit();
    {
        RendererLock renderer(poseRenderer());
        std::vector<QXData::CharacterData*> reset;
        // The characters of dragged parts are reset as well as those passed in, each once: a part
        // of A dragged and A, B given resets A and B.
        if (!isPoseSelectionEmpty())
            for (ObjectNode* node : m_dragSelection.getSelectedObjectNodes())
                appendPoseItemOnce(reset, poseCharacterOf(node));
        for (QXData::CharacterData* character : characters)
            appendPoseItemOnce(reset, character);
        // A separate iterator reads the first frame, so neither the simulation cursor nor the
        // playback cursor moves from its place.
        FrameBufferIterator first(&world->getFrameBuffer());
        first.goToFrame(FrameBuffer::kFirstRecordedFrame);
        for (QXData::CharacterData* character : reset) {
            QXData::PoseData pose;
            character->capturePose(pose, &first);
            character->applyPose(pose, &world->getSimulationCursor());
        }
    }
    endPoseEdit();
    beginPosing();
    m_dragDispatcher.notify();
}

void PoseToolEngine::refreshPoseCharacters()
{
    World* world = poseWorld();
    if (world == nullptr || isPoseSelectionEmpty())
        return;
    std::vector<QXData::CharacterData*> characters;
    // Several dragged parts of one character refresh it only once.
    for (ObjectNode* node : m_dragSelection.getSelectedObjectNodes())
        appendPoseItemOnce(characters, poseCharacterOf(node));
    for (QXData::CharacterData* character : characters) {
        world->getFrameBuffer().copyPlayCursorToRecordCursor();
        character->setDirtyRecursive();
        character->bindToFrameBuffer(&world->getSimulationCursor());
    }
}

void PoseToolEngine::onFrameBufferChanged()
{
    // Lives to the end of the method, so the simulation stays suspended until the tool is active
    // again and the listeners have been told.
    RuntimeEngine::SimulationSuspender suspend(m_runtimeEngine, false);
    m_toolEngine.poseToolDeactivated();
    // Must fall between the two calls: the saved poses go back before activation captures the
    // poses of the new frame.
    if (m_event != nullptr)
        restorePoses(true);
    m_toolEngine.poseToolActivated();
    m_dragDispatcher.notify();
}

// --- Reset ------------------------------------------------------------------------------

void PoseToolEngine::reset()
{
    {
        CriticalSection::Scope engine(getEngineLock());
        RendererLock renderer(poseRenderer());
        for (Handles* handles : {&m_dragHandles, &m_handles}) {
            for (const std::unique_ptr<BodyHoldMagnet>& handle : *handles)
                handle->release();
            handles->clear();
        }
    }
    m_rootJoints.clear();
    m_dragJoints.clear();
    m_dragSelection.clear();
    m_pinSelection.clear();
    // No pose is put back here. A caller that wants the saved ones must call restoreCharacterPoses
    // first, because without an event that does nothing.
    m_event = nullptr;
}

// Empties the buffer directly, not through an undoable command. Pins and handles are untouched
// until the rig is next updated.
void PoseToolEngine::clearPoseSelection() { m_dragSelection.clear(); }

void PoseToolEngine::resetSelectionFilters()
{
    m_selectFilter.reset();
    m_deselectFilter.reset();
}

void PoseToolEngine::restrictSelectionTo(PropertySource* root)
{
    // The filters are built anew to change the root, carrying over the category mask and count.
    // prepareFilter later reads this root back.
    m_selectFilter = SelectionFilter(m_selectFilter.getCategoryMask(), m_selectFilter.getMaxCount(), root);
    m_deselectFilter = SelectionFilter(m_deselectFilter.getCategoryMask(), m_deselectFilter.getMaxCount(), root);
}
