/*
 * Shows the scene's nodes as a tree in a dock pane and keeps the tree's highlights and the scene's
 * selection in step in both directions. Character notices lead to rebuildTree or refreshLabels,
 * propertySelectionChanged brings a selection made elsewhere into the tree, and OnSelChanged
 * carries a click in the tree to the scene. Two guards keep these paths from answering each other:
 * one clears m_treeSyncEnabled, the other takes the pane off the selection listeners. Items hold
 * plain node pointers, so liveNodeOf checks them against the scene before they are read through.
 * The tree exists only after create; until then the handlers return early.
 */
#include "app/views/panels/tree/NodeView.h"

#include "app/controls/DarkScheme.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/panels/tree/NodeViewIcons.h"
#include "app/views/panels/tree/NodeViewLinks.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/RelationshipData.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Widget.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "tools/cameras/CameraData.h"

#include <algorithm>
#include <functional>
#include <vector>

using platform::ui::TreeItem;
using platform::ui::TreeView;

namespace {

// Clears the flag for the duration of a change the pane makes itself, and
// puts back what it was (pauses nest).
class NodeViewSyncPause {
public:
    // The old value is saved before the flag is cleared. An inner pause therefore saves false and
    // restores false, and only the outermost one brings true back.
    explicit NodeViewSyncPause(bool& flag) : m_flag(flag), m_before(flag) { m_flag = false; }
    ~NodeViewSyncPause() { m_flag = m_before; }
    NodeViewSyncPause(const NodeViewSyncPause&) = delete;
    NodeViewSyncPause& operator=(const NodeViewSyncPause&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

// Withdraws the pane's selection listener for the duration of a selection
// it makes, so that it does not mirror its own change.
class NodeViewListenerPause {
public:
    NodeViewListenerPause(NodeViewLinks& links, PropertySelectionListener* listener) : m_links(links), m_listener(listener)
    {
        m_links.removePropertySelectionListener(m_listener);
    }
    // The listener is added back whatever its state was before, so these pauses do not nest: an
    // inner one would end the outer one early.
    ~NodeViewListenerPause() { m_links.addPropertySelectionListener(m_listener); }
    NodeViewListenerPause(const NodeViewListenerPause&) = delete;
    NodeViewListenerPause& operator=(const NodeViewListenerPause&) = delete;

private:
    NodeViewLinks& m_links;
    PropertySelectionListener* m_listener;
};

template <class Kind>
bool isKindOfNodeView(ObjectNode& node)
{
    // The cast also succeeds for classes derived from Kind, so a derived node follows the command
    // of its base kind.
    return dynamic_cast<Kind*>(&node) != nullptr;
}

void walkNodeViewSubtree(ObjectNode& node, const std::function<void(ObjectNode&)>& visit)
{
    visit(node);
    for (ObjectNode* child : node.getChildren())
        if (child)
            walkNodeViewSubtree(*child, visit);
}

// One kind's show or hide in a subtree (the node included).
void applyNodeViewKindCommand(ObjectNode& top, int showCommand, bool visible)
{
    // The command is the show id for hiding as well; visible alone gives the direction. An id that
    // matches no case leaves the nodes as they are.
    walkNodeViewSubtree(top, [&](ObjectNode& node) {
        switch (showCommand) {
        case NodeView::kShowMassObjects:
            if (isKindOfNodeView<QXData::MetaBodyData>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowJoints:
            if (isKindOfNodeView<QXData::RelationshipData>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowJointLimits:
            // The limit frames are not among a joint's children, so the walk does not reach them
            // and they are set through their joint. Either frame may be null. The joint's own
            // visibility is left alone; only its detail flag follows.
            if (auto* joint = dynamic_cast<QXData::RelationshipData*>(&node)) {
                for (QXData::Constraint* frame : {joint->getPrimaryFrame(), joint->getSecondaryFrame()})
                    if (frame)
                        frame->setVisibility(visible);
                joint->setDrawModeFlag(RenderGlobals::DetailShown, visible);
            }
            break;
        case NodeView::kShowCollisionObjects:
            if (isKindOfNodeView<QXData::CollisionModelData>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowFluidObjects:
            if (isKindOfNodeView<QXData::FluidObjectData>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowGraphicalObjects:
            if (isKindOfNodeView<QXData::GraphicData>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowMarkers:
            if (isKindOfNodeView<QXData::Marker>(node))
                node.setVisibility(visible);
            break;
        case NodeView::kShowCharacters:
            if (isKindOfNodeView<QXData::CharacterData>(node))
                node.setVisibility(visible);
            break;
        // Bones are drawn from the same joint nodes that kShowJoints handles, but by a draw flag.
        // The two commands can thus be given independently on one node.
        case NodeView::kShowBones:
            if (isKindOfNodeView<QXData::RelationshipData>(node))
                node.setDrawModeFlag(RenderGlobals::BoneShown, visible);
            break;
        default:
            break;
        }
    });
}

} // namespace

NodeView::NodeView() : NodeView(std::make_unique<NodeViewLinks>()) {}

NodeView::NodeView(std::unique_ptr<NodeViewLinks> links)
    : m_links(links ? std::move(links) : std::make_unique<NodeViewLinks>())
{
    // Each list takes an entry once.
    if (World::CharacterDispatcher* characters = m_links->characterDispatcher()) {
        characters->removeListener(this);
        characters->addListener(this);
    }
    m_links->addRefreshGraphicsClient(this);
    m_links->removePropertySelectionListener(this);
    m_links->addPropertySelectionListener(this);
}

NodeView::~NodeView()
{
    // The lists of the scene and engine live now; withdrawing from a list
    // the pane is not in changes nothing.
    m_links->removePropertySelectionListener(this);
    if (World::CharacterDispatcher* characters = m_links->characterDispatcher())
        characters->removeListener(this);
    m_links->removeRefreshGraphicsClient(this);
    // The tree goes after the withdrawals above, when none of those lists can call into the pane
    // any more.
    m_tree.reset();
}

bool NodeView::create(platform::ui::Widget& parent, int controlId)
{
    // The pane is made once; a second call changes nothing and reports false.
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    // The tree sits inside the client area with a margin of its own.
    m_client = std::make_unique<platform::ui::Panel>(*m_pane);
    m_tree = std::make_unique<TransformNodeViewCtrl>(*m_client);
    m_tree->tree().setTag(kTreeControlId);
    // The root item is inserted before the selection handler is connected below, so filling the
    // new tree cannot start a deselection in the scene.
    m_tree->tree().insertItem(nullptr, TreeView::Place::Last, TransformNodeViewCtrl::kRootText, 0,
                              TransformNodeViewCtrl::kVisibleSelectedSet, nullptr);
    m_tree->setParent(this);
    applyColours();
    m_tree->tree().setImageList(NodeViewIcons::make(), NodeViewIcons::kMask);
    m_tree->tree().onSelectionChange([this] { OnSelChanged(); });
    m_pane->setChild(*m_client);
    m_pane->onClientResize([this](int width, int height) { OnSize(width, height); });
    // The resize handler has only just been connected, so the first layout is done by hand with
    // the present size.
    OnSize(m_pane->clientWidth(), m_pane->clientHeight());
    m_pane->onContentFocus([this] { focusContent(); });
    return true;
}

void NodeView::OnSize(int width, int height)
{
    // A client area narrower or lower than its two margins would give a negative size. With a
    // margin of 4, a width of 6 gives 6 - 8 = -2, which is raised to 0.
    if (m_tree)
        m_tree->tree().setBounds(kTreeMargin, kTreeMargin, std::max(0, width - 2 * kTreeMargin),
                                 std::max(0, height - 2 * kTreeMargin));
}

void NodeView::refreshTree()
{
    rebuildTree();
}

void NodeView::focusContent()
{
    if (m_tree)
        m_tree->tree().setFocus();
}

void NodeView::applyColours()
{
    if (!m_tree)
        return;
    int red = 0;
    int green = 0;
    int blue = 0;
    // A material that cannot be read leaves the control's present colour in place. The components
    // are narrowed to bytes below, so they are expected to lie within 0 to 255.
    if (m_links->materialColour(kTextMaterial, red, green, blue)) {
        const platform::ui::Color text{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                       static_cast<std::uint8_t>(blue)};
        m_tree->tree().setTextColor(text);
        m_tree->tree().setLineColor(text);
    }
    if (m_links->materialColour(kBackgroundMaterial, red, green, blue))
        m_tree->tree().setBackgroundColor(platform::ui::Color{static_cast<std::uint8_t>(red),
                                                              static_cast<std::uint8_t>(green),
                                                              static_cast<std::uint8_t>(blue)});
}

void NodeView::containerChanged(int code)
{
    // A rebuild can add and remove items, while a relabel only rewrites the texts and keeps the
    // highlights. Other codes are ignored.
    if (code == kCharactersRebuild)
        rebuildTree();
    else if (code == kCharactersRelabel)
        refreshLabels();
}

// Works in three steps: items with no matching node are pruned, cameras and characters are
// inserted under the root, and the highlight goes back to the root. Items that still match are
// kept rather than made anew. The counter rises even when there is no tree or scene to work on.
void NodeView::rebuildTree()
{
    ++m_refreshCount;
    ObjectNode* world = m_links->scene();
    if (!m_tree || !world)
        return;
    TreeView& tree = m_tree->tree();
    // Deleting the item under the caret moves the caret: that is no
    // selection of the person's.
    NodeViewSyncPause rebuilding(m_treeSyncEnabled);
    // Prune: items whose text no node below their parent's node shows.
    std::function<void(TreeItem*, ObjectNode&)> prune = [&](TreeItem* parentItem, ObjectNode& parentNode) {
        TreeItem* item = tree.firstChild(parentItem);
        while (item) {
            // The next sibling is fetched first, because the item may be deleted before the loop
            // moves on.
            TreeItem* next = tree.nextSibling(item);
            // Items are matched by their shown text, not by their node pointer, and the first
            // child with that text wins. An item can therefore survive a change of node under the
            // same name, which is one reason to go through liveNodeOf later.
            const std::string text = tree.itemText(item);
            ObjectNode* match = nullptr;
            for (ObjectNode* child : parentNode.getChildren())
                if (child && TransformNodeViewCtrl::shownName(*child) == text) {
                    match = child;
                    break;
                }
            // A joint's limit frames are none of its children.
            if (!match) {
                if (auto* joint = dynamic_cast<QXData::RelationshipData*>(&parentNode)) {
                    for (QXData::Constraint* frame : {joint->getPrimaryFrame(), joint->getSecondaryFrame()})
                        if (frame && TransformNodeViewCtrl::shownName(*frame) == text)
                            match = frame;
                }
            }
            // Only items that stay are searched further, each against the node that matched it.
            if (match)
                prune(item, *match);
            else
                tree.deleteItem(item);
            item = next;
        }
    };
    TreeItem* root = m_tree->findItemByPath(TransformNodeViewCtrl::kRootText);
    if (root)
        prune(root, *world);
    else
        root = tree.insertItem(nullptr, TreeView::Place::Last, TransformNodeViewCtrl::kRootText, 0,
                               TransformNodeViewCtrl::kVisibleSelectedSet, nullptr);
    // While a character pair is edited, neither the cameras nor the environment character are
    // inserted.
    const bool pairEdited = m_links->isEditingCharacterPair();
    const std::vector<ObjectNode*>& children = world->getChildren();
    if (!pairEdited) {
        // Inserting at the front reverses the order, so the cameras are walked backwards to come
        // out in scene order. The characters below are walked forwards and end up reversed above
        // them: cameras A, B and characters C, D put into an empty root give D, C, A, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it && isKindOfNodeView<QXData::CameraData>(**it))
                m_tree->insertSceneNode(**it, root, TreeView::Place::First);
    }
    for (ObjectNode* child : children) {
        auto* character = dynamic_cast<QXData::CharacterData*>(child);
        if (!character || (pairEdited && character->isEnvironment()))
            continue;
        m_tree->insertSceneNode(*character, root, TreeView::Place::First);
    }
    // The insertions may have moved the selection, so each rebuild ends in the same state, with
    // the root selected and in view.
    highlightRootOnly();
}

// Returns null for the root item, for an item whose node or one of its ancestors has left the
// scene, and when there is no scene. The tree must exist. The cost grows with the item's depth and
// the number of siblings on the way.
ObjectNode* NodeView::liveNodeOf(TreeItem* item) const
{
    // Items keep plain pointers to their nodes; a node deleted since the
    // last rebuild must not be read. Each pointer is checked against its
    // parent node's children (a joint's frames too), from the scene down,
    // without reading it first.
    TreeView& tree = m_tree->tree();
    std::vector<TreeItem*> chain;
    // Collected from the item upwards without the root, then walked in reverse so that each parent
    // is proved live before its children are read.
    for (TreeItem* at = item; at && at != tree.rootItem(); at = tree.parentItem(at))
        chain.push_back(at);
    ObjectNode* parent = m_links->scene();
    if (chain.empty() || !parent)
        return nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Kept as an untyped pointer and only compared; the node is reached through the scene's
        // own pointer once they agree.
        void* data = tree.itemData(*it);
        ObjectNode* found = nullptr;
        for (ObjectNode* child : parent->getChildren())
            if (child == data)
                found = child;
        if (!found) {
            if (auto* joint = dynamic_cast<QXData::RelationshipData*>(parent))
                for (QXData::Constraint* frame : {joint->getPrimaryFrame(), joint->getSecondaryFrame()})
                    if (frame && frame == data)
                        found = frame;
        }
        if (!found)
            return nullptr;
        parent = found;
    }
    return parent;
}

// Needs an existing tree, which its callers check. It does not take the highlight off other items,
// so propertySelectionChanged and OnSelChanged call clearHighlights before it.
void NodeView::highlightRootOnly()
{
    TreeView& tree = m_tree->tree();
    TreeItem* root = tree.rootItem();
    // Selecting the root by code could otherwise run OnSelChanged, which would clear the scene's
    // selection.
    NodeViewSyncPause pause(m_treeSyncEnabled);
    tree.expand(root, true);
    tree.selectItem(root);
    tree.setItemState(root, {true, true});
    tree.ensureVisible(root);
}

void NodeView::refreshLabels()
{
    if (!m_tree)
        return;
    TreeView& tree = m_tree->tree();
    std::function<void(TreeItem*)> relabel = [&](TreeItem* item) {
        // The loop takes the siblings and the recursion takes the children; a null first child
        // ends it at once. The root has no live node and keeps its text, as does an item whose
        // node is gone.
        for (; item; item = tree.nextSibling(item)) {
            if (ObjectNode* node = liveNodeOf(item))
                tree.setItemText(item, TransformNodeViewCtrl::shownName(*node));
            relabel(tree.firstChild(item));
        }
    };
    relabel(tree.rootItem());
}

void NodeView::propertySelectionChanged(const UnsortedSet<PropertySource*>* selection)
{
    // A hidden pane does not follow the selection, and nothing is remembered for when it is shown
    // again.
    if (!m_tree || !m_pane || !m_pane->visible())
        return;
    TreeView& tree = m_tree->tree();
    NodeViewSyncPause pause(m_treeSyncEnabled);
    m_tree->clearHighlights();
    ObjectNode* last = nullptr;
    TreeItem* lastItem = nullptr;
    // A null set is treated like an empty one.
    if (selection) {
        for (PropertySource* object : *selection) {
            auto* node = dynamic_cast<ObjectNode*>(object);
            if (!node)
                continue;
            // Nodes with no item in the tree are passed over, so the selection may hold more than
            // the tree shows.
            TreeItem* item = m_tree->findItemByPath(TransformNodeViewCtrl::nodePath(*node));
            if (!item)
                continue;
            // The root's highlight stands for an empty selection, so it is taken off once a
            // selected item is found.
            tree.setItemState(tree.rootItem(), {});
            tree.setItemState(item, {true, true});
            // Several items can be highlighted, but only one can be scrolled to: the last one
            // found in the set's order.
            last = node;
            lastItem = item;
        }
    }
    // Covers an empty selection as well as one in which nothing has an item here.
    if (!last) {
        highlightRootOnly();
        return;
    }
    if (!isKindOfNodeView<QXData::CharacterData>(*last))
        tree.expand(lastItem, true);
    tree.ensureVisible(lastItem);
}

void NodeView::OnSelChanged()
{
    // While the flag is down the change comes from the pane's own code, and passing it on would
    // alter the scene's selection.
    if (!m_treeSyncEnabled || !m_tree)
        return;
    TreeView& tree = m_tree->tree();
    TreeItem* item = tree.selectedItem();
    if (!item)
        return;
    // Lasts to the end of the method, so the early returns below also put the listener back.
    NodeViewListenerPause listenerPause(*m_links, this);
    ObjectNode* node = liveNodeOf(item);
    // The root and items without a node stand for no object, so choosing one empties the scene's
    // selection.
    if (item == tree.rootItem() || !m_tree->nodeOf(item)) {
        m_links->deselectAll();
        m_tree->clearHighlights();
        highlightRootOnly();
        return;
    }
    if (!node)
        return; // gone since the last rebuild, which prunes its item
    // The row's own node: a path through the scripts' names would miss the
    // rows listed by their display names (the environment's objects) and
    // the limit frames no parent lists among its children.
    const bool toggle = m_links->isControlKeyDown();
    m_links->selectObjects(node, toggle ? EditingSelection::Change::Toggle : EditingSelection::Change::Replace);
    NodeViewSyncPause pause(m_treeSyncEnabled);
    // With Control held the other rows keep their highlight and this row's is flipped; otherwise
    // this row becomes the only one highlighted. The listener is withdrawn, so the highlights have
    // to be set here.
    if (toggle) {
        const bool highlighted = tree.itemState(item).selected;
        tree.setItemState(item, {!highlighted, !highlighted});
    } else {
        m_tree->clearHighlights();
        tree.setItemState(item, {true, true});
    }
    if (!isKindOfNodeView<QXData::CharacterData>(*node))
        tree.expand(item, true);
    tree.ensureVisible(item);
}

// Shows the menu, runs the chosen command on the node and returns its id. Without a tree the
// result is 0 and nothing is shown.
int NodeView::showNodeMenu(ObjectNode& node, ClickPoint& point)
{
    if (!m_tree)
        return 0;
    const platform::ui::Rect screen = m_tree->tree().screenRect();
    platform::ui::Menu menu;
    const std::string title = TransformNodeViewCtrl::shownName(node);
    constexpr int kTitleId = -1;
    platform::ui::MenuItem& titleItem = menu.addCommand(kTitleId, title);
    // The node's name serves as a heading only: the entry is disabled and cannot be chosen.
    titleItem.setEnabled(false);
    menu.setDefaultItem(kTitleId);
    menu.addSeparator();
    if (node.getVisibility())
        menu.addCommand(kHide, "Hide");
    else
        menu.addCommand(kShow, "Show");
    menu.addCommand(kShowAll, "Show All");
    menu.addCommand(kHideAll, "Hide All");
    menu.addSeparator();
    // One table fills both submenus. A hide entry has the show id plus kHideOffset, which
    // runNodeCommand takes off again, so a kind added here needs a hide id at that same distance.
    const std::vector<std::pair<int, const char*>> kinds = {
        {kShowMassObjects, "Mass Objects"},           {kShowCollisionObjects, "Collision Objects"},
        {kShowFluidObjects, "Fluid Objects"},         {kShowGraphicalObjects, "Graphical Objects"},
        {kShowJoints, "Joints"},                      {kShowJointLimits, "Joint Limits"},
    };
    auto showType = std::make_unique<platform::ui::Menu>();
    auto hideType = std::make_unique<platform::ui::Menu>();
    for (const auto& [command, text] : kinds) {
        showType->addCommand(command, text);
        hideType->addCommand(command + kHideOffset, text);
    }
    menu.appendSubmenu(std::move(showType), "Show Type");
    menu.appendSubmenu(std::move(hideType), "Hide Type");
    if (isKindOfNodeView<QXData::GraphicData>(node)) {
        menu.addSeparator();
        menu.addCommand(kToggleFreeze, node.isSelectable() ? "Freeze Selection" : "Unfreeze Selection");
    }
    // The click is relative to the tree and the menu wants screen coordinates: a tree at (200,
    // 100) clicked at (15, 40) opens the menu at (215, 140).
    const int command = menu.track(screen.left + point.x, screen.top + point.y);
    runNodeCommand(node, command);
    return command;
}

void NodeView::runNodeCommand(ObjectNode& node, int command)
{
    // Ids outside the menu's range do nothing. The check relies on kShow being the lowest id and
    // kToggleFreeze the highest.
    if (command < kShow || command > kToggleFreeze)
        return;
    if (command == kToggleFreeze) {
        // Freezing changes only whether the node can be selected, so neither the item marks nor
        // the viewport are refreshed.
        node.setSelectable(!node.isSelectable());
        return;
    }
    switch (command) {
    case kShow:
    case kHide:
        // Asks for the redraw itself.
        setNodeVisibility(node, command == kShow);
        updateAllItemVisibility();
        return;
    case kShowAll:
        node.setVisibility(true);
        // Goes through the subtree once for each kind. Markers and joint limits are not among
        // these kinds and have to be shown by their own commands.
        for (int kind : {kShowCharacters, kShowMassObjects, kShowJoints, kShowCollisionObjects, kShowFluidObjects,
                         kShowGraphicalObjects, kShowCharacters, kShowBones})
            applyNodeViewKindCommand(node, kind, true);
        break;
    case kHideAll:
        node.setVisibilityRecursive(false);
        break;
    default:
        // The hide ids start at kHideMassObjects and must lie above the show ids. The hide entry
        // for joints arrives as kShowJoints + kHideOffset and is applied as kShowJoints with
        // false.
        if (command < kHideMassObjects)
            applyNodeViewKindCommand(node, command, true);
        else
            applyNodeViewKindCommand(node, command - kHideOffset, false);
        break;
    }
    // A kind command can change many nodes below the chosen one, so the marks of the whole tree
    // are brought up to date.
    updateAllItemVisibility();
    redrawViewport();
}

void NodeView::updateAllItemVisibility()
{
    if (!m_tree)
        return;
    TreeView& tree = m_tree->tree();
    std::function<void(TreeItem*)> update = [&](TreeItem* item) {
        for (; item; item = tree.nextSibling(item)) {
            // Items whose node has left the scene keep their mark. The root has no live node
            // either, but its children are still visited.
            if (ObjectNode* node = liveNodeOf(item))
                m_tree->updateItemVisibility(item, node->getVisibility());
            update(tree.firstChild(item));
        }
    };
    update(tree.rootItem());
}

bool NodeView::toggleNodeVisibility(ObjectNode& node)
{
    return setNodeVisibility(node, !node.getVisibility());
}

// Returns the visibility read back from the node after the change. The tree's marks are not
// touched here, so a caller that shows them has to update them, as runNodeCommand does.
bool NodeView::setNodeVisibility(ObjectNode& node, bool visible)
{
    node.setVisibility(visible);
    redrawViewport();
    return node.getVisibility();
}

void NodeView::redrawViewport()
{
    // Without a frame the request is dropped, and the visibility already set on the nodes still
    // stands.
    if (m_frame)
        m_frame->redrawViewport();
}
