#pragma once

#include <functional>
#include <memory>
#include <vector>

class AdvRenderOptions;
class BottomPanel;
class ButtonPanel;
class ConsoleWnd;
class MainFrameInterface;
class NodeView;
class OrvSEngine;
class PropertySelectionRelay;
class PropertyValueRefresh;
class RigEditor;
class RigEditorAddRenameDialog;
class RigEditorFrame;
class SceneNotesEditor;
class SceneNotesEngine;
class SceneNotesFrame;
class UndoHistoryDialog;
namespace MultiTrackView {
class Frame;
class TriggeredEventView;
} // namespace MultiTrackView
namespace Properties {
class JOZPropertiesControlDriver;
class PropertyViewFrame;
} // namespace Properties
namespace platform::ui {
class CommandRouter;
class DockLayout;
class DockPane;
class Form;
} // namespace platform::ui

// The main window's panes (the bottom bar, the toolbar, the Output, the
// property editor, the node view, the timeline, the rig editor and the scene
// notes), the layout they are docked in, and the frame's two modeless
// windows (undo history, display options). The objects are made with the
// frame; their windows are made and docked by create(), as MainPaneTable
// says. GUI thread only.
class MainPanes {
public:
    // The frame the panes ask for the document's kind, imports and the
    // update tick; it outlives the panes.
    explicit MainPanes(MainFrameInterface& frame);
    // Undoes them in the order of the main window's destruction: the layout
    // first, the bottom bar last. The frame's update tick no longer calls
    // them by then.
    ~MainPanes();
    MainPanes(const MainPanes&) = delete;
    MainPanes& operator=(const MainPanes&) = delete;

    // Makes the panes' windows in the main window, docks them and makes the
    // modeless windows; the bars' buttons run `sendCommand`. False when the
    // bottom bar cannot be made (nothing else is made then).
    bool create(platform::ui::Form& window, std::function<void(int commandId)> sendCommand);

    // Each pane; the layout, the timeline and the modeless windows are null
    // before create().
    const std::vector<platform::ui::DockPane*>& getDockingBars() const { return m_dockingBars; }
    platform::ui::DockLayout* getDockLayout() const { return m_layout.get(); }
    BottomPanel* getBottomPanel() const { return m_bottomPanel.get(); }
    ButtonPanel* getButtonPanel() const { return m_buttonPanel.get(); }
    ConsoleWnd* getConsole() const { return m_console.get(); }
    NodeView* getNodeView() const { return m_nodeView.get(); }
    Properties::PropertyViewFrame* getPropertyViewFrame() const { return m_propertyViewFrame.get(); }
    Properties::JOZPropertiesControlDriver* getPropertiesDriver() const { return m_propertiesDriver.get(); }
    MultiTrackView::TriggeredEventView* getTriggeredEventView() const { return m_triggeredEventView.get(); }
    MultiTrackView::Frame* getTimelineFrame() const { return m_timelineFrame.get(); }
    UndoHistoryDialog* getUndoHistoryDialog() const { return m_undoHistoryDialog.get(); }
    AdvRenderOptions* getDisplayOptions() const { return m_displayOptions.get(); }
    RigEditorFrame* getRigEditorFrame() const { return m_rigEditorFrame.get(); }
    RigEditor* getRigEditor() const { return m_rigEditor.get(); }
    SceneNotesFrame* getSceneNotesFrame() const { return m_sceneNotesFrame.get(); }
    SceneNotesEditor* getSceneNotesEditor() const { return m_sceneNotesEditor.get(); }

    // The docked pane of that control id (MainPaneTable); null for another
    // id or a pane not made yet.
    platform::ui::DockPane* paneWithId(int paneId) const;
    // Shows a hidden pane and hides a shown one; the node view is refreshed
    // and handed the engine's selection when it is shown.
    void togglePane(int paneId, OrvSEngine* engine);
    void showPropertyEditor();
    // Every docked pane locked or unlocked, laid out again when asked.
    void setLocked(bool locked, bool recalculate);
    // The bars' controls enabled and checked from the command route; the
    // toolbar is upright while docked at the left or right edge.
    void updateBarControls(platform::ui::CommandRouter& router);
    // The rig editor, the scene notes, the timeline and the bottom bar as
    // the document's kind wants them; `previous` is the kind before.
    void showForDocumentKind(int kind, int previous);
    // The scene notes are cleared and hidden while a character pair is
    // edited, otherwise loaded and shown as the notes ask.
    void updateSceneNotes(bool editingPair);
    void applyPropertyEditorColours();

private:
    // Docks the pane as the pane table's entry of its control id says;
    // std::logic_error when the table has none. `focusContent` runs on a
    // press in the pane (empty: the pane takes the focus).
    void createDockingBar(platform::ui::DockPane& bar, std::function<void()> focusContent = {});
    void connectPropertyEditor();

    MainFrameInterface& m_frame;
    std::unique_ptr<BottomPanel> m_bottomPanel;
    std::unique_ptr<ButtonPanel> m_buttonPanel;
    std::vector<platform::ui::DockPane*> m_dockingBars;
    std::unique_ptr<ConsoleWnd> m_console;
    std::unique_ptr<MultiTrackView::TriggeredEventView> m_triggeredEventView;
    std::unique_ptr<MultiTrackView::Frame> m_timelineFrame;
    std::unique_ptr<UndoHistoryDialog> m_undoHistoryDialog;
    std::unique_ptr<NodeView> m_nodeView;
    std::unique_ptr<Properties::PropertyViewFrame> m_propertyViewFrame;
    std::unique_ptr<PropertySelectionRelay> m_propertySelectionRelay;
    std::unique_ptr<PropertyValueRefresh> m_propertyValueRefresh;
    std::unique_ptr<Properties::JOZPropertiesControlDriver> m_propertiesDriver;
    std::unique_ptr<AdvRenderOptions> m_displayOptions;
    std::unique_ptr<RigEditorFrame> m_rigEditorFrame;
    // Asks the rig editor's Add, Copy and Rename for a group name.
    std::unique_ptr<RigEditorAddRenameDialog> m_rigGroupNameDialog;
    std::unique_ptr<RigEditor> m_rigEditor;
    std::unique_ptr<SceneNotesFrame> m_sceneNotesFrame;
    // The scene notes the editor reads and writes: the current engine's.
    std::unique_ptr<SceneNotesEngine> m_sceneNotesEngine;
    std::unique_ptr<SceneNotesEditor> m_sceneNotesEditor;
    // Holds the panes above without owning them, so it goes before them.
    std::unique_ptr<platform::ui::DockLayout> m_layout;
};
