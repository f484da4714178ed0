#pragma once

// The folder app/views/panels/tree holds the scene tree pane (`NodeView`) and
// its parts: the tree control of scene nodes with its kind icons, grouped
// child order and own clicks (`TransformNodeViewCtrl`, also the import
// dialog's), what it asks of its owner (`TransformNodeViewCtrlParent`), the
// pane's outside world (`NodeViewLinks`: the World's characters and
// refresh-graphics clients, the engine's property selection, the resolver, the
// Ctrl key, the "NV:" colours) and its 48 icons drawn here (`NodeViewIcons`).

#include "app/views/panels/tree/TransformNodeViewCtrlParent.h"
#include "base/core/commands/ContainerObserver.h"
#include "base/expr/properties/PropertySelectionListener.h"
#include "scene/model/document/RefreshGraphicsClient.h"

#include <memory>
#include <string>

class MainFrameInterface;
class NodeViewLinks;
class TransformNodeViewCtrl;
class World;
namespace QXData {
class CharacterData;
}
namespace platform::ui {
class DockPane;
class TreeItem;
class Widget;
} // namespace platform::ui

// The "Node View" pane: the live scene as a tree that follows the scene's
// characters, shows the property selection as highlighted items, turns
// clicks into selections and shows or hides objects from its menu.
class NodeView : public ContainerObserver<QXData::CharacterData>,
                 public PropertySelectionListener,
                 public RefreshGraphicsClient,
                 public TransformNodeViewCtrlParent {
public:
    static constexpr const char* kCaption = "Node View";
    static constexpr int kTreeControlId = 1068;
    static constexpr const char* kTextMaterial = "NV: Text";
    static constexpr const char* kBackgroundMaterial = "NV: Background";
    // The character container's change codes.
    static constexpr int kCharactersRelabel = 0;
    static constexpr int kCharactersRebuild = 1;
    // The tree's place inside the pane's client area.
    static constexpr int kTreeMargin = 2;

    // The node menu's commands.
    enum MenuCommand {
        kShow = 2,
        kHide = 3,
        kShowAll = 4,
        kHideAll = 5,
        kShowMassObjects = 6,
        kShowJoints = 7,
        kShowJointLimits = 8,
        kShowCollisionObjects = 9,
        kShowFluidObjects = 10,
        kShowGraphicalObjects = 11,
        kShowMarkers = 13,
        kShowCharacters = 14,
        kShowBones = 15,
        kHideMassObjects = 17,
        kHideJoints = 18,
        kHideJointLimits = 19,
        kHideCollisionObjects = 20,
        kHideFluidObjects = 21,
        kHideGraphicalObjects = 22,
        kHideMarkers = 24,
        kHideCharacters = 25,
        kHideBones = 26,
        kToggleFreeze = 27,
    };
    // The distance from a kind's show command to its hide command.
    static constexpr int kHideOffset = 11;

    // Registers with the live scene's characters and graphics rebuilds and
    // with the engine's property selection (each once); the first reaches
    // the real ones.
    NodeView();
    explicit NodeView(std::unique_ptr<NodeViewLinks> links);
    // Withdraws all three registrations, so neither the scene nor the
    // engine can reach a pane that is gone.
    ~NodeView() override;
    NodeView(const NodeView&) = delete;
    NodeView& operator=(const NodeView&) = delete;

    // Makes the pane inside `parent`; false when it exists already.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    TransformNodeViewCtrl* tree() const { return m_tree.get(); }
    // Where the viewports are asked to redraw; not owned, may be null.
    void setMainFrame(MainFrameInterface* frame) { m_frame = frame; }

    // Shows the scene tree again as it is now.
    void refreshTree();
    int getRefreshCount() const { return m_refreshCount; }
    void rebuildTree();
    void refreshLabels();
    void applyColours();
    // The tree placed inside the client area of that size.
    void OnSize(int width, int height);
    // The bar's focus operation: the tree takes the keyboard focus.
    void focusContent();
    // The tree's caret moved.
    void OnSelChanged();

    // ContainerObserver
    void containerChanged(int code) override;
    void containerRefreshed() override { rebuildTree(); }
    // PropertySelectionListener
    void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) override;
    // RefreshGraphicsClient
    void refreshGraphics() override { rebuildTree(); }
    // TransformNodeViewCtrlParent
    int showNodeMenu(ObjectNode& node, ClickPoint& point) override;
    bool toggleNodeVisibility(ObjectNode& node) override;
    bool setNodeVisibility(ObjectNode& node, bool visible) override;

    // Carries a menu command out on the node; commands outside 2 to 27 do
    // nothing.
    void runNodeCommand(ObjectNode& node, int command);

private:
    ObjectNode* liveNodeOf(platform::ui::TreeItem* item) const;
    void highlightRootOnly();
    void redrawViewport();
    void updateAllItemVisibility();

    std::unique_ptr<NodeViewLinks> m_links;
    std::unique_ptr<platform::ui::DockPane> m_pane;
    std::unique_ptr<platform::ui::Widget> m_client;
    std::unique_ptr<TransformNodeViewCtrl> m_tree;
    MainFrameInterface* m_frame = nullptr;
    bool m_treeSyncEnabled = true;
    int m_refreshCount = 0;
};
