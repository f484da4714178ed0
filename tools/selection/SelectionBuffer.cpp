/*
 * Holds the selected objects in order, together with ready-made views of them by class that the
 * getters hand out. Changes by operation meet in applyChange, which filters the input, combines it
 * with the list, filters the result and rebuilds the views; clear, setData and assignment replace
 * the contents without filters. Marks are a separate step: a change through applyChange or clear
 * takes them off the old nodes while the views still name them, and the new nodes get theirs only
 * when highlight is called. Two free functions at the end turn picking hits into objects and an
 * operation.
 */
#include "tools/selection/SelectionBuffer.h"

#include "base/expr/values/PropertySource.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/TriggeredEventData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/selection/SelectionBufferStack.h"

#include <algorithm>
#include <unordered_set>

namespace {

// What the renderer's thread reads of a buffer: the list and its views, and
// the marks on the selected objects.
constexpr const char* kSelectionState = "the selection";
constexpr const char* kSelectionMarksState = "the selection's marks";

// Changes are cast to int and passed on as operations. If the values drifted apart, an add could
// silently act as a remove, so a mismatch stops the build.
static_assert(static_cast<int>(EditingSelection::Change::Replace) == SelectionEventSource::SelectReplace &&
                  static_cast<int>(EditingSelection::Change::Toggle) == SelectionEventSource::SelectToggle &&
                  static_cast<int>(EditingSelection::Change::Add) == SelectionEventSource::SelectAdd &&
                  static_cast<int>(EditingSelection::Change::Remove) == SelectionEventSource::SelectRemove,
              "the data model's changes are the selection operations");

// Nodes come before other objects, so that the order stays a strict weak
// ordering when a list mixes them: nodes shallower first, then the later
// child first; other objects by name.
bool precedesInSelection(PropertySource* a, PropertySource* b)
{
    auto* nodeA = dynamic_cast<ObjectNode*>(a);
    auto* nodeB = dynamic_cast<ObjectNode*>(b);
    if (nodeA && nodeB) {
        // A node at depth 1 comes before one at depth 2; at equal depth, index 3 comes before
        // index 1.
        if (nodeA->getDepth() != nodeB->getDepth())
            return nodeA->getDepth() < nodeB->getDepth();
        return nodeA->getIndex() > nodeB->getIndex();
    }
    // Exactly one of the two is a node here, and a goes first if it is that one.
    if (nodeA || nodeB)
        return nodeA != nullptr;
    // Both pointers must be non-null, which is why applyChange drops null entries before it sorts.
    // Objects of equal name count as equivalent, so std::sort may leave them in either order.
    return a->getName() < b->getName();
}

// The mark on the node's render object.
void markSelectedNode(ObjectNode* node, int mode)
{
    if (mode != SelectionBufferData::kLeaveAlone)
        node->setDrawMode(mode);
}

// The mark on the secondary part of the node's render object.
void markSelectedNodePart(ObjectNode* node, int mode)
{
    if (mode != SelectionBufferData::kLeaveAlone)
        node->setContainerMembersDrawMode(mode);
}

// A vector of nodes does not convert to a vector of sources, so the pointers are copied one by
// one. Null nodes are dropped on the way.
std::vector<PropertySource*> selectionSourcesOf(const std::vector<ObjectNode*>& nodes)
{
    std::vector<PropertySource*> sources;
    sources.reserve(nodes.size());
    for (ObjectNode* node : nodes)
        if (node)
            sources.push_back(node);
    return sources;
}

} // namespace

// Written out so that m_stack stays null; a member-wise copy would take the pointer along and send
// the copy's node changes to the stack. A new view has to be added here, in the assignment and in
// rebuildViews.
SelectionBuffer::SelectionBuffer(const SelectionBuffer& other)
    : EditingSelection(other),
      SelectionBufferData(other),
      m_metaBodies(other.m_metaBodies),
      m_relationships(other.m_relationships),
      m_characters(other.m_characters),
      m_markers(other.m_markers),
      m_graphics(other.m_graphics),
      m_collisionModels(other.m_collisionModels),
      m_fluidObjects(other.m_fluidObjects),
      m_triggeredEvents(other.m_triggeredEvents),
      m_objectNodes(other.m_objectNodes),
      m_rootNodes(other.m_rootNodes)
{
}

SelectionBuffer& SelectionBuffer::operator=(const SelectionBuffer& other)
{
    if (this == &other)
        return *this;
    const RendererLock shown(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kSelectionState);
    // Unlike setData, assignment takes no marks off: nodes that leave the list keep the draw mode
    // they have. The views are copied instead of rebuilt, since the other buffer's views already
    // match its list.
    SelectionBufferData::operator=(other);
    m_metaBodies = other.m_metaBodies;
    m_relationships = other.m_relationships;
    m_characters = other.m_characters;
    m_markers = other.m_markers;
    m_graphics = other.m_graphics;
    m_collisionModels = other.m_collisionModels;
    m_fluidObjects = other.m_fluidObjects;
    m_triggeredEvents = other.m_triggeredEvents;
    m_objectNodes = other.m_objectNodes;
    m_rootNodes = other.m_rootNodes;
    return *this;
}

// One pass over the list for each class, keeping the list's order. An object appears in every view
// whose class it has, so a body that is also a node is in both views.
template <class T>
void SelectionBuffer::rebuildView(View<T>& view)
{
    view.clear();
    for (PropertySource* object : objects)
        if (auto* member = dynamic_cast<T*>(object))
            view.push_back(member);
}

// Keeps the nodes that have no selected ancestor at any distance. With A the parent of B and B the
// parent of C, and A and C selected, the walk up from C passes B, finds A and drops C, so only A
// is a root. The set makes each step of the walk a single lookup.
void SelectionBuffer::rebuildRootNodes()
{
    m_rootNodes.clear();
    const std::unordered_set<ObjectNode*> selected(m_objectNodes.begin(), m_objectNodes.end());
    for (ObjectNode* node : m_objectNodes) {
        bool ancestorSelected = false;
        for (ObjectNode* up = node->getParent(); up && !ancestorSelected; up = up->getParent())
            ancestorSelected = selected.count(up) != 0;
        if (!ancestorSelected)
            m_rootNodes.push_back(node);
    }
}

void SelectionBuffer::rebuildViews()
{
    // Takes no lock itself: the caller must hold it from before the list changes until the views
    // match again, or the renderer's thread could see the two disagree.
    RendererLock::requireHeld(RendererLock::liveRenderer(), kSelectionState);
    rebuildView(m_metaBodies);
    rebuildView(m_relationships);
    rebuildView(m_characters);
    rebuildView(m_markers);
    rebuildView(m_graphics);
    rebuildView(m_collisionModels);
    rebuildView(m_fluidObjects);
    rebuildView(m_triggeredEvents);
    rebuildView(m_objectNodes);
    // Comes last because it works from m_objectNodes, filled just above.
    rebuildRootNodes();
}

// Whatever the caller had in names is discarded, so names[i] belongs to view[i] afterwards.
template <class T>
void SelectionBuffer::collectNames(const View<T>& view, std::vector<std::string>& names)
{
    names.clear();
    for (T* object : view)
        names.push_back(object->getName());
}

// This getter and those below hand out the view itself, not a copy. The reference shows later
// changes, so a caller that alters the selection while looping over it needs a copy first.
const std::vector<ObjectNode*>& SelectionBuffer::getSelectedObjectNodes()
{
    return m_objectNodes;
}

const std::vector<ObjectNode*>& SelectionBuffer::getSelectedRootNodes()
{
    return m_rootNodes;
}

const std::vector<QXData::MetaBodyData*>& SelectionBuffer::getSelectedMetaBodies()
{
    return m_metaBodies;
}

const std::vector<QXData::RelationshipData*>& SelectionBuffer::getSelectedRelationships()
{
    return m_relationships;
}

const std::vector<QXData::CharacterData*>& SelectionBuffer::getSelectedCharacters()
{
    return m_characters;
}

const std::vector<QXData::GraphicData*>& SelectionBuffer::getSelectedGraphics()
{
    return m_graphics;
}

const std::vector<QXData::CollisionModelData*>& SelectionBuffer::getSelectedCollisionModels()
{
    return m_collisionModels;
}

const std::vector<QXData::Marker*>& SelectionBuffer::getSelectedMarkers()
{
    return m_markers;
}

const std::vector<QXData::TriggeredEventData*>& SelectionBuffer::getSelectedTriggeredEvents()
{
    return m_triggeredEvents;
}

const std::vector<QXData::FluidObjectData*>& SelectionBuffer::getSelectedFluidObjects()
{
    return m_fluidObjects;
}

void SelectionBuffer::getSelectedObjectNodeNames(std::vector<std::string>& names)
{
    collectNames(m_objectNodes, names);
}

void SelectionBuffer::getSelectedMetaBodyNames(std::vector<std::string>& names)
{
    collectNames(m_metaBodies, names);
}

void SelectionBuffer::getSelectedRelationshipNames(std::vector<std::string>& names)
{
    collectNames(m_relationships, names);
}

void SelectionBuffer::getSelectedCharacterNames(std::vector<std::string>& names)
{
    collectNames(m_characters, names);
}

void SelectionBuffer::getSelectedGraphicNames(std::vector<std::string>& names)
{
    collectNames(m_graphics, names);
}

void SelectionBuffer::getSelectedCollisionModelNames(std::vector<std::string>& names)
{
    collectNames(m_collisionModels, names);
}

void SelectionBuffer::getSelectedMarkerNames(std::vector<std::string>& names)
{
    collectNames(m_markers, names);
}

void SelectionBuffer::getSelectedTriggeredEventNames(std::vector<std::string>& names)
{
    collectNames(m_triggeredEvents, names);
}

QX::Vector3 SelectionBuffer::getSelectionCentre() const
{
    QX::Vector3 sum(0.0f, 0.0f, 0.0f);
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    for (ObjectNode* node : m_objectNodes) {
        // Also read by the renderer's thread for the camera's focus: the
        // node's cache belongs to the thread that changes the scene.
        const QX::Matrix4 world = node->computeWorldTM(position);
        // The translation is read from row 3 of the world matrix.
        sum = sum + QX::Vector3(world(3, 0), world(3, 1), world(3, 2));
    }
    // Nodes at (0, 0, 0) and (4, 2, 0) sum to (4, 2, 0), and times 0.5 that gives (2, 1, 0). The
    // test avoids dividing by zero when no node is selected.
    if (!m_objectNodes.empty())
        sum = sum * (1.0f / static_cast<float>(m_objectNodes.size()));
    return sum;
}

void SelectionBuffer::clear()
{
    const RendererLock shown(RendererLock::liveRenderer());
    // Cleared before the early return, so an empty default selection loses the flag too. The draw
    // modes and the refresh target are left alone.
    isDefault = false;
    if (objects.empty())
        return;
    // Must run before rebuildViews, since it finds the nodes to reset through the old node view.
    unhighlight();
    objects.clear();
    rebuildViews();
}

void SelectionBuffer::setData(const SelectionBufferData& data)
{
    // Held across the whole replacement, so the renderer's thread does not see the empty list in
    // between. clear takes the lock again, which relies on one thread being able to hold it twice.
    const RendererLock shown(RendererLock::liveRenderer());
    // Has to come before the draw modes are overwritten: unhighlight decides by the old modes
    // which marks to take off, and with new modes of kLeaveAlone it would take off none. The data
    // must not be this buffer's own, as clear would empty it before the copy.
    clear();
    objects = data.objects;
    isDefault = data.isDefault;
    refreshTarget = data.refreshTarget;
    drawMode = data.drawMode;
    secondaryDrawMode = data.secondaryDrawMode;
    rebuildViews();
}

void SelectionBuffer::applyChange(const std::vector<PropertySource*>& input, BaseEventDispatcher* target, int op,
                                  const SelectionFilter& inFilter, const SelectionFilter& outFilter, bool sort,
                                  bool promote)
{
    const RendererLock shown(RendererLock::liveRenderer());
    // Both fields are set before the early return below, so choosing exactly the default objects
    // still turns them into an ordinary selection.
    refreshTarget = target;
    isDefault = false;

    std::vector<PropertySource*> filtered;
    inFilter.apply(input, filtered, promote);
    // Null entries are skipped, so they count in no comparison either.
    filtered.erase(std::remove(filtered.begin(), filtered.end(), nullptr), filtered.end());
    if (sort)
        std::sort(filtered.begin(), filtered.end(), precedesInSelection);
    // Order does not count: replacing {A, B} by {B, A} leaves the list as {A, B} and its marks in
    // place. Adding {A} to {A, B} fails the size test and takes the full path, though the list may
    // come out the same. Toggle and remove are left out because the same objects would empty the
    // list there. The size test also guards this form of is_permutation, which needs a second
    // range at least as long as the first.
    if ((op == SelectReplace || op == SelectAdd) && filtered.size() == objects.size() &&
        std::is_permutation(filtered.begin(), filtered.end(), objects.begin()))
        return;

    // Takes the marks off all selected nodes, also those that stay selected, so highlight has to
    // be called after the change to show them again. It must come before the views are rebuilt,
    // which would lose the old nodes.
    unhighlight();

    std::vector<PropertySource*> result;
    // A replace starts from nothing; the other operations start from the current list, so the
    // objects that stay keep their order and new ones go to the end.
    if (op != SelectReplace)
        result = objects;
    for (PropertySource* object : filtered) {
        if (!object)
            continue;
        // Searched anew for each object, because push_back and erase make earlier iterators
        // invalid.
        auto held = std::find(result.begin(), result.end(), object);
        switch (op) {
        case SelectReplace:
        case SelectAdd:
            if (held == result.end())
                result.push_back(object);
            break;
        // Toggling {B, C} on {A, B} erases B and appends C, giving {A, C}.
        case SelectToggle:
            if (held == result.end())
                result.push_back(object);
            else
                result.erase(held);
            break;
        case SelectRemove:
            if (held != result.end())
                result.erase(held);
            break;
        // An unknown operation adds and removes nothing, but the current list still goes through
        // the second filter.
        default:
            break;
        }
    }

    std::vector<PropertySource*> kept;
    // The second filter sees the whole result, so it can also drop objects that were selected
    // before this change.
    outFilter.apply(result, kept, promote);
    // Promotion may turn two parts into one character; the list holds each
    // object once.
    objects.clear();
    objects.reserve(kept.size());
    for (PropertySource* object : kept)
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    rebuildViews();
}

void SelectionBuffer::highlight()
{
    const RendererLock shown(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kSelectionMarksState);
    const std::vector<ObjectNode*>& nodes = getSelectedObjectNodes();
    // The parts of all nodes are set before any node's own mode, so where both reach the same
    // object the node's own mode stands. unhighlight and setDrawModes keep the same order.
    for (ObjectNode* node : nodes)
        markSelectedNodePart(node, secondaryDrawMode);
    for (ObjectNode* node : nodes)
        markSelectedNode(node, drawMode);
}

void SelectionBuffer::unhighlight()
{
    // Such a buffer has put no marks on through highlight, so there is nothing to undo and no need
    // for the lock.
    if (drawMode == kLeaveAlone && secondaryDrawMode == kLeaveAlone)
        return;
    const RendererLock shown(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kSelectionMarksState);
    const std::vector<ObjectNode*>& nodes = getSelectedObjectNodes();
    // Each kind of mark is reset only if this buffer sets it; the other may have been put there by
    // someone else.
    if (secondaryDrawMode != kLeaveAlone)
        for (ObjectNode* node : nodes)
            markSelectedNodePart(node, kNormalDrawMode);
    if (drawMode != kLeaveAlone)
        for (ObjectNode* node : nodes)
            markSelectedNode(node, kNormalDrawMode);
}

void SelectionBuffer::setDrawModes(int mode, bool on)
{
    // The render object's secondary part takes its mode without a flag.
    (void)on;
    // The mode goes straight to the nodes and is not stored, so a later highlight or unhighlight
    // still goes by drawMode and secondaryDrawMode.
    const RendererLock shown(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kSelectionMarksState);
    const std::vector<ObjectNode*>& nodes = getSelectedObjectNodes();
    for (ObjectNode* node : nodes)
        markSelectedNodePart(node, mode);
    for (ObjectNode* node : nodes)
        markSelectedNode(node, mode);
}

// Shared by the overloads that take an operation. It works on this buffer even when the buffer
// belongs to a stack, uses one filter for both input and result, and leaves the refresh target
// null.
template <class T>
void SelectionBuffer::changeSelectionOf(const std::vector<T*>& list, int op, const SelectionFilter& filter,
                                        bool sort)
{
    std::vector<PropertySource*> sources;
    sources.reserve(list.size());
    for (T* object : list)
        if (object)
            sources.push_back(object);
    applyChange(sources, nullptr, op, filter, filter, sort, false);
}

void SelectionBuffer::removeFromSelection(const std::vector<PropertySource*>& list, const SelectionFilter& filter)
{
    // Sorting affects only the objects to be removed; those that remain keep their order.
    changeSelection(list, SelectRemove, filter, true);
}

void SelectionBuffer::changeSelection(PropertySource* object, int op, const SelectionFilter& filter)
{
    if (object)
        changeSelection(std::vector<PropertySource*>{object}, op, filter, false);
}

void SelectionBuffer::changeSelection(const std::vector<PropertySource*>& list, int op,
                                      const SelectionFilter& filter, bool sort)
{
    changeSelectionOf(list, op, filter, sort);
}

void SelectionBuffer::changeSelection(const std::vector<QXData::CharacterData*>& characters, int op,
                                      const SelectionFilter& filter, bool sort)
{
    changeSelectionOf(characters, op, filter, sort);
}

void SelectionBuffer::changeSelection(const std::vector<ObjectNode*>& nodes, int op, const SelectionFilter& filter,
                                      bool sort)
{
    changeSelectionOf(nodes, op, filter, sort);
}

void SelectionBuffer::changeSelection(const std::vector<QXData::MetaBodyData*>& bodies, int op,
                                      const SelectionFilter& filter, bool sort)
{
    changeSelectionOf(bodies, op, filter, sort);
}

void SelectionBuffer::selectByNames(const std::vector<std::string>& names, int op, const SelectionFilter& filter,
                                    bool sort)
{
    SymbolResolver& resolver = SymbolResolver::getCurrent();
    std::vector<PropertySource*> resolved;
    resolved.reserve(names.size());
    // Names that resolve to nothing, or to something other than a property source, are skipped
    // without notice. A replace in which no name resolves therefore still goes ahead, with an
    // empty input.
    for (const std::string& name : names)
        if (auto* source = dynamic_cast<PropertySource*>(resolver.resolveSource(name, nullptr, nullptr, false)))
            resolved.push_back(source);
    applyChange(resolved, nullptr, op, filter, filter, sort, false);
}

void SelectionBuffer::applyDirectly(const std::vector<ObjectNode*>& nodes, Change change,
                                    BaseEventDispatcher* target)
{
    const SelectionFilter everything;
    // Sorted, so newly added nodes go in shallower first, whatever order the caller gave.
    applyChange(selectionSourcesOf(nodes), target, static_cast<int>(change), everything, everything, true, false);
}

void SelectionBuffer::changeSelection(const std::vector<ObjectNode*>& nodes, Change change)
{
    changeSelectionNotifying(nodes, change, nullptr);
}

void SelectionBuffer::changeSelectionNotifying(const std::vector<ObjectNode*>& nodes, Change change,
                                               BaseEventDispatcher* notified)
{
    // The stack must change its primary buffer by another method, such as applyChange, because
    // this one would send the call straight back to it.
    if (m_stack)
        m_stack->changeSelection(selectionSourcesOf(nodes), notified, static_cast<int>(change), SelectionFilter(),
                                 SelectionFilter());
    else
        applyDirectly(nodes, change, notified);
}

void SelectionBuffer::setSecondarySelectionTarget(HasDependentSelection* owner)
{
    if (m_stack)
        m_stack->setSecondarySelectionTarget(owner);
}

void SelectionBuffer::selectByNames(const std::vector<std::string>& names, Change change,
                                    const SelectionFilter& filter)
{
    // The cast selects the overload that takes an int; passing the Change itself would call this
    // method again.
    selectByNames(names, static_cast<int>(change), filter, false);
}

std::vector<ObjectNode*> SelectionBuffer::getCharacterSelectedNodes(QXData::CharacterData& character)
{
    constexpr std::uint32_t kOneObject = 1;
    // Replaces this buffer's own selection without going through the stack. The nodes answered are
    // those left in the list after filtering, so there are none if the character is filtered out.
    // They are returned as a copy, which later changes do not touch.
    changeSelection(std::vector<QXData::CharacterData*>{&character}, SelectReplace,
                    SelectionFilter(SelectionFilter::kAllCategories, kOneObject, nullptr), false);
    return getSelectedObjectNodes();
}

int collectPickedObjects(const std::vector<PickHit>& hits, int mouseKeyFlags, std::vector<PropertySource*>& objects)
{
    for (const PickHit& hit : hits) {
        // A null owner, or one that is not a node, gives null here and is passed over. A node hit
        // twice is appended twice.
        auto* node = dynamic_cast<ObjectNode*>(hit.owner);
        if (node && node->isSelectable())
            objects.push_back(node);
    }
    const bool control = (mouseKeyFlags & platform::ui::MouseKeyFlags::kControl) != 0;
    const bool shift = (mouseKeyFlags & platform::ui::MouseKeyFlags::kShift) != 0;
    // Tested before the single keys; otherwise Control with Shift would already be taken as a
    // toggle.
    if (control && shift)
        return SelectionEventSource::SelectRemove;
    if (control)
        return SelectionEventSource::SelectToggle;
    if (shift)
        return SelectionEventSource::SelectAdd;
    // A click that hits nothing, with neither key down, answers a replace and appends nothing,
    // which empties the selection once applied.
    return SelectionEventSource::SelectReplace;
}

void collectHitObjects(const std::vector<PickHit>& hits, std::vector<PropertySource*>& objects)
{
    // Unlike collectPickedObjects, this takes sources that are not nodes and does not ask whether
    // a node is selectable.
    for (const PickHit& hit : hits)
        if (auto* source = dynamic_cast<PropertySource*>(hit.owner))
            objects.push_back(source);
}
