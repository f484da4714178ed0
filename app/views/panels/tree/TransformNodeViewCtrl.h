#pragma once

#include "app/views/panels/tree/TransformNodeViewCtrlParent.h"
#include "platform/ui/lists/TreeView.h"

#include <memory>
#include <string>

class ObjectNode;

// The scene tree control: a tree whose items show scene nodes (each item
// but the root "World" holds its node), with an icon per node kind that
// shows whether the node is visible. Clicks are its own: the icon toggles
// the node's visibility, the label selects, the button expands.
class TransformNodeViewCtrl {
public:
    using Item = platform::ui::TreeItem;
    using Place = platform::ui::TreeView::Place;

    // Icons per set, and where each set starts in the image list.
    static constexpr int kIconsPerSet = 12;
    static constexpr int kIconSetCount = 4;
    static constexpr int kVisibleSet = 0;
    static constexpr int kVisibleSelectedSet = 12;
    static constexpr int kHiddenSet = 24;
    static constexpr int kHiddenSelectedSet = 36;
    // A kind's place within a set.
    static constexpr int kOtherIcon = 0;
    static constexpr int kCharacterIcon = 1;
    static constexpr int kJointIcon = 2;
    static constexpr int kJointLimitIcon = 3;
    static constexpr int kMassObjectIcon = 5;
    static constexpr int kCollisionObjectIcon = 6;
    static constexpr int kFluidObjectIcon = 7;
    static constexpr int kGraphicalObjectIcon = 8;
    static constexpr int kCameraIcon = 11;
    static constexpr const char* kRootText = "World";
    static constexpr char kPathSeparator = '.';

    explicit TransformNodeViewCtrl(platform::ui::Widget& parent);
    ~TransformNodeViewCtrl();
    TransformNodeViewCtrl(const TransformNodeViewCtrl&) = delete;
    TransformNodeViewCtrl& operator=(const TransformNodeViewCtrl&) = delete;

    platform::ui::TreeView& tree() { return *m_tree; }
    const platform::ui::TreeView& tree() const { return *m_tree; }
    // Not owned; null when the owner handles no node actions.
    void setParent(TransformNodeViewCtrlParent* parent) { m_parent = parent; }

    // The kind's place within an icon set.
    static int kindIcon(ObjectNode& node);
    // Whether the tree lists nodes of the node's kind at all (markers not).
    static bool isShownKind(ObjectNode& node);
    // The path the tree finds the node's item by: "World", then the names
    // shown for the node's ancestors below the scene and the node.
    static std::string nodePath(ObjectNode& node);
    // The name the tree shows: the display name, else the name.
    static std::string shownName(ObjectNode& node);
    ObjectNode* nodeOf(Item* item) const;
    // The texts of the item and the items above it, joined by ".".
    std::string itemPath(Item* item) const;

    // Inserts the node (unless its item exists already) and its shown
    // descendants under `parent`; returns the node's item, or null for a
    // node the tree does not list.
    Item* insertSceneNode(ObjectNode& node, Item* parent, Place place);
    // Every item deleted, then the node and all its descendants as they
    // are, shown visible.
    void showNodeTree(ObjectNode& node);
    std::string getSelectedText() const;
    Item* findItemByPath(const std::string& path) const;
    // Every item loses its selected and bold highlight.
    void clearHighlights();
    void updateItemVisibility(Item* item, bool visible);

    // The control's own presses, in its own pixels.
    void OnLButtonDown(int x, int y);
    void OnRButtonDown(int x, int y);

private:
    void insertChildren(ObjectNode& node, Item* item);

    std::unique_ptr<platform::ui::TreeView> m_tree;
    TransformNodeViewCtrlParent* m_parent = nullptr;
};
