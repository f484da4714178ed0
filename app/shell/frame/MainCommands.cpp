/*
 * Builds the main window's command objects on first use and keeps them for later calls. Several
 * are built on a services object, which is created first unless a setter has supplied one. The
 * objects reach the engine, view and profile through functions that ask again at each call, so
 * they need not be rebuilt when one of those changes. A setter destroys the commands built on the
 * old services before it replaces them, so references obtained earlier from those getters are no
 * longer valid.
 */
#include "app/shell/frame/MainCommands.h"

#include "app/shell/commands/CharacterReloadCommands.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/DocumentCreateDisplayServices.h"
#include "app/shell/commands/DocumentExportMovieServices.h"
#include "app/shell/commands/DocumentFileCommandServices.h"
#include "app/shell/commands/DocumentRunEditServices.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/commands/HelpCommands.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/RunEditCommands.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/shell/commands/WindowDialogCommands.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainFrameServices.h"

MainCommands::MainCommands(CommandWindow& window, MainFrameServices& services, Links links)
    : m_window(window), m_services(services), m_links(std::move(links))
{
}

// Defined here, where the included headers make the command classes complete, as std::unique_ptr
// needs in order to destroy them.
MainCommands::~MainCommands() = default;

RunEditCommands& MainCommands::runEdit()
{
    // The services and the commands are tested separately: after setRunEditServices the services
    // exist but the commands do not, and only the commands are built anew.
    if (!m_runEditServices)
        m_runEditServices =
            std::make_unique<DocumentRunEditServices>([this] { return m_services.getEngine(); });
    if (!m_runEdit)
        m_runEdit = std::make_unique<RunEditCommands>(*m_runEditServices, m_window);
    return *m_runEdit;
}

CreateDisplayCommands& MainCommands::createDisplay()
{
    if (!m_createDisplayServices)
        m_createDisplayServices = std::make_unique<DocumentCreateDisplayServices>(
            [this] { return m_services.getEngine(); }, [this] { return view(); });
    // Calling sceneFiles() here also builds the scene file commands and their services if they do
    // not exist yet. This ties the object to them, so it must go whenever they are replaced.
    if (!m_createDisplay)
        m_createDisplay = std::make_unique<CreateDisplayCommands>(*m_createDisplayServices, m_window, sceneFiles(),
                                                                  MainCommandMap::popupCaption);
    return *m_createDisplay;
}

DocumentCommandLinks MainCommands::documentLinks()
{
    // The lambdas capture this, so whatever holds these links must not be used after this
    // MainCommands is gone. The version control link is passed on as it was given.
    return DocumentCommandLinks{[this] { return m_services.getEngine(); }, [this] { return view(); },
                                m_links.versionControl};
}

FileCommandServices& MainCommands::fileCommandServices()
{
    if (!m_fileCommandServices) {
        DocumentFileCommandServices::Links links;
        links.profile = [this] { return profile(); };
        links.timeline = [this]() -> MultiTrackView::TriggeredEventView* {
            // Without a timeline link the file commands get null, the same answer as when there is
            // no timeline.
            return m_links.dialogs.timeline ? m_links.dialogs.timeline() : nullptr;
        };
        links.characterDocument = [this] { return m_window.isCharacterDocument(); };
        m_fileCommandServices = std::make_unique<DocumentFileCommandServices>(documentLinks(), std::move(links));
    }
    return *m_fileCommandServices;
}

SceneFileCommands& MainCommands::sceneFiles()
{
    if (!m_sceneFiles)
        m_sceneFiles = std::make_unique<SceneFileCommands>(fileCommandServices());
    return *m_sceneFiles;
}

ImportExportCommands& MainCommands::importExport()
{
    // Shares the one SceneFileCommands with createDisplay() instead of making its own, and both
    // arguments lead to the same file services.
    if (!m_importExport)
        m_importExport = std::make_unique<ImportExportCommands>(fileCommandServices(), sceneFiles());
    return *m_importExport;
}

CharacterReloadCommands& MainCommands::character()
{
    if (!m_character)
        m_character =
            std::make_unique<CharacterReloadCommands>([this] { return m_services.getEngine(); });
    return *m_character;
}

ExportMovieCommand& MainCommands::exportMovie()
{
    if (!m_exportMovieServices)
        m_exportMovieServices =
            std::make_unique<DocumentExportMovieServices>(documentLinks(), [this] { return profile(); });
    if (!m_exportMovie)
        m_exportMovie = std::make_unique<ExportMovieCommand>(*m_exportMovieServices);
    return *m_exportMovie;
}

HelpCommands& MainCommands::help()
{
    if (!m_help)
        m_help = std::make_unique<HelpCommands>([this] { return profile(); });
    return *m_help;
}

WindowDialogCommands& MainCommands::windowDialogs()
{
    if (!m_windowDialogs) {
        // Works on a copy, so m_links.dialogs keeps its functions, among them the timeline that
        // the file services still read. The two assignments below replace whatever saveScene and
        // renderer the copy brought along.
        WindowDialogCommands::Links links = m_links.dialogs;
        links.saveScene = [this] { m_services.saveScene(); };
        links.renderer = [this] { return m_services.getRenderer(); };
        m_windowDialogs = std::make_unique<WindowDialogCommands>(m_window, m_services, std::move(links));
    }
    return *m_windowDialogs;
}

RenderView* MainCommands::view() const
{
    return m_links.view ? m_links.view() : nullptr;
}

const platform::ui::ApplicationProfile* MainCommands::profile() const
{
    return m_links.profile ? m_links.profile() : nullptr;
}

void MainCommands::setRunEditServices(std::unique_ptr<RunEditServices> services)
{
    // The commands go first because they were built on the services destroyed by the next line.
    // Passing null makes the next runEdit() create the default document services.
    m_runEdit.reset();
    m_runEditServices = std::move(services);
}

void MainCommands::setCreateDisplayServices(std::unique_ptr<CreateDisplayServices> services)
{
    m_createDisplay.reset();
    m_createDisplayServices = std::move(services);
}

void MainCommands::setFileCommandServices(std::unique_ptr<FileCommandServices> services)
{
    // The viewport menu's Save Viewport asks the scene file commands.
    m_createDisplay.reset();
    // Dependents go before what they were built on: import and export use the scene files, and
    // both use the services. The next getter call rebuilds the chain on the new services.
    m_importExport.reset();
    m_sceneFiles.reset();
    m_fileCommandServices = std::move(services);
}

void MainCommands::setExportMovieServices(std::unique_ptr<ExportMovieServices> services)
{
    m_exportMovie.reset();
    m_exportMovieServices = std::move(services);
}
