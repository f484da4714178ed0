#include "app/shell/OrvActionApp.h"

#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CrashRescue.h"
#include "app/shell/common/DefaultFolders.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/OrvActionCommandLineInfo.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/shell/document/OrvActionDocTemplate.h"
#include "app/shell/document/RenderDocumentView.h"
#include "app/shell/document/SceneDocumentString.h"
#include "app/shell/startup/UpdateChecker.h"
#include "app/dialogs/FolderDialogQuestion.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/LoadableFromXMLBase.h"
#include "base/core/threads/HighResolutionTimer.h"
#include "base/core/util/Log.h"
#include "base/core/util/UserMessages.h"
#include "platform/os/MessageHook.h"
#include "platform/os/NamedMutex.h"
#include "platform/os/Registry.h"
#include "platform/os/WritableFolder.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/keys/KeyState.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/framework/RecentFileList.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/nodes/renderer/Renderer.h"
#include "tools/Input.h"
#include "tools/ToolList.h"
#include "tools/ToolNumbers.h"

#include <iostream>
#include <utility>

namespace {

platform::ui::MessageIcon boxIcon(platform::os::MessageIcon icon)
{
    switch (icon) {
    case platform::os::MessageIcon::Error:
        return platform::ui::MessageIcon::Error;
    case platform::os::MessageIcon::Warning:
        return platform::ui::MessageIcon::Warning;
    case platform::os::MessageIcon::Information:
        break;
    }
    return platform::ui::MessageIcon::Information;
}

// A library's message as a message box with an OK button, queued to the
// GUI thread's event loop: the raiser goes on at once. It may hold the
// engine's or the renderer's lock, which the GUI thread may wait for, or be
// halfway through work that the box's own event loop would start again (the
// renderer's set-up, which the first mouse message asks for). Raised off the
// GUI thread, it also goes to standard error, and a fatal error's box is
// shown before the hook returns on the GUI thread, since the program ends
// right after either.
void showMessageBox(const std::string& caption, const std::string& text, platform::os::MessageIcon icon)
{
    const platform::ui::MessageRequest request(caption, text, boxIcon(icon));
    const bool guiThread = platform::ui::GuiThread::isCurrent();
    if (!guiThread)
        std::cerr << caption << ": " << text << std::endl;
    if (guiThread && icon == platform::os::MessageIcon::Error) {
        (void)platform::ui::messageBox(request);
        return;
    }
    platform::ui::GuiThread::post([request] { (void)platform::ui::messageBox(request); });
}

bool isUrl(const std::string& target)
{
    return target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
}

} // namespace

OrvActionApp::OrvActionApp(const std::filesystem::path& programFolder, bool processHandlers)
    : m_programFolder(programFolder), m_crashRescue(std::make_unique<CrashRescue>(*this))
{
    std::error_code error;
    m_startFolder = std::filesystem::current_path(error);
    setInstance(this);
    initLogFile();
    if (processHandlers)
        CrashRescue::installProcessHandlers(Log::getInstance().getFileName());
    installHooks();
}

OrvActionApp::~OrvActionApp()
{
    if (m_hooksInstalled) {
        if (platform::ui::Application* application = platform::ui::Application::instance()) {
            if (m_idleHookInstalled)
                application->setIdleHook(std::move(m_previousIdleHook));
            application->setPreDispatchHook(std::move(m_previousPreDispatchHook));
            application->setExceptionHandler(std::move(m_previousExceptionHandler));
        }
    }
    // The document and its windows go before the profile they read.
    m_docManager.reset();
    if (m_hooksInstalled)
        platform::os::setMessageHook(std::move(m_previousMessageHook));
    if (m_folderQuestion)
        Properties::PropertiesControl::installFolderQuestion(m_previousFolderQuestion);
    if (ApplicationServices::getInstance() == this)
        setInstance(nullptr);
}

OrvActionApp* OrvActionApp::getInstance()
{
    return dynamic_cast<OrvActionApp*>(ApplicationServices::getInstance());
}

void OrvActionApp::initLogFile()
{
    Log& log = Log::getInstance();
    // Relative paths of the whole run resolve against the program's folder.
    std::error_code error;
    std::filesystem::current_path(m_programFolder, error);
    // The log's first line of this run starts the file anew; the log keeps
    // the last run's file aside first (kPreviousLogFileName), also when its
    // own "Start of run" already started this file.
    const std::filesystem::path folder = platform::os::writableFolder(m_programFolder, kProgramName);
    log.setFileName(std::filesystem::absolute(folder / kLogFileName));
    log.write(kCreatedLogLine);
}

void OrvActionApp::installHooks()
{
    platform::ui::Application* application = platform::ui::Application::instance();
    if (!application)
        return;
    m_hooksInstalled = true;
    m_previousPreDispatchHook = application->setPreDispatchHook(
        [this](const platform::ui::InputMessage& message) { return PreTranslateMessage(message); });
    m_previousExceptionHandler = application->setExceptionHandler(
        [this](std::exception_ptr error) { m_crashRescue->onException(error); });
    // Before the document and the renderer start, whose start-up may
    // already have something to say.
    m_previousMessageHook = platform::os::setMessageHook(showMessageBox);
}

bool OrvActionApp::endOverDamagedInstall(const std::string& fault)
{
    Log::getInstance().write(kInstallDamagedText + fault);
    platform::os::showMessage(kInstallDamagedCaption, kInstallDamagedText + fault, platform::os::MessageIcon::Error);
    return false;
}

void OrvActionApp::startIdleWork()
{
    // Only once the engine is whole: a box shown while the start fails runs
    // an event loop of its own, and idle work would reach the engine's
    // remains.
    platform::ui::Application* application = platform::ui::Application::instance();
    if (!m_hooksInstalled || m_idleHookInstalled || !application)
        return;
    m_idleHookInstalled = true;
    m_previousIdleHook = application->setIdleHook([this](int count) { return OnIdle(count); });
}

void OrvActionApp::tellOfDamagedSettings()
{
    const platform::os::DamagedHive damaged =
        platform::os::setAsideDamagedHive(platform::os::RegistryHive::CurrentUser);
    if (!damaged.found)
        return;
    std::string text = kSettingsDamagedText + damaged.problem + "\r\n";
    if (damaged.notRepaired.empty())
        text += kSettingsStartedAnewText + damaged.keptAs.string() + "'.";
    else
        text += kSettingsNotKeptText + damaged.notRepaired;
    Log::getInstance().write(text);
    platform::os::showMessage(kSettingsDamagedCaption, text, platform::os::MessageIcon::Warning);
}

OrvActionDoc* OrvActionApp::getDocument() const
{
    return m_template ? dynamic_cast<OrvActionDoc*>(m_template->document()) : nullptr;
}

MainFrame* OrvActionApp::getMainFrame() const
{
    return m_template ? dynamic_cast<MainFrame*>(m_template->frame()) : nullptr;
}

bool OrvActionApp::InitInstance(const std::vector<std::string>& parameters)
{
    // Held for the whole run; a second instance is neither looked for nor
    // refused.
    m_mutex = std::make_unique<platform::os::NamedMutex>(kMutexName);
    // The installed data cannot be defaulted: a damaged file of it (the path
    // table, the schema, the new scene's project) is named with its fault
    // and the program ends, before any window or document is made, so the
    // box stands alone and nothing half-made is left for its event loop.
    const std::string damagedInstall = OrvSEngine::installedDataProblem();
    if (!damagedInstall.empty())
        return endOverDamagedInstall(damagedInstall);
    tellOfDamagedSettings();

    m_profile = std::make_unique<platform::ui::ApplicationProfile>(kRegistryKey, kProfileName);
    LoadableFromXMLBase::setBuildVersion(kProfileName);
    m_recentFiles = std::make_unique<platform::ui::RecentFileList>(m_profile->keyPath(), kRecentFileCount);
    m_recentFiles->ReadList();

    platform::ui::SingleDocTemplate::Factories factories;
    factories.document = [] { return std::make_unique<OrvActionDoc>(); };
    factories.frame = [this](platform::ui::Document& document) {
        return std::make_unique<MainFrame>(
            static_cast<OrvActionDoc&>(document),
            m_template->getDocString(platform::ui::SingleDocTemplate::DocString::WindowTitle));
    };
    factories.view = [](platform::ui::Document& document, platform::ui::DocumentFrame& frame) {
        MainFrame& mainFrame = static_cast<MainFrame&>(frame);
        return std::make_unique<RenderDocumentView>(static_cast<OrvActionDoc&>(document).getEngine(), mainFrame,
                                                    mainFrame.window());
    };
    auto docTemplate = std::make_unique<OrvActionDocTemplate>(kSceneDocumentString, std::move(factories));
    m_template = docTemplate.get();

    m_docManager = std::make_unique<OrvActionDocManager>(*m_profile);
    m_docManager->setApplicationTitle(kApplicationTitle);
    m_docManager->setRecentFileList(m_recentFiles.get());
    m_docManager->addDocTemplate(std::move(docTemplate));
    // The property editor's path rows choose folders with the folder browser.
    m_folderQuestion = std::make_unique<FolderDialogQuestion>();
    m_previousFolderQuestion = Properties::PropertiesControl::installFolderQuestion(m_folderQuestion.get());

    try {
        onFileNew();
    } catch (const QXException& e) {
        // A fault the first check could not see, in a file the new scene
        // reads: what was made of the window and the document goes first.
        m_template = nullptr;
        m_docManager.reset();
        return endOverDamagedInstall(e.what());
    }
    MainFrame* frame = getMainFrame();
    if (frame) {
        frame->setCommandSink([this](int commandId) { OnCommand(commandId); });
        frame->show();
    }
    m_started = true;
    startIdleWork();
    signalStartEvent();
    // The update check; it may show its dialog modally.
    UpdateChecker::Setup updateCheck;
    updateCheck.profile = m_profile.get();
    updateCheck.url = UpdateChecker::configuredUrl(*m_profile);
    updateCheck.build = kBuildNumber;
    updateCheck.timeout = m_updateCheckTimeout;
    UpdateChecker(std::move(updateCheck)).run(false);
    if (frame && frame->getRenderView())
        frame->getRenderView()->requestRedraw();
    return processShellCommand(parameters);
}

bool OrvActionApp::processShellCommand(const std::vector<std::string>& parameters)
{
    OrvActionCommandLineInfo commandLine(*this);
    commandLine.parse(parameters);
    if (commandLine.shellCommand() == platform::ui::CommandLineInfo::ShellCommand::FileOpen) {
        std::filesystem::path file(commandLine.fileName());
        if (file.is_relative() && !m_startFolder.empty())
            file = m_startFolder / file;
        // A file that cannot be read has been reported; the window stays,
        // with the new scene of the start-up or the one the failed read
        // left in its place.
        m_docManager->openDocumentFile(file.string());
        return getMainFrame() != nullptr;
    }
    onFileNew();
    return getMainFrame() != nullptr;
}

void OrvActionApp::signalStartEvent()
{
    signalInstanceEvent();
}

int OrvActionApp::Run()
{
    rebuildAccelerators();
    platform::ui::Application* application = platform::ui::Application::instance();
    return application ? application->run() : 0;
}

bool OrvActionApp::OnIdle(int)
{
    static HighResolutionTimer idleTimer;
    idleTimer.start();
    if (OrvSEngine* engine = OrvActionDoc::getEngine())
        engine->fireEvent(OrvSEngine::IdleUpdate, 0);
    // How long the update took is not reported.
    idleTimer.stop();
    return false;
}

bool OrvActionApp::PreTranslateMessage(const platform::ui::InputMessage& message)
{
    using platform::ui::InputMessageKind;
    using platform::ui::InputMouseButton;
    MainFrame* frame = getMainFrame();
    if (!frame)
        return false;
    const bool buttonMessage =
        (message.kind == InputMessageKind::ButtonDown || message.kind == InputMessageKind::ButtonUp) &&
        message.button != InputMouseButton::None;
    if (buttonMessage) {
        Renderer* renderer = Renderer::initialiseIfNeeded();
        Input* input = renderer ? dynamic_cast<Input*>(renderer->getInput()) : nullptr;
        Tool* navigation = input ? input->getTools().getTool(ToolNumbers::kCamera) : nullptr;
        if (navigation) {
            const bool down = message.kind == InputMessageKind::ButtonDown;
            const bool starts =
                down && (message.button == InputMouseButton::Middle || platform::ui::isAltKeyDown());
            platform::ui::FrameView* viewport =
                frame->getRenderView() ? frame->getRenderView()->getWindow() : nullptr;
            if (starts) {
                // A text field keeps its middle button and Alt clicks.
                if (!message.focusTakesText) {
                    if (viewport)
                        viewport->captureMouse();
                    input->executeViewCommand(Input::kSuspendForCamera);
                }
            } else if (input->getTools().getCurrent() == navigation) {
                input->executeViewCommand(Input::kRestoreRequestedTool);
                if (viewport)
                    viewport->releaseMouse();
            }
        }
    }
    if (message.kind == InputMessageKind::KeyDown && message.virtualKey == platform::ui::VirtualKeys::kEscape &&
        frame->isFullScreen())
        frame->OnFullScreen();
    return false;
}

bool OrvActionApp::OnCommand(int id)
{
    const MainCommandRow* entry = MainCommandMap::find(id);
    if (!entry || !entry->applicationRun)
        return false;
    entry->applicationRun(*this, id);
    return true;
}

void OrvActionApp::rebuildAccelerators()
{
    if (MainFrame* frame = getMainFrame())
        frame->rebuildAccelerators();
}

void OrvActionApp::onFileNew()
{
    if (!confirmSaveChanges())
        return;
    m_pendingCommand = kPendingNewScene;
    m_docManager->onFileNew();
    rebuildAccelerators();
}

void OrvActionApp::replaceSceneWithNew()
{
    m_pendingCommand = kPendingNewScene;
    m_docManager->onFileNew();
    rebuildAccelerators();
}

void OrvActionApp::onFileOpen()
{
    if (!confirmSaveChanges())
        return;
    m_pendingCommand = kPendingOpenScene;
    m_docManager->onFileOpen();
    rebuildAccelerators();
}

void OrvActionApp::onSaveScene()
{
    if (OrvActionDoc* document = getDocument())
        document->doFileSave();
}

void OrvActionApp::onOpenRecentFile(int id)
{
    if (!confirmSaveChanges())
        return;
    rebuildAccelerators();
    m_pendingCommand = kPendingOpenScene;
    m_docManager->onOpenRecentFile(id);
}

void OrvActionApp::onAppExit()
{
    if (!confirmSaveChanges())
        return;
    m_exitRequested = true;
    if (MainFrame* frame = getMainFrame())
        frame->window().hide();
    if (platform::ui::Application* application = platform::ui::Application::instance())
        application->quit();
}

void OrvActionApp::onNewCharacter()
{
    if (!confirmSaveChanges())
        return;
    m_pendingCommand = kPendingNewCharacter;
    if (OrvActionDoc* document = getDocument())
        document->newCharacter();
    rebuildAccelerators();
}

void OrvActionApp::onOpenCharacter()
{
    if (!confirmSaveChanges())
        return;
    m_pendingCommand = kPendingOpenCharacter;
    if (OrvActionDoc* document = getDocument())
        document->openCharacter();
    rebuildAccelerators();
}

void OrvActionApp::onSaveCharacter()
{
    m_pendingCommand = kPendingSaveCharacter;
    if (OrvActionDoc* document = getDocument())
        document->saveCharacter();
}

void OrvActionApp::onSaveCharacterAs()
{
    m_pendingCommand = kPendingSaveCharacter;
    if (OrvActionDoc* document = getDocument())
        document->saveCharacterAs();
}

void OrvActionApp::onAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void OrvActionApp::openScenesFrom(const std::string& folder)
{
    if (m_profile)
        OrvActionDocManager::storeDefaultFolder(*m_profile, DefaultFolders::kScenes, folder);
    onFileOpen();
}

bool OrvActionApp::shellOpen(const std::string& target)
{
    return isUrl(target) ? platform::ui::openUrl(target) : platform::ui::openDocument(target);
}

bool OrvActionApp::confirmSaveChanges()
{
    if (!m_started)
        return true;
    if (OrvSMode* mode = OrvActionDoc::getCurrentMode(); mode && mode->isRunning())
        mode->stop();
    OrvActionDoc* document = getDocument();
    if (!document || (!document->isModified() && !document->isProjectModified()))
        return true;
    switch (platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, kSaveChangesQuestion,
                                                                  platform::ui::MessageIcon::Warning,
                                                                  platform::ui::MessageButtons::YesNoCancel))) {
    case platform::ui::MessageAnswer::Yes:
        return document->doFileSave();
    case platform::ui::MessageAnswer::No:
        return true;
    default:
        return false;
    }
}
