#include "app/shell/frame/MainFrame.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/dialogs/UndoHistoryDialog.h"
#include "app/shell/common/ApplicationServices.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/common/DefaultFolders.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/ReportedFailure.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/views/CommandIds.h"
#include "platform/ui/Menu.h"
#include "app/shell/frame/DocumentFrameServices.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/shell/frame/FrameKeyFilter.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainMenus.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/MainWindowTexts.h"
#include "app/shell/frame/PropertySelectionRelay.h"
#include "app/shell/frame/PropertyValueRefresh.h"
#include "app/shell/frame/StoredPlacement.h"
#include "app/shell/frame/WindowImageFile.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/OrvSBottomPanelEngine.h"
#include "app/views/panels/ConsoleWnd.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/rig/RigEditorAddRenameDialog.h"
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/notes/OrvSSceneNotesEngine.h"
#include "app/views/timeline/Frame.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/UserMessages.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "scene/model/document/CharacterEditContext.h"
#include "fileio/AVIIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/screens/Screens.h"
#include "render/materials/MaterialList.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PreferencesLocation.h"
#include "tools/selection/PropertySelectionEngine.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <optional>
#include <exception>
#include <string>
#include <iostream>

namespace {

MainFrame* g_mainFrame = nullptr;

platform::ui::Rect frameBoundsOf(const platform::ui::Widget& widget)
{
    return {widget.left(), widget.top(), widget.left() + widget.width(), widget.top() + widget.height()};
}

platform::ui::Rect frameDesktop()
{
    const auto screens = platform::ui::Screens::list();
    if (screens.empty())
        return {0, 0, MainFrame::kDefaultClientWidth, MainFrame::kDefaultClientHeight};
    return screens.front().bounds;
}

bool sameAccelerators(const std::vector<platform::ui::Accelerator>& a, const std::vector<platform::ui::Accelerator>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].flags != b[i].flags || a[i].key != b[i].key || a[i].command != b[i].command)
            return false;
    return true;
}

} // namespace

MainFrame::MainFrame(OrvActionDoc& document, std::string caption)
    : MainFrame(Setup{&document, std::move(caption), nullptr, nullptr})
{
}

MainFrame::MainFrame(Setup setup)
    : m_document(setup.document), m_services(std::move(setup.services)), m_profile(setup.profile),
      m_self(std::make_shared<MainFrame*>(this))
{
    g_mainFrame = this;
    // The application's profile outlives its frame; kept now, so that the
    // layout is still saved while the application is going.
    if (!m_profile)
        if (const ApplicationServices* app = ApplicationServices::getInstance())
            m_profile = app->getProfile();
    if (!m_services)
        m_services = std::make_unique<DocumentFrameServices>(m_document);
    m_commands = std::make_unique<MainCommands>(*this);
    m_gettingStarted = std::make_unique<GettingStartedPage>(
        GettingStartedPage::Setup{this, &m_commands->help(), m_profile});
    m_keyMappingManager = std::make_unique<KeyMappingManager>();
    loadKeyboardProfiles();

    m_bottomPanel = std::make_unique<BottomPanel>();
    m_buttonPanel = std::make_unique<ButtonPanel>();
    m_console = std::make_unique<ConsoleWnd>();
    m_nodeView = std::make_unique<NodeView>();
    m_propertiesDriver = std::make_unique<Properties::JOZPropertiesControlDriver>(nullptr, nullptr);
    m_propertyViewFrame = std::make_unique<Properties::PropertyViewFrame>(*m_propertiesDriver);
    m_triggeredEventView = std::make_unique<MultiTrackView::TriggeredEventView>();
    m_triggeredEventView->addFrameListener(m_bottomPanel.get());

    // The runtime asks for a redraw after each tick while a main window is
    // there; the flag goes back when the frame goes.
    m_mainFrameFlagBefore = RuntimeEngine::isMainFrameCreated();
    RuntimeEngine::setMainFrameCreated(true);

    m_rigEditor = std::make_unique<RigEditor>(this);
    m_rigGroupNameDialog = std::make_unique<RigEditorAddRenameDialog>();
    m_rigEditor->setGroupNameQuestion(m_rigGroupNameDialog.get());
    m_rigEditorFrame = std::make_unique<RigEditorFrame>(*m_rigEditor);
    m_sceneNotesEditor = std::make_unique<SceneNotesEditor>();
    m_sceneNotesEngine = std::make_unique<OrvSSceneNotesEngine>([] { return OrvActionDoc::getEngine(); });
    m_sceneNotesEditor->setEngine(m_sceneNotesEngine.get());
    m_sceneNotesFrame = std::make_unique<SceneNotesFrame>(*m_sceneNotesEditor);

    // The command route: the view first, then the frame's map, the document
    // and the application.
    MainCommandMap::build(*this, m_commandMap);
    m_router.addTarget(m_viewCommands);
    m_router.addTarget(m_commandMap);
    m_router.addTarget(m_documentCommands);
    m_router.addTarget(m_applicationCommands);
    // The File menus show the recent files, as they are when the menu opens.
    m_router.setMenuList(CommandIds::kFirstRecentFile, CommandIds::kLastRecentFile,
                         [this] { return m_services->getRecentFileMenuTexts(); });

    m_caption = setup.caption;
    m_window = std::make_unique<platform::ui::Form>(setup.caption);
    m_window->setClientSize(kDefaultClientWidth, kDefaultClientHeight);
    m_window->onClose([this] { return OnClose(); });
    platform::ui::setCommandSink(*m_window, [this](int commandId) { sendCommand(commandId); });
    platform::ui::setKeyRouter(*m_window,
                               [this](const platform::ui::KeyMessage& key) { return PreTranslateMessage(key); });
    if (OnCreate() != 0) {
        // No destructor runs for a frame that was never made.
        g_mainFrame = nullptr;
        RuntimeEngine::setMainFrameCreated(m_mainFrameFlagBefore);
        throw QXException("the main window's bottom bar could not be made");
    }
}

MainFrame::~MainFrame()
{
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    *m_self = nullptr;
    if (m_window)
        DestroyWindow();
    // The layout holds the panes without owning them; it goes first.
    m_layout.reset();
    m_currentMenu = nullptr;
    m_sceneMenu = {};
    m_characterMenu = {};
    m_updateTimerDispatcher.removeAllListeners();
    m_sceneNotesFrame.reset();
    m_sceneNotesEditor.reset();
    m_rigEditorFrame.reset();
    m_rigEditor.reset();
    m_displayOptions.reset();
    // The engine may outlive the frame: its properties must not reach the
    // driver going away.
    if (OrvSEngine* engine = OrvActionDoc::getEngine()) {
        if (auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(engine->getPropertySelectionEngine()))
            if (selection->getManager() && selection->getManager()->getControl() == m_propertiesDriver.get())
                selection->setPropertyControl(nullptr);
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
    if (m_triggeredEventView)
        m_triggeredEventView->removeFrameListener(m_bottomPanel.get());
    m_triggeredEventView.reset();
    if (m_console)
        m_console->OnDestroy();
    m_console.reset();
    m_dockingBars.clear();
    m_keyMappingManager.reset();
    m_buttonPanel.reset();
    m_bottomPanel.reset();
    RuntimeEngine::setMainFrameCreated(m_mainFrameFlagBefore);
}

MainFrame* MainFrame::getInstance()
{
    return g_mainFrame;
}

void MainFrame::loadKeyboardProfiles()
{
    try {
        // The profiles the person saved, when the data folder could not take them.
        m_keyMappingManager->load(PreferencesLocation::forReading(FileProject::getInstance().getImportPath(
            KeyMappingManager::kProfilesFileType, KeyMappingManager::kProfilesFileName)));
    } catch (const std::exception&) {
        // The person still has every command, on the standard keys.
        platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle,
                                                              MainWindowTexts::kKeyboardProfilesFailed));
        m_keyMappingManager->reset();
        m_keyMappingManager->setProfile(KeyMappingManager::kStandardProfileName);
    }
}

void MainFrame::show()
{
    m_window->show();
}

int MainFrame::OnCreate()
{
    using platform::ui::DockLayout;
    const ProgramIcons icons;
    m_window->setIcons(icons.big(), icons.small());

    m_sceneMenu = MainMenus::load(MainMenus::kSceneMenuResource);
    m_characterMenu = MainMenus::load(MainMenus::kCharacterMenuResource);
    showMenu(&m_sceneMenu);

    if (!m_bottomPanel->create(*m_window, MainPaneTable::kBottomPanelId))
        return -1;
    m_layout = std::make_unique<DockLayout>(*m_window);
    // A narrow window gives the bottom bar a second row.
    m_layout->setBottomBar(m_bottomPanel->window(), [](int width) { return BottomPanel::heightForWidth(width); });
    m_bottomPanel->attach(this, std::make_unique<OrvSBottomPanelEngine>([] { return OrvActionDoc::getEngine(); }));
    m_bottomPanel->setCommandTarget([this](unsigned id) { sendCommand(static_cast<int>(id)); });

    m_buttonPanel->create(*m_window, MainPaneTable::kMainToolbarId);
    m_buttonPanel->setMainFrame(this);
    m_buttonPanel->setCommandTarget([this](unsigned id) { sendCommand(static_cast<int>(id)); });
    createDockingBar(*m_buttonPanel->pane(), 0);
    m_console->OnCreate(*m_window);
    createDockingBar(*m_console->pane(), 1);
    m_propertyViewFrame->create(*m_window, MainPaneTable::kPropertyEditorId);
    // The selection's properties are shown through the driver from now on.
    if (OrvSEngine* engine = OrvActionDoc::getEngine()) {
        if (auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(engine->getPropertySelectionEngine()))
            selection->setPropertyControl(m_propertiesDriver.get());
        // A selection made on the renderer's thread is shown from here.
        m_propertySelectionRelay = std::make_unique<PropertySelectionRelay>([] {
            if (OrvSEngine* current = OrvActionDoc::getEngine())
                if (auto* selection =
                        dynamic_cast<Properties::PropertySelectionEngine*>(current->getPropertySelectionEngine()))
                    selection->showPendingSelection();
        });
        engine->addToolSelectionListener(m_propertySelectionRelay.get());
        // The values follow the frame shown (a run, a jump, a step).
        m_propertyValueRefresh = std::make_unique<PropertyValueRefresh>([] {
            if (OrvSEngine* current = OrvActionDoc::getEngine())
                if (auto* selection =
                        dynamic_cast<Properties::PropertySelectionEngine*>(current->getPropertySelectionEngine()))
                    selection->refreshValues();
        });
        engine->addEventListener(OrvSEngine::FrameBuffer, m_propertyValueRefresh.get());
        m_updateTimerDispatcher.addListener(m_propertyValueRefresh.get());
    }
    createDockingBar(*m_propertyViewFrame->pane(), 2);
    m_nodeView->create(*m_window, MainPaneTable::kNodeViewId);
    m_nodeView->setMainFrame(this);
    createDockingBar(*m_nodeView->pane(), 3, [this] { m_nodeView->focusContent(); });
    m_timelineFrame =
        std::make_unique<MultiTrackView::Frame>(*m_window, *m_triggeredEventView, MainPaneTable::kTimelineEditorId);
    createDockingBar(m_timelineFrame->pane(), 4, [this] { m_timelineFrame->focusContent(); });

    m_undoHistoryDialog = std::make_unique<UndoHistoryDialog>();
    m_undoHistoryDialog->Create();
    m_displayOptions = std::make_unique<AdvRenderOptions>();
    m_displayOptions->create();
    m_displayOptions->createButtons();

    m_rigEditorFrame->create(*m_window, MainPaneTable::kMotionTransferEditorId);
    createDockingBar(*m_rigEditorFrame->pane(), 5);
    m_sceneNotesFrame->create(*m_window, MainPaneTable::kSceneNotesId);
    createDockingBar(*m_sceneNotesFrame->pane(), 6);

    loadLayout(false, kBarStateSection);

    // The welcome page, unless the person turned it off.
    if (m_gettingStarted->isWantedAtStart()) {
        signalInstanceEvent();
        m_gettingStarted->openInFront();
    }

    m_updateTimer = std::make_unique<platform::ui::FormTimer>(kUpdateTimerPeriodMs);
    m_updateTimer->onTick([this] { OnTimer(kUpdateTimerId); });
    m_updateTimer->setEnabled(true);
    m_idleTimer = std::make_unique<platform::ui::FormTimer>(kIdleTimerPeriodMs);
    m_idleTimer->onTick([this] { OnTimer(kIdleTimerId); });
    m_idleTimer->setEnabled(true);
    return 0;
}

bool MainFrame::createDockingBar(platform::ui::DockPane& bar, int index, std::function<void()> focusContent)
{
    const MainPaneSpec& spec = MainPaneTable::panes().at(static_cast<std::size_t>(index));
    if (bar.controlId() != spec.controlId)
        return false;
    if (spec.controlId == MainPaneTable::kPropertyEditorId)
        bar.setSizingStyle((bar.sizingStyle() & ~platform::ui::DockPane::kEdgeMask) |
                           MainPaneTable::kPropertyEditorSizing);
    else
        bar.setSizingStyle(MainPaneTable::sizingEdges(spec.alignment));
    if (spec.ownBorders)
        bar.setBorders(MainPaneTable::kPaneBorders);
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
    options.size = spec.dockedSize;
    m_layout->addPane(bar, options);
    m_dockingBars.push_back(&bar);
    return true;
}

void MainFrame::OnDestroy()
{
    m_updateTimer.reset();
}

bool MainFrame::OnClose()
{
    if (m_services->isModeRunning())
        m_services->stopMode();
    if (m_services->isProjectModified()) {
        platform::ui::MessageRequest question(kApplicationTitle, MainWindowTexts::kSaveChangesQuestion,
                                              platform::ui::MessageIcon::Warning,
                                              platform::ui::MessageButtons::YesNoCancel);
        const platform::ui::MessageAnswer answer = platform::ui::messageBox(question);
        if (answer == platform::ui::MessageAnswer::Cancel)
            return false;
        if (answer == platform::ui::MessageAnswer::Yes && !m_services->saveDocument())
            return false;
    }
    m_services->stopRuntime();
    return true;
}

void MainFrame::OnTimer(int timerId)
{
    if (timerId == kIdleTimerId)
        return;
    updateBarControls();
    m_updateTimerDispatcher.dispatch(0);
}

void MainFrame::updateBarControls()
{
    if (m_buttonPanel && m_layout && m_buttonPanel->pane()) {
        // Upright while docked at the left or right edge.
        const platform::ui::DockSide side = m_layout->side(*m_buttonPanel->pane());
        m_buttonPanel->setDockBarId(side == platform::ui::DockSide::Left    ? ButtonPanel::kLeftDockBarId
                                    : side == platform::ui::DockSide::Right ? ButtonPanel::kRightDockBarId
                                                                            : 0);
    }
    if (m_buttonPanel)
        m_buttonPanel->OnUpdateCmdUI(m_router);
    if (m_bottomPanel)
        m_bottomPanel->OnUpdateCmdUI(m_router);
}

bool MainFrame::DestroyWindow()
{
    if (!m_window)
        return false;
    if (m_saveLayoutOnExit)
        saveBarState();
    if (const platform::ui::ApplicationProfile* store = getProfile())
        store->writeInt(kLayoutSection, kSaveOnExitValue, m_saveLayoutOnExit ? 1 : 0);
    OnDestroy();
    m_idleTimer.reset();
    m_window->onClose({});
    m_window->hide();
    return true;
}

platform::ui::KeyRoute MainFrame::PreTranslateMessage(const platform::ui::KeyMessage& key)
{
    const platform::ui::KeyRoute route = FrameKeyFilter::route(key);
    if (FrameKeyFilter::isFrameKey(key)) {
        m_services->endCharacterInSceneEdit();
        m_services->deselectAll();
    }
    return route;
}

void MainFrame::loadLayout(bool show, const std::string& section)
{
    using platform::ui::WindowPlacement;
    const platform::ui::ApplicationProfile* store = getProfile();
    std::optional<WindowPlacement> stored;
    if (store)
        stored = StoredPlacement::parse(store->getString(kLayoutSection, kPlacementValue));
    const bool fallback = !stored;
    WindowPlacement placement = stored ? *stored : StoredPlacement::fallback(frameDesktop());
    if (show) {
        // Shown normally first, then maximised when stored so.
        const int state = placement.showState;
        placement.showState = WindowPlacement::kShowNormal;
        platform::ui::setPlacement(*m_window, placement, true);
        if (state == WindowPlacement::kShowMaximized) {
            placement.showState = state;
            platform::ui::setPlacement(*m_window, placement, true);
        }
    } else {
        platform::ui::setPlacement(*m_window, placement, false);
    }
    if (store && verifyBarState(section))
        m_layout->loadState(*store, section);
    m_layoutLocked = store && store->getInt(kLayoutSection, kLayoutLockedValue, 0) != 0;
    setLayoutLocked(m_layoutLocked, false);
    m_saveLayoutOnExit = !store || store->getInt(kLayoutSection, kSaveOnExitValue, 1) != 0;
    if (fallback)
        saveLayout(kRecoveryStateSection);
}

void MainFrame::saveLayout(const std::string& section)
{
    const platform::ui::ApplicationProfile* store = getProfile();
    if (!store)
        return;
    m_layout->saveState(*store, section);
    store->writeString(kLayoutSection, kPlacementValue, StoredPlacement::format(platform::ui::getPlacement(*m_window)));
    store->writeInt(kLayoutSection, kLayoutLockedValue, m_layoutLocked ? 1 : 0);
}

void MainFrame::saveBarState()
{
    saveLayout(kBarStateSection);
}

bool MainFrame::verifyBarState(const std::string& section) const
{
    const platform::ui::ApplicationProfile* store = getProfile();
    return !store || m_layout->verifyState(*store, section);
}

void MainFrame::resetLayout()
{
    loadLayout(true, kRecoveryStateSection);
    if (m_timelineFrame)
        m_timelineFrame->view().relayout();
    setLayoutLocked(false, false);
}

void MainFrame::setLayoutLocked(bool locked, bool recalculate)
{
    for (platform::ui::DockPane* bar : m_dockingBars)
        bar->setLocked(locked);
    if (recalculate && m_layout)
        m_layout->recalcLayout();
}

void MainFrame::OnLockLayout()
{
    m_layoutLocked = !m_layoutLocked;
    setLayoutLocked(m_layoutLocked, true);
}

void MainFrame::OnResetLayout()
{
    resetLayout();
}

void MainFrame::OnRestoreLayout()
{
    loadLayout(true, kBarStateSection);
}

void MainFrame::rebuildAccelerators()
{
    const platform::ui::AcceleratorTable& table = m_keyMappingManager->getAcceleratorTable();
    if (m_acceleratorsInstalled && sameAccelerators(m_installedAccelerators, table.entries()))
        return;
    platform::ui::setAccelerators(*m_window, table);
    m_installedAccelerators = table.entries();
    m_acceleratorsInstalled = true;
    // NotFoundException when no profile has the current name.
    const KeyMapping& profile = m_keyMappingManager->getProfile(m_keyMappingManager->getCurrentProfileName());
    if (m_currentMenu) {
        updateMenuShortcuts(*m_currentMenu, profile);
        showMenu(m_currentMenu);
    }
}

void MainFrame::updateMenuShortcuts(platform::ui::MenuData& menu, const KeyMapping& profile)
{
    menu.forEachCommand([&](platform::ui::MenuData::Item& item) {
        const std::string* command = m_keyMappingManager->getCommandName(item.id);
        if (!command || item.text.empty())
            return;
        // NotFoundException when the profile has no binding for it.
        const KeyPressInfo& binding = profile.getBinding(command);
        platform::ui::MenuText text = platform::ui::MenuText::split(item.text);
        KeyMapping::getKeyText(binding, text.shortcut);
        item.text = text.join();
    });
}

void MainFrame::setCommandSink(std::function<void(int commandId)> sink)
{
    m_commandSink = std::move(sink);
}

void MainFrame::sendCommand(int id)
{
    m_router.execute(id);
}

bool MainFrame::OnCommand(int id)
{
    // The frame's handlers are the rows of MainCommandMap.
    return m_commandMap.onCommand(id);
}

void MainFrame::showMenu(platform::ui::MenuData* menu)
{
    m_currentMenu = menu;
    if (menu)
        platform::ui::installRoutedMenuBar(*m_window, *menu, m_router);
}

void MainFrame::OnFullScreen()
{
    using platform::ui::SystemMetrics;
    m_fullScreen = !m_fullScreen;
    if (m_renderView)
        m_renderView->setFullScreen(m_fullScreen);
    if (m_fullScreen) {
        m_savedPlacement = platform::ui::getPlacement(*m_window);
        platform::ui::setWindowDecorations(*m_window, false);
        m_fullScreenMenu = m_currentMenu ? m_currentMenu : &m_sceneMenu;
        m_currentMenu = nullptr;
        const platform::ui::Rect screen = frameDesktop();
        m_window->setBounds(screen.left - 1, screen.top - 1, screen.width() + SystemMetrics::kSizingFrameWidth,
                            screen.height() + SystemMetrics::kSizingFrameHeight);
        m_window->show();
        m_window->activate();
    } else {
        platform::ui::setWindowDecorations(*m_window, true);
        showMenu(m_fullScreenMenu);
        platform::ui::setPlacement(*m_window, m_savedPlacement, false);
        m_window->show();
    }
}

void MainFrame::focusViewport()
{
    // The frame's focus belongs to its view, so the view's keys (I, N,
    // Ctrl+Z, Space…) work without a click first.
    if (m_renderView && m_renderView->getWindow())
        m_renderView->getWindow()->setFocus();
    else if (m_window)
        m_window->setFocus();
}

void MainFrame::prepareForRun()
{
    focusViewport();
    m_services->selectSelectionTool();
    m_services->endSecondarySelection();
    m_services->endCharacterInSceneEdit();
    while (deselectDesiredPoseEvent()) {
    }
}

bool MainFrame::deselectDesiredPoseEvent()
{
    for (const MainFrameServices::SelectedEvent& event : m_services->getSelectedEvents()) {
        if (event.kind == QXData::TriggeredEventInterface::DESIRED_POSE) {
            m_services->deselectObject(event.object);
            return true;
        }
    }
    return false;
}

void MainFrame::refreshNodeView(int)
{
    if (m_nodeView)
        m_nodeView->refreshTree();
}

void MainFrame::redrawViewport()
{
    if (m_renderView)
        m_renderView->requestRedraw();
}

void MainFrame::applyPropertyEditorColours()
{
    MaterialList* materials = MaterialList::current();
    if (!materials || !m_propertiesDriver)
        return;
    m_propertiesDriver->setFrameColour(materials->getColour("PE: Frame").toRGB());
    m_propertiesDriver->setTextColour(materials->getColour("PE: Text").toRGB());
    m_propertiesDriver->setBackgroundColour(materials->getColour("PE: Background").toRGB());
    m_propertiesDriver->setSelectedBackgroundColour(materials->getColour("PE: Selected Background").toRGB());
    m_propertiesDriver->setSelectedTextColour(materials->getColour("PE: Selected Text").toRGB());
}

std::string MainFrame::getDefaultFolder(const std::string& key)
{
    const platform::ui::ApplicationProfile* store = getProfile();
    return store ? DefaultFolders::read(*store, key) : std::string();
}

std::unique_ptr<FileIOInterface> MainFrame::createAVIFileIO(const FileIOInterface* source)
{
    return QXFileIO::createOrClone<AVIIO>(source);
}

void MainFrame::exportWindowImage(const std::string& fileName)
{
    // Called under the renderer lock on the runtime's timer thread: the
    // capture waits for the GUI thread, this caller does not.
    std::weak_ptr<MainFrame*> self = m_self;
    platform::ui::GuiThread::post([self, fileName] {
        if (auto frame = self.lock(); frame && *frame)
            (*frame)->saveWindowImage(fileName);
    });
}

void MainFrame::saveWindowImage(const std::string& path)
{
    if (!m_window)
        return;
    try {
        WindowImageFile::save(m_window->render(), path);
    } catch (const std::exception& error) {
        printConsoleLine(error.what());
    }
}

void MainFrame::setRenderView(RenderView* view)
{
    // The view says so again on every paint; only a new view takes the
    // centre and the keys, so a repaint leaves the focus where the user put it.
    const bool newView = view != m_renderView;
    m_renderView = view;
    if (m_triggeredEventView)
        m_triggeredEventView->loadColours();
    if (!newView)
        return;
    if (view) {
        view->setFullScreen(m_fullScreen);
        if (m_layout)
            m_layout->setCentral(view->getWindow());
        focusViewport();
    } else if (m_layout) {
        m_layout->setCentral(nullptr);
    }
}

bool MainFrame::isSceneDocument()
{
    return m_services->getDocumentKind() == OrvActionDoc::kSceneDocument;
}

bool MainFrame::isCharacterDocument()
{
    return m_services->getDocumentKind() == OrvActionDoc::kCharacterDocument;
}

platform::ui::Rect MainFrame::getWindowRect()
{
    return frameBoundsOf(*m_window);
}

std::string MainFrame::getProfilePath(const std::string& key)
{
    return getDefaultFolder(key);
}

void MainFrame::setProfilePath(const std::string& key, const std::string& folder)
{
    if (const platform::ui::ApplicationProfile* store = getProfile())
        DefaultFolders::write(*store, key, folder);
}

MainFrame::CommandState MainFrame::getCommandState(int id)
{
    const platform::ui::CommandUpdate update = m_router.update(id);
    CommandState state;
    state.enabled = update.enabled.value_or(true);
    state.checked = update.checked.value_or(false);
    return state;
}

platform::ui::Document* MainFrame::getCommandDocument() const
{
    return m_document;
}

void MainFrame::updateFrameTitle(const std::string& documentTitle)
{
    if (m_window)
        m_window->setCaption(documentTitle.empty() ? m_caption : documentTitle + " - " + m_caption);
}

void MainFrame::takeFocusBack()
{
    // The keys go back to the main window's view.
    if (m_window) {
        m_window->activate();
        focusViewport();
    }
}

void MainFrame::updateForDocumentKind()
{
    const int kind = m_services->getDocumentKind();
    const int previous = m_services->getPreviousKind();
    const bool scene = kind == OrvActionDoc::kSceneDocument;
    // Full screen keeps the window without a menu bar until it is left.
    if (!m_fullScreen)
        showMenu(scene ? &m_sceneMenu : &m_characterMenu);
    else
        m_fullScreenMenu = scene ? &m_sceneMenu : &m_characterMenu;
    if (m_layout) {
        if (kind == OrvActionDoc::kCharacterDocument && previous == OrvActionDoc::kSceneDocument)
            m_layout->showPane(*m_rigEditorFrame->pane(), true, false);
        else if (scene && previous == OrvActionDoc::kCharacterDocument)
            m_layout->showPane(*m_rigEditorFrame->pane(), false, false);
        if (kind == OrvActionDoc::kCharacterDocument)
            m_layout->showPane(*m_sceneNotesFrame->pane(), false, false);
        m_layout->showPane(m_timelineFrame->pane(), scene, false);
        if (platform::ui::Panel* bar = m_bottomPanel->window())
            bar->setVisible(scene);
        m_layout->recalcLayout();
    }
    if (m_renderView)
        m_renderView->setStatusText();
    m_buttonPanel->rebuildButtons();
}

void MainFrame::setEditedCharacterName(const std::string& name)
{
    m_editedCharacterName = name;
    if (QXData::CharacterEditContext* context = m_services->getCharacterEditContext())
        context->setName(name);
}

void MainFrame::refreshCharacterEditState()
{
    using QXData::CharacterEditContext;
    CharacterEditContext* context = m_services->getCharacterEditContext();
    if (!context)
        return;
    context->setName(m_editedCharacterName);
    if (!context->beginPairEditing())
        return;
    if (context->isActiveCharacter(CharacterEditContext::kSimulationMember))
        m_services->setActiveEditCharacter(CharacterEditContext::kSimulationMember, false);
    else if (context->isActiveCharacter(CharacterEditContext::kReferenceMember))
        m_services->setActiveEditCharacter(CharacterEditContext::kReferenceMember, false);
    if (m_renderView) {
        m_renderView->stopCameraTracking();
        m_renderView->setStatusText();
        m_renderView->requestRedraw();
    }
    context->synchronise();
}

void MainFrame::updateSceneNotesForCharacterEdit()
{
    const QXData::CharacterEditContext* context = m_services->getCharacterEditContext();
    if (context && context->isEditingPair()) {
        m_sceneNotesEditor->clearNotes();
        m_sceneNotesEditor->showWindow(false);
        return;
    }
    m_sceneNotesEditor->showWindow(true);
    m_sceneNotesEditor->loadNotes();
    if (m_sceneNotesEditor->isShownOnOpen() && m_layout)
        m_layout->showPane(*m_sceneNotesFrame->pane(), true, false);
}

void MainFrame::refreshTimeline()
{
    if (m_triggeredEventView)
        m_triggeredEventView->relayout();
}

void MainFrame::setAutoCreateConnections(bool on)
{
    if (m_rigEditor)
        m_rigEditor->setAutoCreateConnections(on);
}

void MainFrame::reloadColours()
{
    if (m_triggeredEventView)
        m_triggeredEventView->loadColours();
    applyPropertyEditorColours();
}

RenderViewSizeSource::Size MainFrame::getRenderViewSize() const
{
    const platform::ui::FrameView* view = m_renderView ? m_renderView->getWindow() : nullptr;
    if (!view)
        return {};
    return {view->width(), view->height()};
}

// The window as the command classes reach it.

void MainFrame::suspendViews()
{
    if (m_triggeredEventView)
        m_triggeredEventView->suspendPainting();
    if (m_renderView)
        m_renderView->pauseRendering();
}

void MainFrame::resumeViews()
{
    if (m_triggeredEventView)
        m_triggeredEventView->resumePainting();
    if (m_renderView)
        m_renderView->resumeRendering();
}

void MainFrame::refreshViewStatus()
{
    if (m_renderView)
        m_renderView->setStatusText();
}

void MainFrame::requestViewRedraw()
{
    if (m_renderView)
        m_renderView->requestRedraw();
}

void MainFrame::invalidateTimeline()
{
    if (m_triggeredEventView)
        m_triggeredEventView->invalidate();
}

const platform::ui::Widget& MainFrame::dialogOwner()
{
    return window();
}

void MainFrame::showPropertyEditor()
{
    platform::ui::DockPane* pane = m_propertyViewFrame ? m_propertyViewFrame->pane() : nullptr;
    if (pane && m_layout)
        m_layout->showPane(*pane, true, false);
}

// The window's own commands: panes and the viewport menu.

platform::ui::DockPane* MainFrame::paneOfToggle(int id) const
{
    switch (id) {
    case CommandIds::kToggleOutput:
        return m_console ? m_console->pane() : nullptr;
    case CommandIds::kToggleTimelineEditor:
        return m_timelineFrame ? &m_timelineFrame->pane() : nullptr;
    case CommandIds::kTogglePropertyEditor:
        return m_propertyViewFrame ? m_propertyViewFrame->pane() : nullptr;
    case CommandIds::kToggleMainToolbar:
        return m_buttonPanel ? m_buttonPanel->pane() : nullptr;
    case CommandIds::kToggleNodeView:
        return m_nodeView ? m_nodeView->pane() : nullptr;
    case CommandIds::kToggleMotionTransferEditor:
        return m_rigEditorFrame ? m_rigEditorFrame->pane() : nullptr;
    case CommandIds::kToggleSceneNotes:
        return m_sceneNotesFrame ? m_sceneNotesFrame->pane() : nullptr;
    default:
        return nullptr;
    }
}

void MainFrame::OnTogglePane(int id)
{
    platform::ui::DockPane* pane = paneOfToggle(id);
    if (!pane || !m_layout)
        return;
    m_layout->showPane(*pane, !m_layout->paneShown(*pane), false);
    if (id == CommandIds::kToggleNodeView && m_layout->paneShown(*pane))
        showNodeViewAgain();
}

void MainFrame::showNodeViewAgain()
{
    refreshNodeView(0);
    // A hidden node view follows no selection, so it is handed the one
    // that holds now.
    if (OrvSEngine* engine = m_services->getEngine()) {
        const UnsortedSet<PropertySource*> selection = engine->getSelectionProperties();
        m_nodeView->propertySelectionChanged(&selection);
    }
}

void MainFrame::showViewportContextMenu(ScreenPoint point)
{
    platform::ui::Menu menu;
    m_commands->createDisplay().buildViewportMenu(menu);

    // The route's update handlers set the marks and states as it opens; the
    // chosen command runs once the menu has closed.
    const int chosen = menu.track(point.x, point.y, [this](int id, platform::ui::MenuItem& item) {
        const platform::ui::CommandUpdate update = m_router.update(id);
        if (update.enabled)
            item.setEnabled(*update.enabled);
        if (update.checked)
            item.setChecked(*update.checked);
    });
    if (chosen == 0)
        return;
    if (m_renderView)
        m_renderView->endContextMenu();
    postCommand(chosen);
}

void MainFrame::importAtFrame(int frame, int row)
{
    ReportedFailure::run([this, frame, row] { m_commands->importExport().importAtFrame(frame, row); });
}

void MainFrame::importFile(const std::string& path, const std::string& extension, int frame, int row, bool external)
{
    m_commands->importExport().importFile(path, extension, frame, row, external);
}

void MainFrame::importFile(const std::string& path, const std::string& extension)
{
    importFile(path, extension, 0, 0, true);
}

void MainFrame::storeDefaultFolder(const std::string& key, const std::string& path)
{
    if (const platform::ui::ApplicationProfile* store = getProfile())
        OrvActionDocManager::storeDefaultFolder(*store, key, path);
}
