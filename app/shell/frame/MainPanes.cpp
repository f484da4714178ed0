/*
 * Makes the main window's panes, docks them and shows or hides them as the document kind changes.
 * The constructor makes the parts that need no window; create() then gives them their windows,
 * builds the layout and docks each pane by its row in MainPaneTable. Since the layout exists only
 * from create() on, the later methods test for it before using it. The property editor is fed by
 * the engine through two listeners, connected in create(). Parts refer to each other by plain
 * pointers and references, so the destructor takes them down in a fixed order.
 */
#include "app/shell/frame/MainPanes.h"

#include "app/dialogs/UndoHistoryDialog.h"
#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/MainToolbar.h"
#include "app/shell/frame/PropertySelectionRelay.h"
#include "app/shell/frame/PropertyValueRefresh.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/ConsoleWnd.h"
#include "app/views/panels/OrvSBottomPanelEngine.h"
#include "app/views/panels/notes/OrvSSceneNotesEngine.h"
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorAddRenameDialog.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/timeline/Frame.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/commands/CommandRouter.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/docking/DockPane.h"
#include "render/materials/MaterialList.h"
#include "runtime/OrvSEngine.h"
#include "tools/selection/PropertySelectionEngine.h"

namespace {

// The engine's property selection, which shows the selection's properties
// through the property editor's driver; null without an engine.
Properties::PropertySelectionEngine* mainPanesPropertySelection(OrvSEngine* engine)
{
    // No engine, no selection object and one of another type all end in null, so callers have a
    // single pointer to test.
    return engine ? dynamic_cast<Properties::PropertySelectionEngine*>(engine->getPropertySelectionEngine()) : nullptr;
}

} // namespace

MainPanes::MainPanes(MainFrameInterface& frame) : m_frame(frame)
{
    m_bottomPanel = std::make_unique<BottomPanel>();
    m_buttonPanel = std::make_unique<ButtonPanel>();
    m_console = std::make_unique<ConsoleWnd>();
    m_nodeView = std::make_unique<NodeView>();
    // Comes before the view frame, which is built over a reference to it; the destructor takes the
    // two down the other way round.
    m_propertiesDriver = std::make_unique<Properties::JOZPropertiesControlDriver>(nullptr, nullptr);
    m_propertyViewFrame = std::make_unique<Properties::PropertyViewFrame>(*m_propertiesDriver);
    m_triggeredEventView = std::make_unique<MultiTrackView::TriggeredEventView>();
    // The view gets a plain pointer to the bottom panel, so the destructor takes the listener off
    // while both still exist.
    m_triggeredEventView->addFrameListener(m_bottomPanel.get());

    m_rigEditor = std::make_unique<RigEditor>(&m_frame);
    m_rigGroupNameDialog = std::make_unique<RigEditorAddRenameDialog>();
    // The dialog is only lent to the editor. The destructor's body resets the editor but not the
    // dialog, which therefore lives until the members themselves are destroyed.
    m_rigEditor->setGroupNameQuestion(m_rigGroupNameDialog.get());
    m_rigEditorFrame = std::make_unique<RigEditorFrame>(*m_rigEditor);
    m_sceneNotesEditor = std::make_unique<SceneNotesEditor>();
    // A function that looks the engine up is passed, not an engine pointer, so this can be made
    // while there is no engine.
    m_sceneNotesEngine = std::make_unique<OrvSSceneNotesEngine>([] { return OrvActionDoc::getEngine(); });
    m_sceneNotesEditor->setEngine(m_sceneNotesEngine.get());
    m_sceneNotesFrame = std::make_unique<SceneNotesFrame>(*m_sceneNotesEditor);
}

// The order is spelled out because several parts hold references to others: each frame goes before
// the editor, driver or view it was built over, and the bottom panel, which listens to the
// timeline's view, goes last.
MainPanes::~MainPanes()
{
    // The layout holds the panes without owning them; it goes first.
    m_layout.reset();
    m_sceneNotesFrame.reset();
    m_sceneNotesEditor.reset();
    m_rigEditorFrame.reset();
    m_rigEditor.reset();
    m_displayOptions.reset();
    // The engine may outlive the panes: its properties must not reach the
    // driver going away.
    if (OrvSEngine* engine = OrvActionDoc::getEngine()) {
        // The control is cleared only while it is still this object's driver; one set by somebody
        // else in the meantime stays. The manager can be null, hence the test before it is asked.
        if (Properties::PropertySelectionEngine* selection = mainPanesPropertySelection(engine))
            if (selection->getManager() && selection->getManager()->getControl() == m_propertiesDriver.get())
                selection->setPropertyControl(nullptr);
        // Null when create() did not get that far or found no engine. Both listeners have to come
        // off the engine before they are reset below, or it would be left with pointers to
        // destroyed objects.
        if (m_propertySelectionRelay)
            engine->removeToolSelectionListener(m_propertySelectionRelay.get());
        if (m_propertyValueRefresh)
            engine->removeEventListener(OrvSEngine::FrameBuffer, m_propertyValueRefresh.get());
    }
    m_propertySelectionRelay.reset();
    m_propertyValueRefresh.reset();
    m_propertyViewFrame.reset();
    m_propertiesDriver.reset();
    m_nodeView.reset();
    m_undoHistoryDialog.reset();
    m_timelineFrame.reset();
    // The timeline frame, built over this view, is gone by now, while the bottom panel is still
    // there to be taken off.
    if (m_triggeredEventView)
        m_triggeredEventView->removeFrameListener(m_bottomPanel.get());
    m_triggeredEventView.reset();
    if (m_console)
        m_console->OnDestroy();
    m_console.reset();
    m_dockingBars.clear();
    m_buttonPanel.reset();
    m_bottomPanel.reset();
}

// The only false comes from the bottom bar, before the layout is made, and in that case no pane is
// docked. The panes after it are created and docked in the order of the table's rows.
bool MainPanes::create(platform::ui::Form& window, std::function<void(int commandId)> sendCommand)
{
    using platform::ui::DockLayout;
    m_bottomPanel->setTransportButtons(MainToolbar::transportSet());
    if (!m_bottomPanel->create(window, MainPaneTable::kBottomPanelId))
        return false;
    // Has to exist before the first createDockingBar(), which adds to it without a test.
    m_layout = std::make_unique<DockLayout>(window);
    // A narrow window gives the bottom bar a second row.
    m_layout->setBottomBar(m_bottomPanel->window(),
                           [bar = m_bottomPanel.get()](int width) { return bar->heightForWidth(width); });
    m_bottomPanel->attach(&m_frame, std::make_unique<OrvSBottomPanelEngine>([] { return OrvActionDoc::getEngine(); }));
    // The callback keeps its own copy of sendCommand, as the parameter ends with this call. The
    // cast is there because the panel reports unsigned ids and the frame takes int.
    m_bottomPanel->setCommandTarget([sendCommand](unsigned id) { sendCommand(static_cast<int>(id)); });

    m_buttonPanel->create(window, MainPaneTable::kMainToolbarId);
    m_buttonPanel->setButtonSets(MainToolbar::buttonSet(false), MainToolbar::buttonSet(true));
    m_buttonPanel->setMainFrame(&m_frame);
    m_buttonPanel->setCommandTarget([sendCommand](unsigned id) { sendCommand(static_cast<int>(id)); });
    createDockingBar(*m_buttonPanel->pane());
    m_console->OnCreate(window);
    createDockingBar(*m_console->pane());
    m_propertyViewFrame->create(window, MainPaneTable::kPropertyEditorId);
    connectPropertyEditor();
    createDockingBar(*m_propertyViewFrame->pane());
    m_nodeView->create(window, MainPaneTable::kNodeViewId);
    m_nodeView->setMainFrame(&m_frame);
    // The node view and the timeline pass their own focus function, which goes to their inner
    // content; the other panes get the default made in createDockingBar().
    createDockingBar(*m_nodeView->pane(), [this] { m_nodeView->focusContent(); });
    // Made here and not in the constructor because it needs the window to be built.
    m_timelineFrame =
        std::make_unique<MultiTrackView::Frame>(window, *m_triggeredEventView, MainPaneTable::kTimelineEditorId);
    createDockingBar(m_timelineFrame->pane(), [this] { m_timelineFrame->focusContent(); });

    // The undo history and the display options are windows of their own: they have no row in the
    // pane table and are never docked.
    m_undoHistoryDialog = std::make_unique<UndoHistoryDialog>();
    m_undoHistoryDialog->Create();
    m_displayOptions = std::make_unique<AdvRenderOptions>();
    m_displayOptions->create();
    m_displayOptions->createButtons();

    m_rigEditorFrame->create(window, MainPaneTable::kMotionTransferEditorId);
    createDockingBar(*m_rigEditorFrame->pane());
    m_sceneNotesFrame->create(window, MainPaneTable::kSceneNotesId);
    createDockingBar(*m_sceneNotesFrame->pane());
    return true;
}

// Needs the engine to be there when create() runs. Without one it returns early and both listeners
// stay null, which the destructor allows for.
void MainPanes::connectPropertyEditor()
{
    OrvSEngine* engine = OrvActionDoc::getEngine();
    if (!engine)
        return;
    // The selection's properties are shown through the driver from now on.
    if (Properties::PropertySelectionEngine* selection = mainPanesPropertySelection(engine))
        selection->setPropertyControl(m_propertiesDriver.get());
    // A selection made on the renderer's thread is shown from here.
    m_propertySelectionRelay = std::make_unique<PropertySelectionRelay>([] {
        // The engine is looked up when the call comes and nothing is captured, so a call made
        // while there is no engine does nothing.
        if (Properties::PropertySelectionEngine* selection = mainPanesPropertySelection(OrvActionDoc::getEngine()))
            selection->showPendingSelection();
    });
    engine->addToolSelectionListener(m_propertySelectionRelay.get());
    // The values follow the frame shown (a run, a jump, a step).
    m_propertyValueRefresh = std::make_unique<PropertyValueRefresh>([] {
        if (Properties::PropertySelectionEngine* selection = mainPanesPropertySelection(OrvActionDoc::getEngine()))
            selection->refreshValues();
    });
    engine->addEventListener(OrvSEngine::FrameBuffer, m_propertyValueRefresh.get());
    // The same object is registered twice on purpose: without the engine's event no value would be
    // marked stale, and without the frame's tick a stale value would not be shown again.
    m_frame.addUpdateTimerListener(m_propertyValueRefresh.get());
}

// Docks one created pane by its table row. The layout must exist, the bar's id must have a row or
// the lookup throws, and the bar must outlive the layout, since only its address is kept.
void MainPanes::createDockingBar(platform::ui::DockPane& bar, std::function<void()> focusContent)
{
    const MainPaneSpec& spec = MainPaneTable::pane(bar.controlId());
    // For the property editor only the edge bits are cleared and the other style bits kept; its
    // row says Left, which would otherwise give it a right sizing edge. Every other pane has its
    // whole style replaced by the one edge flag.
    if (spec.controlId == MainPaneTable::kPropertyEditorId)
        bar.setSizingStyle((bar.sizingStyle() & ~platform::ui::DockPane::kEdgeMask) |
                           MainPaneTable::kPropertyEditorSizing);
    else
        bar.setSizingStyle(MainPaneTable::sizingEdges(spec.alignment));
    if (spec.ownBorders)
        bar.setBorders(MainPaneTable::kPaneBorders);
    // Without a function of its own a pane takes the focus itself, but only while it is visible.
    if (!focusContent)
        focusContent = [&bar] {
            if (bar.visible())
                bar.setFocus();
        };
    bar.onContentFocus(std::move(focusContent));
    platform::ui::DockLayout::PaneOptions options;
    options.side = spec.dock;
    options.allowedSides = spec.allowedSides;
    options.shown = spec.shownAtStart;
    // Output, for example, passes 200 here, while the timeline passes 0 and takes its size from
    // its content.
    options.size = spec.dockedSize;
    m_layout->addPane(bar, options);
    m_dockingBars.push_back(&bar);
}

// Knows just the panes that went through createDockingBar(). The bottom bar's id gives null, and
// so does any id before create().
platform::ui::DockPane* MainPanes::paneWithId(int paneId) const
{
    for (platform::ui::DockPane* bar : m_dockingBars)
        if (bar->controlId() == paneId)
            return bar;
    return nullptr;
}

void MainPanes::togglePane(int paneId, OrvSEngine* engine)
{
    platform::ui::DockPane* pane = paneWithId(paneId);
    if (!pane || !m_layout)
        return;
    m_layout->showPane(*pane, !m_layout->paneShown(*pane), false);
    // The layout is asked again after the change, so the rest runs only when the node view has
    // just become shown.
    if (paneId != MainPaneTable::kNodeViewId || !m_layout->paneShown(*pane))
        return;
    m_nodeView->refreshTree();
    // A hidden node view follows no selection, so it is handed the one that
    // holds now.
    if (engine) {
        // The set is a local copy and its address is valid only during the call below.
        const UnsortedSet<PropertySource*> selection = engine->getSelectionProperties();
        m_nodeView->propertySelectionChanged(&selection);
    }
}

// Unlike togglePane() this never hides: a pane already shown is asked to be shown again. It does
// nothing before the pane and the layout exist.
void MainPanes::showPropertyEditor()
{
    platform::ui::DockPane* pane = m_propertyViewFrame ? m_propertyViewFrame->pane() : nullptr;
    if (pane && m_layout)
        m_layout->showPane(*pane, true, false);
}

// Reaches the docked panes but not the bottom bar. With recalculate false the panes change their
// lock state and the layout is left for the caller to recompute.
void MainPanes::setLocked(bool locked, bool recalculate)
{
    for (platform::ui::DockPane* bar : m_dockingBars)
        bar->setLocked(locked);
    if (recalculate && m_layout)
        m_layout->recalcLayout();
}

void MainPanes::updateBarControls(platform::ui::CommandRouter& router)
{
    if (m_buttonPanel && m_layout && m_buttonPanel->pane()) {
        // The toolbar has to know its side before its update below. Left and right have ids of
        // their own; top, bottom and floating all give 0.
        const platform::ui::DockSide side = m_layout->side(*m_buttonPanel->pane());
        m_buttonPanel->setDockBarId(side == platform::ui::DockSide::Left    ? ButtonPanel::kLeftDockBarId
                                    : side == platform::ui::DockSide::Right ? ButtonPanel::kRightDockBarId
                                                                            : 0);
    }
    if (m_buttonPanel)
        m_buttonPanel->OnUpdateCmdUI(router);
    if (m_bottomPanel)
        m_bottomPanel->OnUpdateCmdUI(router);
}

void MainPanes::showForDocumentKind(int kind, int previous)
{
    const bool scene = kind == OrvActionDoc::kSceneDocument;
    if (m_layout) {
        // The rig editor's pane moves only on a switch between the two kinds: scene to character
        // shows it, character to scene hides it. Opening a scene after a scene, or a first
        // document, leaves it as it was.
        if (kind == OrvActionDoc::kCharacterDocument && previous == OrvActionDoc::kSceneDocument)
            m_layout->showPane(*m_rigEditorFrame->pane(), true, false);
        else if (scene && previous == OrvActionDoc::kCharacterDocument)
            m_layout->showPane(*m_rigEditorFrame->pane(), false, false);
        // Works one way only: going back to a scene does not show the notes here, that is left to
        // updateSceneNotes().
        if (kind == OrvActionDoc::kCharacterDocument)
            m_layout->showPane(*m_sceneNotesFrame->pane(), false, false);
        m_layout->showPane(m_timelineFrame->pane(), scene, false);
        // The bottom bar is not one of the layout's panes, so its window is switched directly, and
        // the layout is recomputed afterwards to take up or give back the space.
        if (platform::ui::Panel* bar = m_bottomPanel->window())
            bar->setVisible(scene);
        m_layout->recalcLayout();
    }
    m_buttonPanel->rebuildButtons();
}

void MainPanes::updateSceneNotes(bool editingPair)
{
    // While a pair is edited the notes are emptied and the editor's window hidden, but the pane
    // around it keeps its state.
    if (editingPair) {
        m_sceneNotesEditor->clearNotes();
        m_sceneNotesEditor->showWindow(false);
        return;
    }
    m_sceneNotesEditor->showWindow(true);
    m_sceneNotesEditor->loadNotes();
    // Asked after the notes are loaded. When the answer is no, the pane is left as it is, not
    // hidden.
    if (m_sceneNotesEditor->isShownOnOpen() && m_layout)
        m_layout->showPane(*m_sceneNotesFrame->pane(), true, false);
}

void MainPanes::applyPropertyEditorColours()
{
    // Without a current material list the driver keeps the colours it has. The names below are
    // lookup keys, so their spelling has to match the list's entries.
    MaterialList* materials = MaterialList::current();
    if (!materials || !m_propertiesDriver)
        return;
    m_propertiesDriver->setFrameColour(materials->getColour("PE: Frame").toRGB());
    m_propertiesDriver->setTextColour(materials->getColour("PE: Text").toRGB());
    m_propertiesDriver->setBackgroundColour(materials->getColour("PE: Background").toRGB());
    m_propertiesDriver->setSelectedBackgroundColour(materials->getColour("PE: Selected Background").toRGB());
    m_propertiesDriver->setSelectedTextColour(materials->getColour("PE: Selected Text").toRGB());
}
