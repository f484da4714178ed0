/*
 * Carries out what the viewport tools ask for: it holds the selection, works out the frame a
 * handle stands in, and moves, scales, copies, keys and deletes the selected nodes. For a recorded
 * drag, a begin call builds a pending command from the primary selection, the edits follow, and
 * the end call captures the result and submits it to the command history. m_client hears of
 * changed values through tellEdit and of removed nodes through tellStructure. Posing goes to the
 * pose engine, which has its own selection and listens to the frame buffer from poseToolActivated
 * until poseToolSuspended.
 */
#include "tools/ToolEngine.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "events/TriggeredEventData.h"
#include "physics/joints/EngineEvents.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineClient.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/renderer/ViewportInput.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolNumbers.h"
#include "tools/pose/PoseToolEngine.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kToolEngineReplace = SelectionEventSource::SelectReplace;
constexpr int kToolEngineToggle = SelectionEventSource::SelectToggle;
constexpr int kToolEngineAdd = SelectionEventSource::SelectAdd;
constexpr int kToolEngineRemove = SelectionEventSource::SelectRemove;
// The categories the orbit centre is taken from.
constexpr std::uint32_t kOrbitCategories = 0x1 | 0x40 | 0x80 | 0x200 | 0x800;

int selectionOperationForFlags(int flags)
{
    const bool shift = (flags & platform::ui::MouseKeyFlags::kShift) != 0;
    const bool control = (flags & platform::ui::MouseKeyFlags::kControl) != 0;
    // Both keys are tested first: otherwise Shift with Control would match the control branch and
    // toggle instead of remove.
    if (shift && control)
        return kToolEngineRemove;
    if (control)
        return kToolEngineToggle;
    if (shift)
        return kToolEngineAdd;
    return kToolEngineReplace;
}

QXData::CharacterData* owningCharacterOf(ObjectNode* node)
{
    // The walk starts at the node itself, so a character answers itself; a null node, or one with
    // no character above it, answers null.
    for (; node != nullptr; node = node->getParent())
        if (auto* character = dynamic_cast<QXData::CharacterData*>(node))
            return character;
    return nullptr;
}

QX::Vector3 positionOf(const QX::Matrix4& matrix)
{
    // Row 3 of the matrix holds the translation, since points are row vectors here.
    return QX::Vector3(matrix(3, 0), matrix(3, 1), matrix(3, 2));
}

void setPosition(QX::Matrix4& matrix, const QX::Vector3& position)
{
    for (int column = 0; column < 3; ++column)
        matrix(3, column) = position[column];
}

void setAllZero(QX::Matrix4& matrix)
{
    // The corner element (3, 3) is cleared too, so the result is no transform but the mark of an
    // empty frame that Tool::focusSelection tests for.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix(row, column) = 0.0f;
}

void keepTranslationOnly(QX::Matrix4& matrix)
{
    // Only the upper 3x3 block becomes identity; the position in row 3 stays.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix(row, column) = row == column ? 1.0f : 0.0f;
}

// Scale taken out of the three rotation rows (the row-vector images of the
// axes); a zero row stays zero.
void normaliseAxes(QX::Matrix4& matrix)
{
    for (int row = 0; row < 3; ++row) {
        // A row (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The position in row 3 takes no
        // part.
        const float length = std::sqrt(matrix(row, 0) * matrix(row, 0) + matrix(row, 1) * matrix(row, 1) +
                                       matrix(row, 2) * matrix(row, 2));
        if (length > 0.0f)
            for (int column = 0; column < 3; ++column)
                matrix(row, column) /= length;
    }
}

bool isAllZero(const QX::Matrix4& matrix, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(matrix(row, column)) > tolerance)
                return false;
    return true;
}

// Deleted nodes named in the list that is still to be worked through
// become null there, so they are not deleted twice.
class ToolDeletionContext : public NodeDeletionContext {
public:
    void collectDeletedNodes(const std::vector<ObjectNode*>& nodes) override
    {
        deleted.insert(deleted.end(), nodes.begin(), nodes.end());
    }
    std::vector<ObjectNode*> deleted;
};

} // namespace

ToolEngine::ToolEngine(RuntimeEngine* runtimeEngine)
    : m_runtimeEngine(runtimeEngine), m_poseEngine(std::make_unique<PoseToolEngine>(runtimeEngine, *this))
{
    // The selection that was current before is remembered, so that the destructor can put it back.
    m_previousCurrent = EditingSelection::getCurrent();
    EditingSelection::setCurrent(&m_selection.getPrimary());
}

ToolEngine::~ToolEngine()
{
    // The input's tools must not keep this engine as their client.
    if (m_input)
        disconnectInput(*m_input);
    // Restored only while this engine's buffer is still the current one; a selection made current
    // since then is left in place.
    if (EditingSelection::getCurrent() == &m_selection.getPrimary())
        EditingSelection::setCurrent(m_previousCurrent);
    // A live suspender means that posing has not ended, so the pose engine may still be registered
    // as a listener and has to be taken out before it is destroyed.
    if (m_suspender && m_runtimeEngine)
        m_runtimeEngine->removeFrameBufferListener(m_poseEngine.get());
    dropPendingCommands();
    emptyClipboard();
}

// --- Selection ---------------------------------------------------------------

void ToolEngine::clearSelection()
{
    // Replacing with an empty list clears the primary selection by the same route as a pick. The
    // pose engine's selection is separate and needs its own call.
    m_selection.changeSelection({}, m_selection.getDefaultRefreshTarget(), kToolEngineReplace, SelectionFilter(),
                                SelectionFilter());
    m_poseEngine->clearPoseSelection();
}

void ToolEngine::addSelectionListener(SelectionListener* listener) { m_selection.addSelectionListener(listener); }

void ToolEngine::removeSelectionListener(SelectionListener* listener)
{
    m_selection.removeSelectionListener(listener);
}

void ToolEngine::setLocalCoordinates(bool on)
{
    m_localCoordinates = on;
    // Sent even when the value did not change. The selected objects stay the same, but the flag
    // decides whether getToolMatrix keeps the rotation, so a handle may need a new frame.
    m_selection.getSelectionChangedDispatcher().notify();
}

void ToolEngine::toggleLocalCoordinates() { setLocalCoordinates(!m_localCoordinates); }

bool ToolEngine::isSelectionEmpty()
{
    SelectionBuffer& primary = m_selection.getPrimary();
    return primary.objects.empty() || primary.isDefault;
}

bool ToolEngine::hasVisibleSelection()
{
    const std::vector<ObjectNode*>& nodes = selectedNodes();
    return std::any_of(nodes.begin(), nodes.end(), [](ObjectNode* node) { return node->getVisibility(); });
}

bool ToolEngine::isNodeSelectionEmpty() { return selectedNodes().empty(); }

int ToolEngine::getScaleConstraint()
{
    const std::vector<ObjectNode*>& nodes = selectedNodes();
    // No node and several nodes get the same answer; only a single node has a constraint of its
    // own.
    if (nodes.size() != 1)
        return kNoSingleScaleConstraint;
    ObjectNode* node = nodes.front();
    if (dynamic_cast<QXData::CharacterData*>(node) != nullptr || node->isJoint())
        return kUniformScaleConstraint;
    // A shape is scaled in as many ways as it has size values.
    return std::min(node->getNumSizeParameters(), kThreeAxesScaleConstraint);
}

void ToolEngine::endTargetObjectEditing() { m_selection.setSecondarySelectionTarget(nullptr); }

void ToolEngine::removeFromSelection(const std::vector<PropertySource*>& objects)
{
    // Works on the primary buffer with empty filters, so the limits kept in m_selectFilter and
    // m_deselectFilter, such as the one to an edited character, do not apply here.
    m_selection.getPrimary().applyChange(objects, m_selection.getPrimary().refreshTarget, kToolEngineRemove,
                                         SelectionFilter(), SelectionFilter(), true, false);
}

void ToolEngine::changeSelection(const Picks& picked, int mouseFlags)
{
    const int op = selectionOperationForFlags(mouseFlags);
    // Without the left button (a right-click) only one object is taken.
    const std::uint32_t maxCount = (mouseFlags & platform::ui::MouseKeyFlags::kLeft) != 0 ? 0u : 1u;
    // Only the count limit is replaced; the category mask and the ancestor carry over. A limit of
    // 0 means no limit.
    m_selectFilter = SelectionFilter(m_selectFilter.getCategoryMask(), maxCount, m_selectFilter.getAncestor());
    std::vector<PropertySource*> objects;
    // The order of the hits is kept, so the first object in the list is the first selectable node
    // of the pick. Owners that are no object nodes are passed over.
    for (const PickHit& hit : picked)
        if (auto* node = dynamic_cast<ObjectNode*>(hit.owner); node != nullptr && node->isSelectable())
            objects.push_back(node);
    m_selection.changeSelection(objects, m_selection.getDefaultRefreshTarget(), op, m_selectFilter,
                                m_deselectFilter);
}

void ToolEngine::addSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener)
{
    m_selection.addSecondarySelectionStatusListener(listener);
}

void ToolEngine::removeSecondarySelectionStatusListener(SecondarySelectionStatusListener* listener)
{
    m_selection.removeSecondarySelectionStatusListener(listener);
}

void ToolEngine::clearSecondarySelection(BaseEventDispatcher* refreshTarget)
{
    m_selection.clearSecondarySelection();
    if (refreshTarget != nullptr)
        refreshTarget->notify();
}

void ToolEngine::setEditedCharacter(QXData::CharacterData* character) { restrictSelectionTo(character); }

void ToolEngine::setGlobalPropertySources(const std::vector<PropertySource*>& sources)
{
    m_selection.setDefaultObjects(sources);
}

bool ToolEngine::hasSelected(SelectionView view)
{
    SelectionBuffer& primary = m_selection.getPrimary();
    switch (view) {
    case SelectionView::MassObjects:
        return !primary.getSelectedMetaBodies().empty();
    case SelectionView::Joints:
        return !primary.getSelectedRelationships().empty();
    case SelectionView::CollisionObjects:
        return !primary.getSelectedCollisionModels().empty();
    case SelectionView::FluidObjects:
        return !primary.getSelectedFluidObjects().empty();
    case SelectionView::Events:
        return !primary.getSelectedTriggeredEvents().empty();
    }
    // Reached only by a value outside the five views.
    return false;
}

std::vector<QXData::CharacterData*> ToolEngine::getSelectedCharacters()
{
    return m_selection.getPrimary().getSelectedCharacters();
}

const std::vector<ObjectNode*>& ToolEngine::selectedNodes()
{
    // The answer is a reference into the buffer, or to the empty m_noNodes. A caller that changes
    // the selection while it still needs the nodes has to copy the list first, as deleteSelection
    // does with the roots.
    SelectionBuffer& primary = m_selection.getPrimary();
    return primary.isDefault ? m_noNodes : primary.getSelectedObjectNodes();
}

const std::vector<ObjectNode*>& ToolEngine::selectedRoots()
{
    SelectionBuffer& primary = m_selection.getPrimary();
    return primary.isDefault ? m_noNodes : primary.getSelectedRootNodes();
}

// --- Tool frame ----------------------------------------------------------------

QX::Vector3 ToolEngine::orbitCentre()
{
    // Worked out afresh at each call and kept nowhere: the renderer's thread
    // asks while it draws (camera tracking), and a read writes nothing.
    std::vector<ObjectNode*> wanted = selectedNodes();
    // Selected characters are represented by their root nodes, next to the nodes selected
    // directly; a root that is already in the list is not added twice, and environment characters
    // add nothing.
    for (QXData::CharacterData* character : m_selection.getPrimary().getSelectedCharacters()) {
        if (character->isEnvironment())
            continue;
        if (ObjectNode* root = character->getRoot();
            root != nullptr && std::find(wanted.begin(), wanted.end(), root) == wanted.end())
            wanted.push_back(root);
    }
    // The two scratch buffers below hold objects that are on screen, so both draw modes are set to
    // leave them as they are: asking for a centre must not change how anything is drawn.
    auto unmarked = [] {
        SelectionBuffer buffer;
        buffer.drawMode = SelectionBufferData::kLeaveAlone;
        buffer.secondaryDrawMode = SelectionBufferData::kLeaveAlone;
        return buffer;
    };
    SelectionBuffer nodes = unmarked();
    const std::vector<PropertySource*> sources(wanted.begin(), wanted.end());
    // The first pass filters the wanted nodes down to the orbit categories.
    nodes.applyChange(sources, nullptr, kToolEngineReplace, SelectionFilter(kOrbitCategories, 0, nullptr),
                      SelectionFilter(), true, false);
    SelectionBuffer characters = unmarked();
    // The second pass takes over the filtered objects only when a metabody is among them.
    // Otherwise this buffer stays empty, and the answer is the centre of an empty buffer.
    if (!nodes.getSelectedMetaBodies().empty() && !nodes.isDefault)
        characters.applyChange(nodes.objects, nullptr, kToolEngineReplace, SelectionFilter(), SelectionFilter(), true,
                               false);
    return characters.getSelectionCentre();
}

QX::Matrix4 ToolEngine::getToolMatrix(int toolKind)
{
    // Identity is the answer when no case below finds a node, so a handle without a selected root
    // stands at the origin.
    QX::Matrix4 frame = QX::Matrix4::identity();
    const std::vector<ObjectNode*>& roots = selectedRoots();
    auto firstTransform = [&]() {
        if (!roots.empty())
            frame = roots.front()->getCurrentTMRef();
    };
    switch (toolKind) {
    case ToolNumbers::kCamera:
        // An all-zero frame tells the camera tool that there is nothing to look at. Identity would
        // not do, since it reads as a valid frame at the origin.
        if (isSelectionEmpty()) {
            setAllZero(frame);
        } else {
            const QX::Vector3 centre = orbitCentre();
            setPosition(frame, centre);
        }
        break;
    case ToolNumbers::kSelection:
        setPosition(frame, m_selection.getPrimary().getSelectionCentre());
        break;
    // Rotate and resize keep the node's own axes whatever m_localCoordinates says; the default
    // case drops them unless it is set.
    case ToolNumbers::kRotate:
    case ToolNumbers::kResize:
        firstTransform();
        break;
    // Returns at once, so this frame keeps the node's scale, which the end of the method takes out
    // of the others.
    case ToolNumbers::kForceApplication:
        firstTransform();
        return frame;
    case kPoseMoveToolKind:
    case kPoseRotateToolKind:
        frame = m_poseEngine->getHandleMatrix(toolKind);
        if (!m_localCoordinates)
            keepTranslationOnly(frame);
        break;
    // The translate kinds come here, the snap-translate tool's among them: the first root's
    // position, with its axes only in local coordinates.
    default:
        firstTransform();
        if (!m_localCoordinates)
            keepTranslationOnly(frame);
        break;
    }
    // An empty frame must stay empty: a row within the tolerance but not exactly zero would be
    // stretched to length 1 and no longer read as nothing.
    if (!isAllZero(frame, kZeroMatrixTolerance))
        normaliseAxes(frame);
    return frame;
}

// --- Tool use --------------------------------------------------------------------

void ToolEngine::toolActivated(bool keepSelection)
{
    // This tests the simulation state, so it runs before returnToEditing can change that state.
    showFirstRecordedFrame();
    if (m_runtimeEngine != nullptr)
        m_runtimeEngine->returnToEditing();
    if (keepSelection) {
        // Stays on until toolDeactivated turns it off, so an activation that keeps the selection
        // needs a matching deactivation.
        m_selection.setPromoteToCharacter(true);
        if (!m_selection.getPrimary().isDefault) {
            endTargetObjectEditing();
            SelectionFilter keepNoParts;
            keepNoParts.toggle(SelectionFilter::kKeepParts);
            // A copy: the change rewrites the list it reads.
            const std::vector<PropertySource*> current = m_selection.getPrimary().objects;
            m_selection.changeSelection(current, m_selection.getDefaultRefreshTarget(), kToolEngineReplace,
                                        keepNoParts, SelectionFilter());
        }
    } else {
        clearSelection();
    }
    // Both branches end here: commands recorded before the tool was activated can no longer be
    // undone.
    clearHistory();
}

void ToolEngine::showFirstRecordedFrame()
{
    // Editing keeps the pose of the frame on screen in the objects, and
    // nothing recorded is shown in them again until the next run, which
    // starts from the first recorded frame: left on a later frame, every
    // frame would draw its pose, and the edits would go where no run reads
    // them. Posing restarted on another frame is already editing.
    if (m_runtimeEngine == nullptr)
        return;
    World* world = m_runtimeEngine->getWorld();
    // Nothing happens while no simulation has been started, or when the first recorded frame or an
    // earlier one is already on screen.
    if (world == nullptr || world->getSimulationState() < World::SIMULATING ||
        world->getFrameBuffer().getVisibleIterator().getFrameNumber() <= FrameBuffer::kFirstRecordedFrame)
        return;
    // The jump comes before the event, so that whoever handles the event reads the new frame
    // number.
    m_runtimeEngine->goToFirstFrame();
    // The frame read-out and the timeline's cursor follow the frame shown.
    EngineEvents::fire(EngineEvents::kFrameBufferEvent, kFrameShownArgument);
}

void ToolEngine::toolDeactivated() { m_selection.setPromoteToCharacter(false); }

// --- Transform edits -------------------------------------------------------------

void ToolEngine::playCursorToRecordCursor()
{
    // Sets the record cursor to the frame being shown, so that an edit made next belongs to that
    // frame. Without a world there is no cursor to set.
    if (World* world = World::getInstance())
        world->getFrameBuffer().copyPlayCursorToRecordCursor();
}

void ToolEngine::tellEdit()
{
    // For changed values, such as a moved or scaled node; removed nodes are told through
    // tellStructure.
    if (m_client != nullptr)
        m_client->sceneModified();
}

void ToolEngine::tellStructure()
{
    if (m_client != nullptr)
        m_client->refreshMode();
}

void ToolEngine::translateSelection(const QX::Vector3& delta)
{
    playCursorToRecordCursor();
    // Roots rather than selectedNodes, so that a node selected along with its parent does not get
    // the delta a second time.
    for (ObjectNode* node : selectedRoots())
        node->translate(delta);
    tellEdit();
}

void ToolEngine::rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    playCursorToRecordCursor();
    for (ObjectNode* node : selectedRoots())
        node->rotateAbout(axis, centre, angle);
    tellEdit();
}

void ToolEngine::scaleSelection(const QX::Vector3& value, const QX::Vector3&, int)
{
    playCursorToRecordCursor();
    // One selected character decides the branch. For a value of (1.5, 1, 2) a character is scaled
    // by 1.5, its x alone, while in the other branch a node gets all three numbers.
    const std::vector<QXData::CharacterData*> characters = m_selection.getPrimary().getSelectedCharacters();
    if (!characters.empty()) {
        // A character scales as a whole; its parts selected with it follow.
        for (QXData::CharacterData* character : characters)
            character->scaleBy(value.getX());
    } else {
        // The node's own resize: a qualified call would run the base's,
        // which resizes nothing.
        for (ObjectNode* node : selectedNodes())
            node->scaleBy(value);
    }
    tellEdit();
}

void ToolEngine::setSelectionScale(const QX::Vector3& scale)
{
    for (ObjectNode* node : selectedRoots()) {
        QX::Matrix4& transform = node->getCurrentTMRef();
        // Taking the old scale out first makes the given scale absolute: a row (0, 3, 0) with
        // scale 2 becomes (0, 1, 0) and then (0, 2, 0), and a second call with 2 changes nothing.
        normaliseAxes(transform);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                transform(row, column) *= scale[row];
        // The matrix was written through a reference, past the node's own methods, so the node and
        // its subtree have to be marked by hand.
        node->setDirtyRecursive();
    }
    tellEdit();
}

void ToolEngine::setSelectionScaleUniform(float scale) { setSelectionScale(QX::Vector3(scale, scale, scale)); }

void ToolEngine::reshapeTranslateSelection(const QX::Vector3& delta)
{
    playCursorToRecordCursor();
    for (ObjectNode* node : selectedRoots())
        node->translate(delta);
    tellEdit();
}

bool ToolEngine::findSnapTarget(const Picks& picked, QX::Vector4& offset)
{
    const std::vector<ObjectNode*>& roots = selectedRoots();
    if (roots.empty())
        return false;
    // With several roots selected, only the first is measured; the offset then moves the whole
    // selection.
    ObjectNode* mover = roots.front();
    QXData::CharacterData* moverCharacter = owningCharacterOf(mover);
    const QX::Vector3 moverPosition = positionOf(mover->getCurrentTMRef());
    const std::vector<ObjectNode*>& selected = selectedNodes();
    bool found = false;
    for (const PickHit& hit : picked) {
        auto* candidate = dynamic_cast<ObjectNode*>(hit.owner);
        if (candidate == nullptr)
            continue;
        QXData::CharacterData* candidateCharacter = owningCharacterOf(candidate);
        // A snap joins different characters only: hits on the mover's own character, or a side
        // that belongs to no character, are skipped.
        if (moverCharacter == nullptr || candidateCharacter == nullptr || moverCharacter == candidateCharacter)
            continue;
        // A selected candidate would move along with the mover, so it cannot be a target.
        if (std::find(selected.begin(), selected.end(), candidate) != selected.end())
            continue;
        const QX::Vector3 candidatePosition = positionOf(candidate->getCurrentTMRef());
        const QX::Vector3 d = candidatePosition - moverPosition;
        // A candidate lying where the mover's parent lies is skipped, as the snap would put the
        // mover on top of its own parent.
        if (ObjectNode* parent = mover->getParent();
            parent != nullptr && (positionOf(parent->getCurrentTMRef()) - candidatePosition).calcNorm() <=
                                     kSnapParentTolerance)
            continue;
        const float current = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        // The nearest candidate wins: offsets of length 3 and then 1 leave the second. The first
        // is taken without comparing, because offset still holds the caller's value, and nothing
        // is shorter than the zero that the snap tool passes in.
        if (!found || d.calcNorm() < current) {
            found = true;
            // The fourth component is handed back as the caller set it.
            offset = QX::Vector4(d.getX(), d.getY(), d.getZ(), offset[3]);
        }
    }
    return found;
}

void ToolEngine::refreshSelectedCharacters()
{
    // Characters are collected first and without duplicates, so one with several selected parts is
    // refreshed once.
    std::vector<QXData::CharacterData*> characters;
    for (ObjectNode* node : selectedNodes())
        if (QXData::CharacterData* character = owningCharacterOf(node);
            character != nullptr && std::find(characters.begin(), characters.end(), character) == characters.end())
            characters.push_back(character);
    World* world = World::getInstance();
    for (QXData::CharacterData* character : characters) {
        playCursorToRecordCursor();
        character->setDirtyRecursive();
        // Marking works without a world; binding needs the world's simulation cursor.
        if (world != nullptr)
            character->bindToFrameBuffer(&world->getSimulationCursor());
    }
}

// --- Commands ----------------------------------------------------------------------

void ToolEngine::beginTransform()
{
    // A command still pending from an earlier begin is replaced here and never submitted. The
    // other two begin methods work the same way.
    m_pendingTransform = std::make_unique<Commands::BufferTransformsCommand>(
        m_selection.getPrimary(), m_selection.getSelectionChangedDispatcher(), m_client);
}

void ToolEngine::beginResize()
{
    m_pendingResize = std::make_unique<Commands::ResizeCommand>(
        m_selection.getPrimary(), m_selection.getSelectionChangedDispatcher(), m_client);
}

void ToolEngine::beginReshape()
{
    m_pendingReshape = std::make_unique<Commands::ReshapeCommand>(
        m_selection.getPrimary(), m_selection.getSelectionChangedDispatcher(), m_client);
}

template <class C>
void ToolEngine::endPending(std::unique_ptr<C>& pending)
{
    // An end without a begin does nothing.
    if (!pending)
        return;
    // The member is emptied before the command runs any code, so a second end arriving in the
    // meantime finds nothing to submit.
    std::unique_ptr<C> command = std::move(pending);
    command->captureAfter();
    // Without a history the command is simply destroyed; the edit itself stays.
    if (CommandHistory* history = CommandHistory::getInstance())
        history->submit(std::move(command));
}

void ToolEngine::endTransform() { endPending(m_pendingTransform); }

void ToolEngine::endResize() { endPending(m_pendingResize); }

void ToolEngine::endReshape() { endPending(m_pendingReshape); }

void ToolEngine::dropPendingCommands()
{
    m_pendingTransform.reset();
    m_pendingResize.reset();
    m_pendingReshape.reset();
}

void ToolEngine::clearHistory()
{
    if (CommandHistory* history = CommandHistory::getInstance())
        history->clear();
}

// --- Clipboard ----------------------------------------------------------------------

void ToolEngine::emptyClipboard() { m_clipboard.clear(); }

void ToolEngine::copySelection()
{
    if (World* world = World::getInstance())
        world->setDirtyRecursive();
    emptyClipboard();
    // The clipboard owns clones, not the selected nodes, so it outlives their deletion. A node
    // that yields no clone is left out.
    for (ObjectNode* node : selectedNodes())
        if (std::unique_ptr<ObjectNode> copy = node->clone())
            m_clipboard.push_back(std::move(copy));
}

void ToolEngine::cutSelection()
{
    emptyClipboard();
    // Copying has to come before deleting, since the clones are made from the live nodes.
    copySelection();
    deleteSelection();
}

void ToolEngine::paste()
{
    // Plain pointers only: the clipboard keeps its clones and is not emptied, so the same content
    // can be pasted again.
    std::vector<ObjectNode*> templates;
    templates.reserve(m_clipboard.size());
    for (const std::unique_ptr<ObjectNode>& copy : m_clipboard)
        templates.push_back(copy.get());
    addObjectsToScene(templates, true);
}

void ToolEngine::pasteReplacingSelection()
{
    clearSelection();
    paste();
}

void ToolEngine::resetAndPaste()
{
    resetToolState();
    paste();
}

void ToolEngine::deleteSelection()
{
    // A copy, because selectedRoots answers a reference into the buffer that clearSelection
    // empties.
    std::vector<ObjectNode*> order = selectedRoots();
    clearSelection();
    // The pose engine lets go of its state before the nodes are removed.
    m_poseEngine->reset();
    if (deleteNodes(std::move(order)))
        tellStructure();
    // Cleared even when nothing was removed. Earlier commands could refer to nodes that no longer
    // exist.
    clearHistory();
}

bool ToolEngine::deleteNodes(std::vector<ObjectNode*> order)
{
    // Parents before children, later siblings first; deleted from the end,
    // so the deepest go first.
    std::stable_sort(order.begin(), order.end(), [](ObjectNode* a, ObjectNode* b) {
        // Take A at depth 1 with index 0, B at depth 1 with index 2 and C at depth 2. They sort as
        // B, A, C and are taken from the back as C, A, B. The comparison follows every pointer, so
        // the list must start without nulls.
        if (a->getDepth() != b->getDepth())
            return a->getDepth() < b->getDepth();
        return a->getIndex() > b->getIndex();
    });
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    bool deletedAny = false;
    while (!order.empty()) {
        ObjectNode* node = order.back();
        order.pop_back();
        // removeFromScene below is given the list as well; entries it has dealt with turn up here
        // as null.
        if (node == nullptr)
            continue;
        // A metabody whose parent is not a character, and whose parent has a parent too, takes
        // that parent with it. With body B under P under Q, P is removed instead of B; a metabody
        // directly under a character is removed itself.
        if (dynamic_cast<QXData::MetaBodyData*>(node) != nullptr && node->getParent() != nullptr &&
            dynamic_cast<QXData::CharacterData*>(node->getParent()) == nullptr &&
            node->getParent()->getParent() != nullptr)
            node = node->getParent();
        // Name and kind are read before the removal, since the node may not exist afterwards.
        const std::string name = node->getName();
        const bool isEvent = dynamic_cast<QXData::TriggeredEventData*>(node) != nullptr;
        ToolDeletionContext context;
        // A node that could not be removed is passed over, and its name stays in the events.
        if (!node->removeFromScene(context, order))
            continue;
        deletedAny = true;
        // Events may name other objects, so the name of a removed object is taken out of them. A
        // removed event needs no such step.
        if (!isEvent && scene != nullptr)
            scene->removeObjectNameFromEvents(name);
    }
    return deletedAny;
}

// --- Creation ---------------------------------------------------------------------------

// A hinge is made by the joint tool; the command keeps its place in the
// edit steps but has no effect of its own.
void ToolEngine::createHingeJoint() {}

void ToolEngine::createKey()
{
    World* world = m_runtimeEngine ? m_runtimeEngine->getWorld() : nullptr;
    // No world or no selected root means no key, and the client is not told of an edit.
    const std::vector<ObjectNode*> roots = selectedRoots();
    if (world == nullptr || roots.empty())
        return;
    world->getFrameBuffer().copyPlayCursorToRecordCursor();
    for (ObjectNode* node : roots)
        keySubtreeAtRecordCursor(*world, *node);
    tellEdit();
}

void ToolEngine::createSingleKey(ObjectNode& node)
{
    World* world = m_runtimeEngine ? m_runtimeEngine->getWorld() : nullptr;
    if (world == nullptr)
        return;
    world->getFrameBuffer().copyPlayCursorToRecordCursor();
    keySubtreeAtRecordCursor(*world, node);
    tellEdit();
}

void ToolEngine::keySubtreeAtRecordCursor(World& world, ObjectNode& node)
{
    // The channels are created first, so that the keying step finds them. Both callers have
    // already copied the play cursor to the record cursor; a new caller has to do the same.
    node.createChannelsRecursive(&world.getScene(), false);
    node.keyAllChannelsRecursive(&world.getSimulationCursor());
}

// --- Plain operations and the runtime's side ----------------------------------------------

void ToolEngine::resetForNewRenderer()
{
    // Set directly, so unlike setLocalCoordinates this notifies no one.
    m_localCoordinates = false;
    m_poseEngine->reset();
}

void ToolEngine::resetSelectionFilters()
{
    m_selectFilter.reset();
    m_deselectFilter.reset();
    m_poseEngine->resetSelectionFilters();
}

void ToolEngine::setSelectionRefreshTarget(BaseEventDispatcher* target)
{
    // The target is kept in three places, here, in the selection and in the pose engine, and they
    // have to change together.
    m_refreshTarget = target;
    m_selection.setDefaultRefreshTarget(target);
    m_poseEngine->setRefreshTarget(target);
}

void ToolEngine::restrictSelectionTo(PropertySource* root)
{
    // Both filters change together and keep their masks and counts, so selecting and deselecting
    // stay limited to the same root. The pose engine gets the same limit for its own selection.
    m_selectFilter = SelectionFilter(m_selectFilter.getCategoryMask(), m_selectFilter.getMaxCount(), root);
    m_deselectFilter = SelectionFilter(m_deselectFilter.getCategoryMask(), m_deselectFilter.getMaxCount(), root);
    m_poseEngine->restrictSelectionTo(root);
}

void ToolEngine::editEventPose(QXData::TriggeredEventData* event) { m_poseEngine->editEventPose(event); }

void ToolEngine::clearPoseToolSelection() { m_poseEngine->clearPoseSelection(); }

// --- Posing ----------------------------------------------------------------------------------

void ToolEngine::poseToolActivated()
{
    endTargetObjectEditing();
    // A strobe is asked for when the posing ends.
    m_suspender = std::make_unique<RuntimeEngine::SimulationSuspender>(m_runtimeEngine, true);
    // From here on the first recorded frame is shown, so the pose engine takes over the selection
    // and starts posing from that frame.
    showFirstRecordedFrame();
    m_poseEngine->takeSelection(m_selection.getPrimary());
    m_poseEngine->beginPosing();
    // Registered last, so that on a first activation the jump to the first frame is over before
    // the pose engine listens.
    if (m_runtimeEngine != nullptr)
        m_runtimeEngine->addFrameBufferListener(m_poseEngine.get());
}

void ToolEngine::poseToolSuspended()
{
    if (m_runtimeEngine != nullptr)
        m_runtimeEngine->removeFrameBufferListener(m_poseEngine.get());
    // Undoes the activation in reverse: the listener is already out, posing ends next, and the
    // suspender goes last, so the simulation stays suspended until posing is over.
    m_poseEngine->endPosing();
    m_suspender.reset();
}

void ToolEngine::poseToolDeactivated()
{
    // An edited character is posed once more on its own, from the first
    // frame, before the posing ends.
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    if (scene != nullptr && scene->getEditContext().isActive())
        if (QXData::CharacterData* edited = scene->getEditContext().getCurrent()) {
            // This replaces a suspender that is still held: the new one is made before the old one
            // is destroyed, so there is no gap between the two. poseToolSuspended below then ends
            // this second activation.
            poseToolActivated();
            m_poseEngine->resetPoseToFirstFrame({edited});
        }
    poseToolSuspended();
}

// From here to refreshPoseCharacters the requests are handed to the pose engine unchanged. It
// tells its own edits apart from the transform commands above, so none of these touches a pending
// command.
void ToolEngine::restoreCharacterPoses() { m_poseEngine->restoreCharacterPoses(); }
bool ToolEngine::isPoseSelectionEmpty() { return m_poseEngine->isPoseSelectionEmpty(); }
void ToolEngine::resetPoseToFirstFrame(const std::vector<QXData::CharacterData*>& characters)
{
    m_poseEngine->resetPoseToFirstFrame(characters);
}
void ToolEngine::changePoseSelection(const Picks& picked, int mouseFlags)
{
    m_poseEngine->changePoseSelection(picked, mouseFlags);
}
void ToolEngine::pickPoseObjects(const Picks& picked, int mouseFlags)
{
    m_poseEngine->pickPoseObjects(picked, mouseFlags);
}
void ToolEngine::updatePoseRig() { m_poseEngine->updatePoseRig(); }
void ToolEngine::rebuildPoseRig() { m_poseEngine->rebuildPoseRig(); }
void ToolEngine::releasePoseRig() { m_poseEngine->releasePoseRig(); }
void ToolEngine::releasePoseHandles() { m_poseEngine->releasePoseHandles(); }
void ToolEngine::translatePose(const QX::Vector3& delta) { m_poseEngine->translatePose(delta); }
void ToolEngine::rotatePose(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    m_poseEngine->rotatePose(axis, centre, angle);
}
void ToolEngine::beginPoseEdit() { m_poseEngine->beginPoseEdit(); }
void ToolEngine::endPoseEdit() { m_poseEngine->endPoseEdit(); }
void ToolEngine::editSelectedEventPose() { m_poseEngine->editSelectedEventPose(); }
void ToolEngine::refreshPoseCharacters() { m_poseEngine->refreshPoseCharacters(); }

void ToolEngine::resetToolState()
{
    // Unfinished drags are dropped before the buffer they were built from is cleared. They do not
    // reach the history.
    dropPendingCommands();
    m_selection.setSecondarySelectionTarget(nullptr);
    m_selection.getPrimary().clear();
}

void ToolEngine::resetSelectionBuffers()
{
    // Clears both buffers directly, but leaves pending commands and the pose engine alone, unlike
    // resetToolState and deleteSelection.
    m_selection.getPrimary().clear();
    m_selection.getSecondary().clear();
}

void ToolEngine::refreshActiveTool()
{
    if (m_input != nullptr)
        m_input->refreshCurrentTool();
}

void ToolEngine::beginSceneEdit(bool setSelectionAside)
{
    if (setSelectionAside) {
        // Noted so that endSceneEdit knows there is an activation to close. The selection is kept,
        // as for a tool activated with keepSelection, and the history is cleared.
        m_sceneEditOpen = true;
        toolActivated(true);
    } else if (m_runtimeEngine != nullptr) {
        m_runtimeEngine->returnToEditing();
    }
}

void ToolEngine::endSceneEdit()
{
    // An edit begun without setting the selection aside never turned character promotion on, so
    // ending it must not turn it off for a tool that did.
    if (m_sceneEditOpen)
        toolDeactivated();
    m_sceneEditOpen = false;
}

void ToolEngine::connectInput(ViewportInput& input)
{
    // The engine serves one input at a time: the old input's tools lose this client before the new
    // ones get it. Connecting the same input again just sets the client once more.
    if (m_input && m_input != &input)
        disconnectInput(*m_input);
    m_input = &input;
    // Only an Input has tools to give a client to; another kind of viewport input is just
    // remembered.
    if (auto* tools = dynamic_cast<Input*>(&input))
        tools->setToolClient(this);
}

void ToolEngine::disconnectInput(ViewportInput& input)
{
    // A request for an input that is not the connected one changes nothing, so a late disconnect
    // cannot cut off its successor.
    if (m_input != &input)
        return;
    m_input = nullptr;
    if (auto* tools = dynamic_cast<Input*>(&input))
        tools->setToolClient(nullptr);
}
