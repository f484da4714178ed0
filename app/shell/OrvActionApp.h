#pragma once

// The folder app/shell holds the application object (`OrvActionApp`: run log
// and program folder, start-up, idle update, the first look at mouse and key
// input, the file commands) with its command line
// (`OrvActionCommandLineInfo`), the crash rescue (`CrashRescue`), the About
// box (`CAboutDlg`) and the program's registration routine
// (`registerKestrovaClasses`); `program/main.cpp` is the `kestrova` program;
// the main frame is in `frame/`, its commands in `commands/`, the document in
// `document/`, the keyboard profiles in `keyboard/`, version control in
// `versioncontrol/`, what start-up shows in `startup/`, and what every part
// shares (the message boxes' title, the dialogs' default folders) in
// `common/`. The sub-folders include downwards only, in the order common ->
// versioncontrol -> keyboard -> document -> commands -> startup -> frame ->
// this folder -> program (scripts/check-layers, which allows no crossing
// here).

#include "app/shell/commands/ApplicationCommands.h"
#include "app/shell/common/ApplicationServices.h"
#include "app/shell/startup/UpdateChecker.h"
#include "platform/os/MessageHook.h"
#include "platform/ui/Application.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CrashRescue;
class FolderDialogQuestion;
class MainFrame;
class OrvActionDoc;
class OrvActionDocManager;
class OrvActionDocTemplate;

namespace Properties {
class FolderQuestion;
}
namespace platform::os {
class NamedMutex;
}
namespace platform::ui {
class ApplicationProfile;
class RecentFileList;
} // namespace platform::ui

// kestrova's application object: the run log and the program's folder, the
// start-up sequence, the idle update, the first look at mouse and key
// input, the file commands and the About box. One per process, made in
// main() right after the GUI application; every operation runs on the GUI
// thread.
class OrvActionApp : public ApplicationCommands, public ApplicationServices {
public:
    static constexpr const char* kProgramName = "kestrova";
    static constexpr const char* kLongVersion = "2.7.1.7332";
    static constexpr const char* kShortVersion = "2.7.1";
    static constexpr int kBuildNumber = 7332;
    // The profile under "Software\Tavolant": one word ending in the long
    // version. It is also the build text of every XML save.
    static constexpr const char* kRegistryKey = "Tavolant";
    static constexpr const char* kProfileName = "kestrova2.7.1.7332";
    static constexpr int kRecentFileCount = 10;
    static constexpr const char* kMutexName = "TavolantKestrova";
    static constexpr const char* kLogFileName = "kestrovaLog.txt";
    // The run before this one's log, kept so that its last lines (a crash's
    // among them) survive the next start.
    static constexpr const char* kPreviousLogFileName = "kestrovaLog.1.txt";
    static constexpr const char* kCreatedLogLine = "Created log file";
    static constexpr const char* kNoSplashFlag = "nosplash";
    static constexpr const char* kSaveChangesQuestion = "Would you like to save your changes?";
    // What a settings store that cannot be read is told with: the caption,
    // the text with the fault naming the file, then where the damaged file
    // is kept ("'." after it), or why the settings cannot be kept.
    static constexpr const char* kSettingsDamagedCaption = "ERROR";
    static constexpr const char* kSettingsDamagedText = "The settings file could not be read: ";
    static constexpr const char* kSettingsStartedAnewText =
        "kestrova starts with its default settings and keeps the damaged file as '";
    static constexpr const char* kSettingsNotKeptText =
        "kestrova starts with its default settings, and cannot keep changes to them: ";
    // What a damaged file of the installed data folder, which cannot be
    // defaulted, is told with before the program ends: the text, then the
    // fault naming the file.
    static constexpr const char* kInstallDamagedCaption = "ERROR";
    static constexpr const char* kInstallDamagedText =
        "kestrova cannot start: a file it was installed with is damaged.\r\n";

    // Opens the run log in the writable folder for `programFolder` and makes
    // that folder the current one; installs the crash rescue and, while the
    // GUI application exists, the idle, pre-dispatch and exception hooks and
    // the message boxes of the libraries' messages (`showMessage`).
    // With `processHandlers` an exception escaping another thread and a
    // fatal signal are caught too (one line in the run log, then the end).
    explicit OrvActionApp(const std::filesystem::path& programFolder, bool processHandlers = true);
    ~OrvActionApp() override;
    OrvActionApp(const OrvActionApp&) = delete;
    OrvActionApp& operator=(const OrvActionApp&) = delete;

    // The application, or null outside its life.
    static OrvActionApp* getInstance();

    // The start-up sequence over the command line's parameters (after the
    // program's name); false ends the program.
    bool InitInstance(const std::vector<std::string>& parameters);
    // The accelerators, then the event loop; the exit status.
    int Run();
    // Fires the engine's idle update; true asks for more idle time.
    bool OnIdle(int count);
    // Viewport navigation by mouse and Escape out of full screen; never
    // consumes the message.
    bool PreTranslateMessage(const platform::ui::InputMessage& message);
    // The application's commands, as the command table binds them; false
    // for an id it does not answer.
    bool OnCommand(int id);

    void onFileNew() override;
    void onFileOpen() override;
    void onSaveScene() override;
    void onOpenRecentFile(int id) override;
    void onAppExit() override;
    void onAppAbout() override;
    // The character commands of the document; saving asks nothing first.
    void onNewCharacter() override;
    void onOpenCharacter() override;
    void onSaveCharacter() override;
    void onSaveCharacterAs() override;
    void openScenesFrom(const std::string& folder) override;
    // Opens a document or web address with the desktop's application.
    bool shellOpen(const std::string& target);
    bool confirmSaveChanges() override;
    void replaceSceneWithNew() override;

    // How long start-up's update check may take, for a caller that cannot
    // wait the usual time; set before InitInstance.
    void setUpdateCheckTimeout(std::chrono::milliseconds timeout) { m_updateCheckTimeout = timeout; }

    bool isStarted() const override { return m_started; }
    bool isSplashWanted() const { return m_splashWanted; }
    void clearSplashWanted() { m_splashWanted = false; }
    int getPendingCommand() const override { return m_pendingCommand; }
    bool isExitRequested() const { return m_exitRequested; }
    const std::filesystem::path& getProgramFolder() const { return m_programFolder; }

    // Null before InitInstance made them.
    platform::ui::ApplicationProfile* getProfile() const override { return m_profile.get(); }
    platform::ui::RecentFileList* getRecentFileList() const override { return m_recentFiles.get(); }
    OrvActionDocManager* getDocManager() const { return m_docManager.get(); }
    OrvActionDoc* getDocument() const;
    MainFrame* getMainFrame() const;
    CrashRescue& getCrashRescue() const { return *m_crashRescue; }

protected:
    // Tells a waiting installer that the program is up.
    virtual void signalStartEvent();

private:
    void initLogFile();
    void installHooks();
    // The idle work, which reaches the engine: installed once start-up is
    // complete.
    void startIdleWork();
    // Sets a damaged settings store aside, so that what the person changes
    // is kept again, and says so once.
    void tellOfDamagedSettings();
    // Names the damaged installed file and its fault in the log and in one
    // box; false, for the start to end on.
    bool endOverDamagedInstall(const std::string& fault);
    void rebuildAccelerators();
    bool processShellCommand(const std::vector<std::string>& parameters);

    std::filesystem::path m_programFolder;
    // The folder the program was started in, before the run moves to its own:
    // a relative file on the command line is the person's, from there.
    std::filesystem::path m_startFolder;
    bool m_started = false;
    bool m_splashWanted = true;
    int m_pendingCommand = kPendingNone;
    bool m_exitRequested = false;
    std::chrono::milliseconds m_updateCheckTimeout = UpdateChecker::kTimeout;
    std::unique_ptr<CrashRescue> m_crashRescue;
    std::unique_ptr<platform::os::NamedMutex> m_mutex;
    std::unique_ptr<platform::ui::ApplicationProfile> m_profile;
    std::unique_ptr<platform::ui::RecentFileList> m_recentFiles;
    std::unique_ptr<OrvActionDocManager> m_docManager;
    OrvActionDocTemplate* m_template = nullptr;
    bool m_hooksInstalled = false;
    bool m_idleHookInstalled = false;
    platform::ui::IdleHook m_previousIdleHook;
    platform::ui::PreDispatchHook m_previousPreDispatchHook;
    platform::ui::ExceptionHandler m_previousExceptionHandler;
    platform::os::MessageHook m_previousMessageHook;
    // The property editor's folder question while the program runs, and
    // the one it replaced.
    std::unique_ptr<FolderDialogQuestion> m_folderQuestion;
    Properties::FolderQuestion* m_previousFolderQuestion = nullptr;
};
