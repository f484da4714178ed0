/*
 * Builds and runs the program's main window: it joins the services, the command classes, the panes
 * and the command route, then makes the form with its menus, layout and timers. A command from the
 * form or a pane enters at sendCommand and goes through the router, which also supplies the states
 * shown in menus and bars. The viewport is not made here: it announces itself through
 * setRenderView, and until then the calls meant for it do nothing. The window's placement, the
 * lock and the panes' state are kept in the application profile, read while the window is created
 * and written back before the panes go. Without a profile the frame still works, on defaults, and
 * stores nothing.
 */
#include "app/shell/frame/MainFrame.h"

#include "app/controls/ProgramIcons.h"
#include "app/shell/common/ApplicationServices.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/common/DefaultFolders.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/ReportedFailure.h"
#include "app/views/CommandIds.h"
#include "platform/ui/Menu.h"
#include "app/shell/frame/DocumentFrameServices.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/shell/frame/FrameKeyFilter.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainMenus.h"
#include "app/shell/frame/MainPanes.h"
#include "app/shell/frame/MainWindowTexts.h"
#include "app/shell/frame/StoredPlacement.h"
#include "app/shell/frame/WindowImageFile.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/timeline/Frame.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "platform/os/Registry.h"
#include "base/core/util/UserMessages.h"
#include "scene/model/document/CharacterEditContext.h"
#include "fileio/AVIIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/screens/Screens.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PreferencesLocation.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <optional>
#include <exception>
#include <string>

namespace {

// The frame getInstance answers with, null when there is none. The destructor clears it only if it
// still names the frame being destroyed, so a frame made later is not forgotten when an older one
// goes.
MainFrame* g_mainFrame = nullptr;

// Turns a position and a size into edges: left 100 with width 800 gives right 900.
platform::ui::Rect frameBoundsOf(const platform::ui::Widget& widget)
{
    return {widget.left(), widget.top(), widget.left() + widget.width(), widget.top() + widget.height()};
}

// The bounds of the first screen in the list. With no screen at all it is a rectangle of the
// default client size at the origin, so the placement code has something to measure against.
platform::ui::Rect frameDesktop()
{
    const auto screens = platform::ui::Screens::list();
    if (screens.empty())
        return {0, 0, MainFrame::kDefaultClientWidth, MainFrame::kDefaultClientHeight};
    return screens.front().bounds;
}

// Compares entry by entry, so the order counts: the same keys in another order are different
// tables, and rebuildAccelerators then installs them again.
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

// Leaves the services and the profile null, so the constructor below picks the services over the
// document and the application's own profile.
MainFrame::MainFrame(OrvActionDoc& document, std::string caption)
    : MainFrame(Setup{&document, std::move(caption), nullptr, nullptr})
{
}

// The order of construction matters: services before the commands that refer to them, commands,
// key mappings and panes before the form, and the form before OnCreate, which uses them all.
// `m_self` is a shared cell holding this frame's address; work posted to the GUI thread keeps a
// weak reference to it and can so tell whether the frame is still there.
MainFrame::MainFrame(Setup setup)
    : m_document(setup.document), m_services(std::move(setup.services)), m_profile(setup.profile),
      m_self(std::make_shared<MainFrame*>(this))
{
    // Set before the rest is built, so getInstance already answers during construction, with a
    // frame whose panes and window are still null.
    g_mainFrame = this;
    // The application's profile outlives its frame; kept now, so that the
    // layout is still saved while the application is going.
    if (!m_profile)
        if (const ApplicationServices* app = ApplicationServices::getInstance())
            m_profile = app->getProfile();
    // Services handed in by the caller win; otherwise they are made over the document. Either way
    // they must be in place before MainCommands takes a reference to them.
    if (!m_services)
        m_services = std::make_unique<DocumentFrameServices>(m_document);
    // The getters capture the frame and not the objects, since the view, the key mappings and the
    // panes do not exist yet. Each reads the member when it is called, and the tests of `m_panes`
    // make an early or late call answer null.
    MainCommands::Links commandLinks;
    commandLinks.view = [this] { return m_renderView; };
    commandLinks.versionControl = [this]() -> VersionControlObserver* {
        return m_document ? &m_document->getVersionControl() : nullptr;
    };
    commandLinks.profile = [this] { return m_profile; };
    commandLinks.dialogs.viewSize = this;
    commandLinks.dialogs.keyMappings = [this] { return m_keyMappingManager.get(); };
    commandLinks.dialogs.rebuildAccelerators = [this] { rebuildAccelerators(); };
    commandLinks.dialogs.timeline = [this] { return m_panes ? m_panes->getTriggeredEventView() : nullptr; };
    commandLinks.dialogs.displayOptions = [this] { return m_panes ? m_panes->getDisplayOptions() : nullptr; };
    commandLinks.dialogs.undoHistory = [this] { return m_panes ? m_panes->getUndoHistoryDialog() : nullptr; };
    commandLinks.dialogs.nodeView = [this] { return m_panes ? m_panes->getNodeView() : nullptr; };
    commandLinks.dialogs.propertiesDriver = [this] { return m_panes ? m_panes->getPropertiesDriver() : nullptr; };
    // Without an application there is nothing to ask, so the answer is true and the caller goes
    // on.
    commandLinks.dialogs.confirmSceneChanges = [] {
        ApplicationServices* app = ApplicationServices::getInstance();
        return !app || app->confirmSaveChanges();
    };
    commandLinks.dialogs.newScene = [] {
        if (ApplicationServices* app = ApplicationServices::getInstance())
            app->replaceSceneWithNew();
    };
    // MainCommands stores references to this frame and to `*m_services`, so the services object
    // must not be replaced while the commands live.
    m_commands = std::make_unique<MainCommands>(*this, *m_services, std::move(commandLinks));
    m_gettingStarted = std::make_unique<GettingStartedPage>(
        GettingStartedPage::Setup{this, &m_commands->help(), m_profile});
    // The keyboard profiles bind the command table's keys.
    setKeyCommandRoutine(&MainCommandMap::keyCommands);
    m_keyMappingManager = std::make_unique<KeyMappingManager>();
    loadKeyboardProfiles();

    // Only the object is made here. Its panes come in OnCreate, because they need the form.
    m_panes = std::make_unique<MainPanes>(*this);

    // The runtime asks for a redraw after each tick while a main window is
    // there; the flag goes back when the frame goes.
    m_mainFrameFlagBefore = RuntimeEngine::isMainFrameCreated();
    RuntimeEngine::setMainFrameCreated(true);

    // The command route: the view first, then the frame's map, the document
    // and the application.
    MainCommandMap::build(commandContext(), m_commandMap);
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
    // A nonzero result means the panes could not be created.
    if (OnCreate() != 0) {
        // No destructor runs for a frame that was never made.
        g_mainFrame = nullptr;
        // Undone by hand like the pointer above, since the destructor's body would have done both.
        // The members already built are still released as the exception leaves.
        RuntimeEngine::setMainFrameCreated(m_mainFrameFlagBefore);
        throw QXException("the main window's bottom bar could not be made");
    }
}

MainFrame::~MainFrame()
{
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
    *m_self = nullptr;
    // Saving the layout reads the dock layout and the window's placement, so this has to come
    // before the panes are reset below.
    if (m_window)
        DestroyWindow();
    // Points at one of the two menus emptied next, so it is cleared first.
    m_currentMenu = nullptr;
    m_sceneMenu = {};
    m_characterMenu = {};
    m_updateTimerDispatcher.removeAllListeners();
    m_panes.reset();
    m_keyMappingManager.reset();
    RuntimeEngine::setMainFrameCreated(m_mainFrameFlagBefore);
}

MainFrame* MainFrame::getInstance()
{
    return g_mainFrame;
}

// A profile file that cannot be loaded does not stop the start: the failure is shown in a box and
// the standard profile is used instead.
void MainFrame::loadKeyboardProfiles()
{
    // The profiles the person saved, when the data folder could not take them.
    const std::string file = PreferencesLocation::forReading(FileProject::getInstance().getImportPath(
        KeyMappingManager::kProfilesFileType, KeyMappingManager::kProfilesFileName));
    try {
        m_keyMappingManager->load(file);
    } catch (const std::exception& error) {
        // The person still has every command, on the standard keys, and is
        // told which file to mend and what is wrong in it.
        const std::string fault = error.what();
        // The file is put in front only when the error does not name it already: "bad key" becomes
        // the path, a colon and "bad key", while a text that contains the path stays as it is.
        const std::string named = fault.find(file) == std::string::npos ? file + ": " + fault : fault;
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, std::string(MainWindowTexts::kKeyboardProfilesFailed) + "\n\n" + named));
        m_keyMappingManager->reset();
        m_keyMappingManager->setProfile(KeyMappingManager::kStandardProfileName);
    }
}

void MainFrame::show()
{
    m_window->show();
}

// Returns 0 when the window is complete and -1 when the panes could not be made, which the
// constructor turns into an exception. The layout is loaded after the panes exist, since it
// arranges them, and the timers start last, since a tick uses the panes.
int MainFrame::OnCreate()
{
    const ProgramIcons icons;
    m_window->setIcons(icons.big(), icons.small());

    m_sceneMenu = MainMenus::load(MainMenus::kSceneMenuResource);
    m_characterMenu = MainMenus::load(MainMenus::kCharacterMenuResource);
    // The scene menu is only the starting choice; updateForDocumentKind picks again by the
    // document's kind.
    showMenu(&m_sceneMenu);

    if (!m_panes->create(*m_window, [this](int id) { sendCommand(id); }))
        return -1;

    // Places the window without asking for it to be shown; show() does that later.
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

void MainFrame::OnDestroy()
{
    m_updateTimer.reset();
}

// True lets the window close, false keeps it. False comes from Cancel, or from Yes when the save
// did not succeed; No closes without saving. A running mode is stopped before the question, so it
// stays stopped even if the person then cancels.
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
    // Reached only once closing is certain, so a cancelled close leaves the runtime going.
    m_services->stopRuntime();
    return true;
}

void MainFrame::OnTimer(int timerId)
{
    if (timerId == kIdleTimerId)
        return;
    // The bars poll the router at each update tick for the state of their commands, so a handler
    // that changes something does not have to tell the bars.
    m_panes->updateBarControls(m_router);
    m_updateTimerDispatcher.dispatch(0);
    // A run that a failure stopped on the engine's thread is told here, on
    // the window's; taken before the box shows, so it is told once.
    if (const std::string failure = m_services->takeRunFailure(); !failure.empty())
        platform::ui::messageBox(
            platform::ui::MessageRequest(kApplicationTitle, failure, platform::ui::MessageIcon::Error));
}

// Saves the layout, drops the timers and hides the window. The form object itself stays until the
// frame's members are destroyed; false means there was no form.
bool MainFrame::DestroyWindow()
{
    if (!m_window)
        return false;
    {
        // Every value of the layout goes into the store in one write.
        const platform::os::RegistryWriteBatch oneWrite(platform::os::RegistryHive::CurrentUser);
        // saveLayout opens a batch of its own inside this one.
        if (m_saveLayoutOnExit)
            saveBarState();
        // Written even when saving is off, because this value is what remembers at the next start
        // that it is off.
        if (const platform::ui::ApplicationProfile* store = getProfile())
            store->writeInt(kLayoutSection, kSaveOnExitValue, m_saveLayoutOnExit ? 1 : 0);
    }
    OnDestroy();
    m_idleTimer.reset();
    // With the handler gone, nothing after this point can ask the save question again.
    m_window->onClose({});
    m_window->hide();
    return true;
}

// The route is worked out before the edit is ended and the selection cleared, and is returned
// unchanged: a frame key has these effects in addition to going where the filter sends it.
platform::ui::KeyRoute MainFrame::PreTranslateMessage(const platform::ui::KeyMessage& key)
{
    const platform::ui::KeyRoute route = FrameKeyFilter::route(key);
    if (FrameKeyFilter::isFrameKey(key)) {
        m_services->endCharacterInSceneEdit();
        m_services->deselectAll();
    }
    return route;
}

// Applies a stored layout. `section` chooses only where the panes' state is read from; the
// placement, the lock and the save-on-exit value come from kLayoutSection whichever section is
// asked for. With `show` false the window is placed but not brought up.
void MainFrame::loadLayout(bool show, const std::string& section)
{
    using platform::ui::WindowPlacement;
    const platform::ui::ApplicationProfile* store = getProfile();
    std::optional<WindowPlacement> stored;
    // Parsing gives nothing when the text holds no usable placement, and the fallback below then
    // takes over, as it does without a profile.
    if (store)
        stored = StoredPlacement::parse(store->getString(kLayoutSection, kPlacementValue), frameDesktop());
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
    // A pane state that fails the check is not loaded, so the panes stay as they are.
    if (store && verifyBarState(section))
        m_panes->getDockLayout()->loadState(*store, section);
    // With no stored value, or no profile, the layout is unlocked (0) and is saved on exit (1).
    m_layoutLocked = store && store->getInt(kLayoutSection, kLayoutLockedValue, 0) != 0;
    m_panes->setLocked(m_layoutLocked, false);
    m_saveLayoutOnExit = !store || store->getInt(kLayoutSection, kSaveOnExitValue, 1) != 0;
    // Without a usable stored placement, the layout at hand becomes the recovery state that
    // resetLayout returns to. saveLayout also stores the placement, so the next start normally
    // finds one and leaves the recovery state alone. This comes after the lock is read, because
    // saveLayout writes the lock too.
    if (fallback)
        saveLayout(kRecoveryStateSection);
}

// Does nothing without a profile. As in loadLayout, only the panes go under `section`; saving the
// recovery state therefore also replaces the one stored placement.
void MainFrame::saveLayout(const std::string& section)
{
    const platform::ui::ApplicationProfile* store = getProfile();
    if (!store)
        return;
    // The panes, the placement and the lock go into the store in one write.
    const platform::os::RegistryWriteBatch oneWrite(platform::os::RegistryHive::CurrentUser);
    m_panes->getDockLayout()->saveState(*store, section);
    store->writeString(kLayoutSection, kPlacementValue, StoredPlacement::format(platform::ui::getPlacement(*m_window)));
    store->writeInt(kLayoutSection, kLayoutLockedValue, m_layoutLocked ? 1 : 0);
}

void MainFrame::saveBarState()
{
    saveLayout(kBarStateSection);
}

// Without a profile the answer is true, so it does not mean that there is a state to load;
// loadLayout tests for the profile first.
bool MainFrame::verifyBarState(const std::string& section) const
{
    const platform::ui::ApplicationProfile* store = getProfile();
    return !store || m_panes->getDockLayout()->verifyState(*store, section);
}

// Takes the panes back to the recovery state. The placement is still the last one stored, since
// there is only one.
void MainFrame::resetLayout()
{
    loadLayout(true, kRecoveryStateSection);
    if (MultiTrackView::Frame* timeline = m_panes->getTimelineFrame())
        timeline->view().relayout();
    m_panes->setLocked(false, false);
}

void MainFrame::OnLockLayout()
{
    m_layoutLocked = !m_layoutLocked;
    m_panes->setLocked(m_layoutLocked, true);
}

void MainFrame::OnResetLayout()
{
    resetLayout();
}

// Goes back to the layout last saved, dropping rearrangements made since then.
void MainFrame::OnRestoreLayout()
{
    loadLayout(true, kBarStateSection);
}

void MainFrame::rebuildAccelerators()
{
    const platform::ui::AcceleratorTable& table = m_keyMappingManager->getAcceleratorTable();
    // The flag tells "never installed" from "installed but empty": without it an empty first table
    // would equal the empty list and never be installed.
    if (m_acceleratorsInstalled && sameAccelerators(m_installedAccelerators, table.entries()))
        return;
    platform::ui::setAccelerators(*m_window, table);
    m_installedAccelerators = table.entries();
    m_acceleratorsInstalled = true;
    // NotFoundException when no profile has the current name.
    const KeyMapping& profile = m_keyMappingManager->getProfile(m_keyMappingManager->getCurrentProfileName());
    // Null in full screen, so new keys do not bring the menu bar back there. Otherwise the bar is
    // installed again, to show the texts just changed.
    if (m_currentMenu) {
        updateMenuShortcuts(*m_currentMenu, profile);
        showMenu(m_currentMenu);
    }
}

// Replaces the shortcut part of each item's text and keeps its label. Items without text, or whose
// id has no command name, are left alone.
void MainFrame::updateMenuShortcuts(platform::ui::MenuData& menu, const KeyMapping& profile)
{
    menu.forEachCommand([&](platform::ui::MenuData::Item& item) {
        const std::string* command = m_keyMappingManager->getCommandName(item.id);
        if (!command || item.text.empty())
            return;
        // NotFoundException when the profile has no binding for it.
        const KeyPressInfo& binding = profile.getBinding(command);
        platform::ui::MenuText text = platform::ui::MenuText::split(item.text);
        // Writes the key's text into its second argument, which join then puts back behind the
        // label.
        KeyMapping::getKeyText(binding, text.shortcut);
        item.text = text.join();
    });
}

void MainFrame::setCommandSink(std::function<void(int commandId)> sink)
{
    m_commandSink = std::move(sink);
}

// The common way in for the form's and the panes' commands; any of the router's targets may handle
// the id.
void MainFrame::sendCommand(int id)
{
    m_router.execute(id);
}

// Asks only the frame's own map, unlike sendCommand, which tries the whole route.
bool MainFrame::OnCommand(int id)
{
    // The frame's handlers are the rows of MainCommandMap.
    return m_commandMap.onCommand(id);
}

// The frame keeps the pointer, so the menu must outlive its time as the current one. Null only
// forgets the current menu; the window's bar is not touched here.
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
        // Taken while the window still has its frame, since this is what leaving full screen
        // restores.
        m_savedPlacement = platform::ui::getPlacement(*m_window);
        platform::ui::setWindowDecorations(*m_window, false);
        m_fullScreenMenu = m_currentMenu ? m_currentMenu : &m_sceneMenu;
        // Keeps rebuildAccelerators from installing a menu bar during full screen; the menu to
        // return to is held in `m_fullScreenMenu`.
        m_currentMenu = nullptr;
        const platform::ui::Rect screen = frameDesktop();
        // Starts one pixel outside the screen and adds the sizing frame's measures: on a 1920 by
        // 1080 screen at the origin the window begins at -1, -1 and is 1920 plus the frame's width
        // wide, so the screen is covered to its edges.
        m_window->setBounds(screen.left - 1, screen.top - 1, screen.width() + SystemMetrics::kSizingFrameWidth,
                            screen.height() + SystemMetrics::kSizingFrameHeight);
        m_window->show();
        m_window->activate();
    } else {
        platform::ui::setWindowDecorations(*m_window, true);
        // May differ from the menu shown before, because updateForDocumentKind changes it when the
        // document's kind changes during full screen.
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
    // Each call removes one event and reads the selection afresh. With two desired poses among
    // three selected events the calls give true, true and false. The loop ends only because
    // deselectObject takes the event out of the selection.
    while (deselectDesiredPoseEvent()) {
    }
}

// Returns after the first match, since the deselection has just changed the list being walked.
// True means the caller should ask again.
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
    if (NodeView* view = m_panes->getNodeView())
        view->refreshTree();
}

void MainFrame::redrawViewport()
{
    if (m_renderView)
        m_renderView->requestRedraw();
}

// An empty string stands for having no profile to read from.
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
    // The path is captured by value because the caller has moved on when this runs. The frame may
    // be gone too: then the lock fails, or the cell holds null while the destructor is still at
    // work.
    platform::ui::GuiThread::post([self, fileName] {
        if (auto frame = self.lock(); frame && *frame)
            (*frame)->saveWindowImage(fileName);
    });
}

// Rendering or writing may throw. The message goes to the console and the exception stops here, so
// it does not escape from the posted task.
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
    // Stored before the rest, because focusViewport reads it. Null means the view is going, and
    // the centre is then emptied below.
    m_renderView = view;
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->loadColours();
    if (!newView)
        return;
    platform::ui::DockLayout* layout = m_panes->getDockLayout();
    if (view) {
        // A view that arrives during full screen has missed the switch, so it is given the present
        // state.
        view->setFullScreen(m_fullScreen);
        if (layout)
            layout->setCentral(view->getWindow());
        focusViewport();
    } else if (layout) {
        layout->setCentral(nullptr);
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

// A handler may leave either value unset: an unset `enabled` counts as enabled and an unset
// `checked` as unchecked.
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

// "Walk" with the caption "Editor" gives "Walk - Editor"; an empty document title gives the
// caption alone.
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

// Any kind other than a scene gets the character menu. In full screen the choice is only noted,
// and OnFullScreen installs it on the way out.
void MainFrame::updateForDocumentKind()
{
    const int kind = m_services->getDocumentKind();
    const bool scene = kind == OrvActionDoc::kSceneDocument;
    // Full screen keeps the window without a menu bar until it is left.
    if (!m_fullScreen)
        showMenu(scene ? &m_sceneMenu : &m_characterMenu);
    else
        m_fullScreenMenu = scene ? &m_sceneMenu : &m_characterMenu;
    m_panes->showForDocumentKind(kind, m_services->getPreviousKind());
    if (m_renderView)
        m_renderView->setStatusText();
}

// Kept even when there is no edit context yet; refreshCharacterEditState passes it on once there
// is one.
void MainFrame::setEditedCharacterName(const std::string& name)
{
    m_editedCharacterName = name;
    if (QXData::CharacterEditContext* context = m_services->getCharacterEditContext())
        context->setName(name);
}

// Brings the edit context, the active character and the viewport into line. Without a context
// nothing happens, and when pair editing does not begin only the name has been set.
void MainFrame::refreshCharacterEditState()
{
    using QXData::CharacterEditContext;
    CharacterEditContext* context = m_services->getCharacterEditContext();
    if (!context)
        return;
    context->setName(m_editedCharacterName);
    if (!context->beginPairEditing())
        return;
    // At most one member is made active, and the simulation member is tried first. When neither is
    // active the choice is left as it is.
    if (context->isActiveCharacter(CharacterEditContext::kSimulationMember))
        m_services->setActiveEditCharacter(CharacterEditContext::kSimulationMember, false);
    else if (context->isActiveCharacter(CharacterEditContext::kReferenceMember))
        m_services->setActiveEditCharacter(CharacterEditContext::kReferenceMember, false);
    if (m_renderView) {
        m_renderView->stopCameraTracking();
        m_renderView->setStatusText();
        m_renderView->requestRedraw();
    }
    // Comes last, after the active character has been settled.
    context->synchronise();
}

void MainFrame::updateSceneNotesForCharacterEdit()
{
    const QXData::CharacterEditContext* context = m_services->getCharacterEditContext();
    // No context counts as not editing a pair.
    m_panes->updateSceneNotes(context && context->isEditingPair());
}

void MainFrame::refreshTimeline()
{
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->relayout();
}

void MainFrame::setAutoCreateConnections(bool on)
{
    if (RigEditor* editor = m_panes->getRigEditor())
        editor->setAutoCreateConnections(on);
}

void MainFrame::reloadColours()
{
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->loadColours();
    m_panes->applyPropertyEditorColours();
}

RenderViewSizeSource::Size MainFrame::getRenderViewSize() const
{
    // Null both when there is no view and when the view has no window yet; the result is then a
    // default Size.
    const platform::ui::FrameView* view = m_renderView ? m_renderView->getWindow() : nullptr;
    if (!view)
        return {};
    return {view->width(), view->height()};
}

// The window as the command classes reach it.

void MainFrame::suspendViews()
{
    // resumeViews is the counterpart, and a caller has to reach it on its failure paths as well.
    // Whichever of the two views is missing is passed over.
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->suspendPainting();
    if (m_renderView)
        m_renderView->pauseRendering();
}

void MainFrame::resumeViews()
{
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->resumePainting();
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
    if (MultiTrackView::TriggeredEventView* timeline = m_panes->getTriggeredEventView())
        timeline->invalidate();
}

const platform::ui::Widget& MainFrame::dialogOwner()
{
    return window();
}

void MainFrame::showPropertyEditor()
{
    m_panes->showPropertyEditor();
}

// The window's own commands: panes and the viewport menu.

bool MainFrame::hasPane(int paneId) const
{
    // False for an unknown id, and also before the panes are made.
    return m_panes && m_panes->paneWithId(paneId) != nullptr;
}

bool MainFrame::isPaneShown(int paneId) const
{
    const platform::ui::DockLayout* layout = m_panes ? m_panes->getDockLayout() : nullptr;
    const platform::ui::DockPane* pane = m_panes ? m_panes->paneWithId(paneId) : nullptr;
    return layout && pane && layout->paneShown(*pane);
}

void MainFrame::OnTogglePane(int paneId)
{
    m_panes->togglePane(paneId, m_services->getEngine());
}

void MainFrame::showViewportContextMenu(ScreenPoint point)
{
    platform::ui::Menu menu;
    m_commands->createDisplay().buildViewportMenu(menu);

    // The route's update handlers set the marks and states as it opens; the
    // chosen command runs once the menu has closed.
    const int chosen = menu.track(point.x, point.y, [this](int id, platform::ui::MenuItem& item) {
        // Only what a handler has set is applied; an unset value leaves the item as
        // buildViewportMenu made it.
        const platform::ui::CommandUpdate update = m_router.update(id);
        if (update.enabled)
            item.setEnabled(*update.enabled);
        if (update.checked)
            item.setChecked(*update.checked);
    });
    // Zero means the menu closed without a choice.
    if (chosen == 0)
        return;
    // The view is told that its menu is over before the chosen command is posted.
    if (m_renderView)
        m_renderView->endContextMenu();
    postCommand(chosen);
}

void MainFrame::importAtFrame(int frame, int row)
{
    // Runs inside ReportedFailure, whereas importFile below calls straight through, so an
    // exception there reaches its caller.
    ReportedFailure::run([this, frame, row] { m_commands->importExport().importAtFrame(frame, row); });
}

void MainFrame::importFile(const std::string& path, const std::string& extension, int frame, int row, bool external)
{
    m_commands->importExport().importFile(path, extension, frame, row, external);
}

// The short form imports at frame 0 and row 0 and marks the file as external.
void MainFrame::importFile(const std::string& path, const std::string& extension)
{
    importFile(path, extension, 0, 0, true);
}
