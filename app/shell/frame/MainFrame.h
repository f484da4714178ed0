#pragma once

// The folder app/shell/frame holds the main frame (`MainFrame`: the window,
// the layout's persistence, the menus, the timers and the command route) and
// what it is made of:
// - its panes and modeless windows, one accessor each (`MainPanes`, reached
//   through `panes()`), and the pane table they are docked by
//   (`MainPaneTable`);
// - its two menu bars, the toolbar's two sets and the bottom bar's
//   transport buttons as lists of command ids (`MainMenus`, resources 129
//   and 230; `MainToolbar`);
// - the command table (`MainCommandMap`): one row per command with its id,
//   menu label, key name, default key, handler, update rule, and where it
//   has them its create rule, pane, viewport-menu caption and toolbar
//   button; the frame's map, the menus' labels, the keyboard profiles'
//   names, the viewport menu's captions and the buttons all come from it;
// - what the rows run on (`MainCommandContext`: the command classes, the
//   frame's services and the window as the rows see it,
//   `MainWindowCommands`) and the command classes themselves, made on first
//   use over their services (`MainCommands`);
// - the stops of the command route around it (`MainCommandTargets`: the
//   viewport view before it, the document and the application after it);
// - the stored window placement "Layout"/"CFrameWnd" with its fallback
//   (`StoredPlacement`), the key rule before its accelerators
//   (`FrameKeyFilter`), the window capture written as a BMP file
//   (`WindowImageFile`) and the window texts (`MainWindowTexts`);
// - the property editor kept in step: a selection change handed from the
//   renderer's thread to the GUI thread (`PropertySelectionRelay`), and the
//   values marked stale by the frame-buffer event on any thread and shown
//   again at the GUI thread's update tick (`PropertyValueRefresh`);
// - the services it asks of the document, the current mode, the engine and
//   the runtime (`MainFrameServices`, beyond the selection calls it shares
//   with its commands), answered by `DocumentFrameServices`.

#include "app/shell/keyboard/KeyMappingManager.h"
#include "app/shell/frame/MainCommandContext.h"
#include "app/shell/frame/MainCommandTargets.h"
#include "app/shell/frame/MainCommands.h"
#include "app/shell/frame/MainPanes.h"
#include "app/shell/frame/MainWindowCommands.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/panels/UpdateTimerEventListener.h"
#include "base/core/commands/EventDispatcher.h"
#include "fileio/RenderViewSizeSource.h"
#include "platform/ui/keys/AcceleratorTable.h"
#include "platform/ui/Rect.h"
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/commands/CommandRouter.h"
#include "platform/ui/docking/MenuBarData.h"
#include "platform/ui/docking/WindowPlacement.h"
#include "platform/ui/framework/DocumentFrame.h"
#include "runtime/WindowImageExportClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileIOInterface;
class GettingStartedPage;
class MainFrameServices;
class OrvActionDoc;
namespace platform::ui {
class ApplicationProfile;
class Form;
class FormTimer;
class Menu;
} // namespace platform::ui

// kestrova's main window: the controller of its panes' layout (kept in the
// profile), its two menu bars, the update tick that refreshes the panels,
// the keyboard routing through the current profile's accelerators, full
// screen, the close question and the capture of the whole window for the
// image exporter. Its window is a thin Form with a DockLayout; the panes
// and the layout are its MainPanes, the rest of the state is here. GUI
// thread only, but for exportWindowImage.
class MainFrame : public platform::ui::DocumentFrame,
                  public MainFrameInterface,
                  public RenderViewSizeSource,
                  public WindowImageExportClient,
                  public MainWindowCommands {
public:
    static constexpr int kDefaultClientWidth = 1024;
    static constexpr int kDefaultClientHeight = 768;

    // The window timers: the GUI update tick and the idle timer.
    static constexpr int kUpdateTimerId = 1;
    static constexpr int kIdleTimerId = 2;
    static constexpr int kUpdateTimerPeriodMs = 33;
    static constexpr int kIdleTimerPeriodMs = 60000;
    static constexpr int kUndoHistoryTemplate = 371;

    // Profile sections and values of the layout.
    static constexpr const char* kLayoutSection = "Layout";
    static constexpr const char* kPlacementValue = "CFrameWnd";
    static constexpr const char* kLayoutLockedValue = "Layout Locked";
    static constexpr const char* kSaveOnExitValue = "Layout Save On Exit";
    static constexpr const char* kBarStateSection = "BarState";
    static constexpr const char* kRecoveryStateSection = "RecoveryState";

    using UpdateTimerDispatcher = EventDispatcher<UpdateTimerEventListener, &UpdateTimerEventListener::updateTimerEvent>;

    // What a frame is made with. Without services the frame answers
    // through the program's document; without a profile it keeps its
    // layout in the application's.
    struct Setup {
        OrvActionDoc* document = nullptr;
        std::string caption;
        std::unique_ptr<MainFrameServices> services;
        const platform::ui::ApplicationProfile* profile = nullptr;
    };

    // Makes the frame and its window (not shown yet): the keyboard
    // profiles of the project, the panes, the menus and the timers, and the
    // layout of the profile.
    MainFrame(OrvActionDoc& document, std::string caption);
    explicit MainFrame(Setup setup);
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // The frame, or null while there is none.
    static MainFrame* getInstance();

    platform::ui::Form& window() const { return *m_window; }
    RenderView* getRenderView() const override { return m_renderView; }
    OrvActionDoc* getDocument() const { return m_document; }

    void show();

    // Window handlers.
    // -1 when the bottom bar cannot be made, else 0.
    int OnCreate();
    void OnDestroy();
    // False keeps the window open.
    bool OnClose();
    void OnTimer(int timerId);
    // Saves the layout when asked to on exit, then destroys the window.
    bool DestroyWindow();
    bool isWindowDestroyed() const { return m_window == nullptr; }
    // The route of a key press in the window before its accelerators.
    platform::ui::KeyRoute PreTranslateMessage(const platform::ui::KeyMessage& key);

    UpdateTimerDispatcher& getUpdateTimerDispatcher() { return m_updateTimerDispatcher; }
    void addUpdateTimerListener(UpdateTimerEventListener* listener) override
    {
        m_updateTimerDispatcher.addListener(listener);
    }
    void removeUpdateTimerListener(UpdateTimerEventListener* listener) override
    {
        m_updateTimerDispatcher.removeListener(listener);
    }

    // Layout persistence.
    void loadLayout(bool show, const std::string& section);
    void saveLayout(const std::string& section);
    void saveBarState() override;
    void resetLayout();
    bool verifyBarState(const std::string& section) const;
    bool isLayoutLocked() const override { return m_layoutLocked; }
    bool isSaveLayoutOnExit() const override { return m_saveLayoutOnExit; }
    void toggleSaveLayoutOnExit() override { m_saveLayoutOnExit = !m_saveLayoutOnExit; }
    void OnLockLayout() override;
    void OnResetLayout() override;
    void OnRestoreLayout() override;

    // The window's accelerators become those of the current keyboard
    // profile when they are not yet, and the menu's shortcut texts follow.
    void rebuildAccelerators();
    // Rewrites the shortcut text of every item of the menu whose command
    // the profile binds.
    void updateMenuShortcuts(platform::ui::MenuData& menu, const KeyMapping& profile);
    KeyMappingManager& getKeyMappingManager() { return *m_keyMappingManager; }
    // Where the accelerators' and the menus' commands go.
    void setCommandSink(std::function<void(int commandId)> sink);
    // Runs a command of the frame's own; false for any other id.
    bool OnCommand(int id);
    // Whether a command of the frame's own can run now, and whether its
    // item shows a check.
    struct CommandState {
        bool enabled = true;
        bool checked = false;
        constexpr bool operator==(const CommandState&) const = default;
    };
    CommandState getCommandState(int id);
    // The route of every command of the window, whether from a menu, a key,
    // a button or posted: the view, this frame's map, the document, the
    // application. The frame's map is MainCommandMap's rows.
    platform::ui::CommandRouter& getCommandRouter() { return m_router; }
    MainFrameServices& getFrameServices() { return *m_services; }
    // The caption reads "<document title> - <program caption>".
    void updateFrameTitle(const std::string& documentTitle) override;
    // The 3D view's client size; zero without a view.
    Size getRenderViewSize() const override;

    const std::string& getEditedCharacterName() const { return m_editedCharacterName; }

    // The menu bar shown now (null in full screen), and the two held.
    const platform::ui::MenuData* getCurrentMenu() const { return m_currentMenu; }
    platform::ui::MenuData& getSceneMenu() { return m_sceneMenu; }
    platform::ui::MenuData& getCharacterMenu() { return m_characterMenu; }

    // Switches full-screen mode: caption, border and menu go and the window
    // covers the screen; back, the placement before is restored.
    void OnFullScreen() override;
    bool isFullScreen() const override { return m_fullScreen; }

    // Gives the keyboard focus to the 3D view (to the frame without one).
    void focusViewport();
    bool deselectDesiredPoseEvent();
    std::string getDefaultFolder(const std::string& key);
    // The profile the layout and the folders are kept in; null without one.
    const platform::ui::ApplicationProfile* getProfile() const { return m_profile; }

    // The creator of the "AVI" format: a new AVIIO, or a copy of the AVIIO
    // given; QXException for a source of another format.
    static std::unique_ptr<FileIOInterface> createAVIFileIO(const FileIOInterface* source);

    // Queues a capture of the whole window to the GUI thread and returns at
    // once; the capture is written as an uncompressed BMP file. Any thread.
    void exportWindowImage(const std::string& fileName) override;
    // The capture itself, on the GUI thread.
    void saveWindowImage(const std::string& path);

    // The panes, their layout and the modeless windows.
    MainPanes& panes() const { return *m_panes; }

    // MainFrameInterface
    void setRenderView(RenderView* view) override;
    // The viewport's context menu, built from the scene as it is now and
    // tracked at the point; the chosen command is posted.
    void showViewportContextMenu(ScreenPoint point) override;
    bool isSceneDocument() override;
    bool isCharacterDocument() override;
    platform::ui::Rect getWindowRect() override;
    std::string getProfilePath(const std::string& key) override;
    void setProfilePath(const std::string& key, const std::string& folder) override;
    void refreshCharacterEditState() override;
    void updateForDocumentKind() override;
    void setEditedCharacterName(const std::string& name) override;
    void refreshTimeline() override;
    void updateSceneNotesForCharacterEdit() override;
    void setAutoCreateConnections(bool on) override;
    void reloadColours() override;
    void postCommand(int id) override { m_router.post(id); }
    void redrawViewport() override;
    void takeFocusBack() override;

private:
    void loadKeyboardProfiles();
    void showMenu(platform::ui::MenuData* menu);
    void sendCommand(int id);

    // The destructor undoes them in the order of the main window's
    // destruction; what is left goes in reverse order of declaration.
    OrvActionDoc* m_document = nullptr;
    std::unique_ptr<MainFrameServices> m_services;
    const platform::ui::ApplicationProfile* m_profile = nullptr;
    std::shared_ptr<MainFrame*> m_self;
    std::unique_ptr<platform::ui::Form> m_window;
    std::string m_caption;
    std::unique_ptr<KeyMappingManager> m_keyMappingManager;
    std::unique_ptr<MainPanes> m_panes;
    bool m_layoutLocked = false;
    bool m_saveLayoutOnExit = false;
    bool m_fullScreen = false;
    RenderView* m_renderView = nullptr;
    std::unique_ptr<platform::ui::FormTimer> m_updateTimer;
    std::unique_ptr<platform::ui::FormTimer> m_idleTimer;
    UpdateTimerDispatcher m_updateTimerDispatcher;
    platform::ui::MenuData m_sceneMenu;
    platform::ui::MenuData m_characterMenu;
    platform::ui::MenuData* m_currentMenu = nullptr;
    // The menu bar that comes back when full screen is left.
    platform::ui::MenuData* m_fullScreenMenu = &m_sceneMenu;
    platform::ui::WindowPlacement m_savedPlacement;
    std::vector<platform::ui::Accelerator> m_installedAccelerators;
    bool m_acceleratorsInstalled = false;
    std::function<void(int)> m_commandSink;
    // The command route; it goes before the targets it walks.
    platform::ui::Document* getCommandDocument() const;
    platform::ui::CommandMap m_commandMap;
    RenderViewCommandTarget m_viewCommands{[this] { return m_renderView; }};
    DocumentCommandTarget m_documentCommands{[this] { return getCommandDocument(); }};
    ApplicationCommandTarget m_applicationCommands{[this] { return m_commandSink; }};
    platform::ui::CommandRouter m_router;
    bool m_mainFrameFlagBefore = false;
    std::string m_editedCharacterName;

    // The command classes the table's rows run, over their services.
    std::unique_ptr<MainCommands> m_commands;
    // The welcome page and its command; the page's links run the help
    // commands above, so it goes first.
    std::unique_ptr<GettingStartedPage> m_gettingStarted;

public:
    MainCommands& commands() { return *m_commands; }
    GettingStartedPage& gettingStarted() override { return *m_gettingStarted; }
    // What the command table's rows run on: the command classes, the
    // frame's services and this window.
    MainCommandContext commandContext() { return {*m_commands, *m_services, *this}; }

    // MainWindowCommands
    void prepareForRun() override;
    // The timeline and the viewport stop drawing while the scene changes,
    // and are laid out and drawn once afterwards; a missing one is skipped.
    void suspendViews() override;
    void resumeViews() override;
    void refreshViewStatus() override;
    void requestViewRedraw() override;
    void refreshNodeView(int index) override;
    void invalidateTimeline() override;
    void showPropertyEditor() override;
    MainFrameInterface& frameInterface() override { return *this; }
    const platform::ui::Widget& dialogOwner() override;
    WindowImageExportClient& imageExportClient() override { return *this; }

    // Shows a hidden pane and hides a shown one; the node view is refreshed
    // and marks the engine's selection when it is shown.
    void OnTogglePane(int paneId) override;
    bool hasPane(int paneId) const override;
    bool isPaneShown(int paneId) const override;

    // Import... and Create Animation Event: an import at the current frame.
    void importAtFrame(int frame, int row) override;
    void importFile(const std::string& path, const std::string& extension, int frame, int row, bool external);
    // A new character's interchange file, on the document's behalf: at frame
    // 0, without timeline events or the selection's details.
    void importFile(const std::string& path, const std::string& extension) override;
};
