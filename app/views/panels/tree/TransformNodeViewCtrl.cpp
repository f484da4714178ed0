/*
 * Keeps a tree control in step with scene nodes and turns mouse presses on it into actions.
 * insertSceneNode and insertChildren call each other down the scene, adding an item only where its
 * path finds none, so a repeated pass fills gaps without duplicating items. Paths are built from
 * the shown names and resolved level by level by findItemByPath. Each inserted item carries a
 * plain pointer to its node, which the click handlers read back and hand to the parent; the parent
 * decides visibility and this class then swaps the icons.
 */
#include "app/views/panels/tree/TransformNodeViewCtrl.h"

#include "physics/joints/Constraint.h"
#include "physics/joints/MagnetJointData.h"
#include "physics/joints/RPROJointData.h"
#include "physics/joints/RPROMagnetData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/cameras/CameraData.h"

#include <functional>
#include <vector>

using platform::ui::TreeView;

namespace {

// Matches classes derived from Kind too, so one node can satisfy several kinds and the order of
// tests matters to callers.
template <class Kind>
bool isNodeKind(ObjectNode& node)
{
    return dynamic_cast<Kind*>(&node) != nullptr;
}

// Keeps these special joints out of the grouped listing only; kindIcon makes no such exception and
// gives any RelationshipData the joint icon.
bool isListedJoint(ObjectNode& node)
{
    return isNodeKind<QXData::RelationshipData>(node) && !isNodeKind<QXData::RPROJointData>(node) &&
           !isNodeKind<QXData::RPROMagnetData>(node) && !isNodeKind<QXData::MagnetJointData>(node);
}

// The groups a node's children are listed in, in order.
const std::vector<std::function<bool(ObjectNode&)>>& nodeViewChildGroups()
{
    // Built on the first call and shared afterwards. The order here is the order of siblings in
    // the tree, and a node matching no entry is not listed by insertChildren.
    static const std::vector<std::function<bool(ObjectNode&)>> groups = {
        isNodeKind<QXData::CharacterData>,    isNodeKind<QXData::MetaBodyData>, isListedJoint,
        isNodeKind<QXData::CollisionModelData>, isNodeKind<QXData::FluidObjectData>,
        isNodeKind<QXData::GraphicData>,      isNodeKind<QXData::CameraData>,
    };
    return groups;
}

int visibleImageOf(int kind)
{
    return kind + TransformNodeViewCtrl::kVisibleSet;
}

} // namespace

TransformNodeViewCtrl::TransformNodeViewCtrl(platform::ui::Widget& parent)
    : m_tree(std::make_unique<TreeView>(parent))
{
    // The handler captures this, which is sound because the tree holding it is owned by this
    // object and copying is deleted. Any button other than the left takes the right-button path.
    m_tree->setClickHandler([this](TreeView::MouseButton button, int x, int y) {
        if (button == TreeView::MouseButton::Left)
            OnLButtonDown(x, y);
        else
            OnRButtonDown(x, y);
    });
}

TransformNodeViewCtrl::~TransformNodeViewCtrl() = default;

int TransformNodeViewCtrl::kindIcon(ObjectNode& node)
{
    // The first match wins: a kind may derive from another.
    if (isNodeKind<QXData::CharacterData>(node))
        return kCharacterIcon;
    if (isNodeKind<QXData::RelationshipData>(node))
        return kJointIcon;
    if (isNodeKind<QXData::MetaBodyData>(node))
        return kMassObjectIcon;
    if (isNodeKind<QXData::CollisionModelData>(node))
        return kCollisionObjectIcon;
    if (isNodeKind<QXData::FluidObjectData>(node))
        return kFluidObjectIcon;
    if (isNodeKind<QXData::GraphicData>(node))
        return kGraphicalObjectIcon;
    if (isNodeKind<QXData::Constraint>(node))
        return kJointLimitIcon;
    if (isNodeKind<QXData::CameraData>(node))
        return kCameraIcon;
    return kOtherIcon;
}

bool TransformNodeViewCtrl::isShownKind(ObjectNode& node)
{
    return !isNodeKind<QXData::Marker>(node);
}

std::string TransformNodeViewCtrl::shownName(ObjectNode& node)
{
    const std::string& display = node.getDisplayName();
    return display.empty() ? node.getName() : display;
}

// Recurses up to the node without a parent, which contributes "World". A node "Arm" under "Body"
// under the scene gives "World.Body.Arm".
std::string TransformNodeViewCtrl::nodePath(ObjectNode& node)
{
    // The scene itself is the root item "World", whatever its own name.
    ObjectNode* parent = node.getParent();
    if (!parent)
        return kRootText;
    return nodePath(*parent) + kPathSeparator + shownName(node);
}

// Starts with the item's own text and puts each ancestor's in front, so the result has the form
// findItemByPath expects.
std::string TransformNodeViewCtrl::itemPath(Item* item) const
{
    std::string path = m_tree->itemText(item);
    for (Item* above = m_tree->parentItem(item); above; above = m_tree->parentItem(above))
        path = m_tree->itemText(above) + kPathSeparator + path;
    return path;
}

// The items are given their data as ObjectNode pointers, so the cast must go back to that same
// type, not to a derived one.
ObjectNode* TransformNodeViewCtrl::nodeOf(Item* item) const
{
    return static_cast<ObjectNode*>(m_tree->itemData(item));
}

TransformNodeViewCtrl::Item* TransformNodeViewCtrl::insertSceneNode(ObjectNode& node, Item* parent, Place place)
{
    if (!isShownKind(node))
        return nullptr;
    // Looked up under the item it goes in: a joint's limit frames hang in
    // no node's children.
    Item* item = parent ? findItemByPath(itemPath(parent) + kPathSeparator + shownName(node))
                        : findItemByPath(nodePath(node));
    // An item found by path keeps its position and its present icons; only a new one starts with
    // the visible images.
    if (!item) {
        const int kind = kindIcon(node);
        item = m_tree->insertItem(parent, place, shownName(node), visibleImageOf(kind), kind + kVisibleSelectedSet,
                                  &node);
    }
    // Needed for an item that was found, not created: it may still point to an earlier node with
    // the same path.
    m_tree->setItemData(item, &node);
    insertChildren(node, item);
    return item;
}

void TransformNodeViewCtrl::insertChildren(ObjectNode& node, Item* item)
{
    // One pass over all children per group, so groups follow one another while children within a
    // group keep the scene's order. A child fitting two groups is met twice, but the second
    // insertSceneNode call finds the item already there.
    for (const auto& inGroup : nodeViewChildGroups()) {
        for (ObjectNode* child : node.getChildren()) {
            if (!child || !isShownKind(*child) || !inGroup(*child))
                continue;
            // This call also lists the joint's own descendants, so the frames inserted at the
            // front below end up above them.
            Item* childItem = insertSceneNode(*child, item, Place::Last);
            auto* joint = dynamic_cast<QXData::RelationshipData*>(child);
            if (!joint || !childItem || joint->getIsVirtualMuscle())
                continue;
            // The secondary frame first, so that the primary ends on top.
            for (QXData::Constraint* frame : {joint->getSecondaryFrame(), joint->getPrimaryFrame()}) {
                if (frame && isShownKind(*frame))
                    insertSceneNode(*frame, childItem, Place::First);
            }
        }
    }
}

// Unlike insertSceneNode, this lists every non-null child whatever its kind, in scene order and
// under its plain name, and does not look for existing items.
void TransformNodeViewCtrl::showNodeTree(ObjectNode& node)
{
    m_tree->deleteItem(nullptr);
    // Held in a std::function captured by reference so that the lambda can call itself for each
    // child.
    std::function<void(ObjectNode&, Item*)> insertAll = [&](ObjectNode& shown, Item* under) {
        const int kind = kindIcon(shown);
        Item* item =
            m_tree->insertItem(under, Place::Last, shown.getName(), visibleImageOf(kind), kind + kVisibleSelectedSet, &shown);
        for (ObjectNode* child : shown.getChildren())
            if (child)
                insertAll(*child, item);
    };
    insertAll(node, nullptr);
}

std::string TransformNodeViewCtrl::getSelectedText() const
{
    return m_tree->itemText(m_tree->selectedItem());
}

// Gives null as soon as one name has no match; among siblings with equal text the first wins.
// "World.Body.Arm" looks for "World" at the top level, "Body" among its children, then "Arm" among
// Body's.
TransformNodeViewCtrl::Item* TransformNodeViewCtrl::findItemByPath(const std::string& path) const
{
    Item* root = m_tree->rootItem();
    if (!root)
        return nullptr;
    // Compares the whole path before splitting, so a root whose text contains the separator can
    // still be found.
    if (m_tree->itemText(root) == path)
        return root;
    // The first name is the top-level item's, each further one a child's.
    Item* candidates = root;
    Item* found = nullptr;
    std::size_t start = 0;
    // Start may equal the size: after the final separator of "World." the remaining name is empty,
    // which matches a child shown with empty text.
    while (start <= path.size()) {
        const std::size_t end = path.find(kPathSeparator, start);
        const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        found = nullptr;
        for (Item* item = candidates; item; item = m_tree->nextSibling(item)) {
            if (m_tree->itemText(item) == name) {
                found = item;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (end == std::string::npos)
            return found;
        candidates = m_tree->firstChild(found);
        start = end + 1;
    }
    return found;
}

// Siblings are walked by the loop and levels by recursion, starting at the first top-level item,
// so collapsed branches are covered as well.
void TransformNodeViewCtrl::clearHighlights()
{
    std::function<void(Item*)> clear = [&](Item* item) {
        for (; item; item = m_tree->nextSibling(item)) {
            m_tree->setItemState(item, {});
            clear(m_tree->firstChild(item));
        }
    };
    clear(m_tree->rootItem());
}

// Both images are replaced together, so the icon stays right whether or not the item is selected.
// A mass object, kind 5, uses images 5 and 17 when visible, 29 and 41 when hidden.
void TransformNodeViewCtrl::updateItemVisibility(Item* item, bool visible)
{
    ObjectNode* node = nodeOf(item);
    if (!item || !node)
        return;
    // The tree has no check boxes, so only the images follow.
    const int kind = kindIcon(*node);
    if (visible)
        m_tree->setItemImages(item, kind + kVisibleSet, kind + kVisibleSelectedSet);
    else
        m_tree->setItemImages(item, kind + kHiddenSet, kind + kHiddenSelectedSet);
}

void TransformNodeViewCtrl::OnLButtonDown(int x, int y)
{
    // Comes before the hit test, so a press on empty space also gives the tree the focus.
    m_tree->setFocus();
    const TreeView::Hit hit = m_tree->hitTest(x, y);
    if (!hit.item)
        return;
    switch (hit.part) {
    case TreeView::HitPart::Icon:
        if (m_parent) {
            // The parent returns the node's visibility after the toggle, and the icon follows that
            // answer. An item without a node is left alone.
            if (ObjectNode* node = nodeOf(hit.item))
                updateItemVisibility(hit.item, m_parent->toggleNodeVisibility(*node));
        }
        break;
    case TreeView::HitPart::Label:
        m_tree->selectItem(hit.item);
        m_tree->selectItem(hit.item);
        m_tree->ensureVisible(hit.item);
        break;
    case TreeView::HitPart::Button:
        m_tree->expand(hit.item, !m_tree->isExpanded(hit.item));
        break;
    default:
        break;
    }
}

// Without a parent there is nobody to show a menu, so the press is ignored entirely and does not
// even move the focus.
void TransformNodeViewCtrl::OnRButtonDown(int x, int y)
{
    if (!m_parent)
        return;
    const TreeView::Hit hit = m_tree->hitTest(x, y);
    if (!hit.item)
        return;
    // Runs the left-button action first, so a press on a label has selected the item by the time
    // the menu opens.
    OnLButtonDown(x, y);
    // The root item "World" holds no node and has no menu.
    if (ObjectNode* node = nodeOf(hit.item)) {
        // A named local is needed because showNodeMenu takes the point by non-const reference; it
        // holds the control's own pixels.
        TransformNodeViewCtrlParent::ClickPoint point{x, y};
        m_parent->showNodeMenu(*node, point);
    }
}
