#include "app/shell/frame/MainCommands.h"

#include "app/shell/frame/MainFrame.h"
#include "app/shell/document/OrvActionDoc.h"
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
#include "app/shell/frame/MainFrameServices.h"

MainCommands::MainCommands(MainFrame& frame) : m_frame(frame) {}

MainCommands::~MainCommands() = default;

RunEditCommands& MainCommands::runEdit()
{
    if (!m_runEditServices)
        m_runEditServices =
            std::make_unique<DocumentRunEditServices>([this] { return m_frame.getFrameServices().getEngine(); });
    if (!m_runEdit)
        m_runEdit = std::make_unique<RunEditCommands>(*m_runEditServices, m_frame);
    return *m_runEdit;
}

CreateDisplayCommands& MainCommands::createDisplay()
{
    if (!m_createDisplayServices)
        m_createDisplayServices = std::make_unique<DocumentCreateDisplayServices>(
            [this] { return m_frame.getFrameServices().getEngine(); }, [this] { return m_frame.getRenderView(); });
    if (!m_createDisplay)
        m_createDisplay = std::make_unique<CreateDisplayCommands>(*m_createDisplayServices, m_frame, sceneFiles());
    return *m_createDisplay;
}

DocumentCommandLinks MainCommands::documentLinks()
{
    return DocumentCommandLinks{[this] { return m_frame.getFrameServices().getEngine(); },
                                [this] { return m_frame.getRenderView(); },
                                [this]() -> VersionControlObserver* {
                                    OrvActionDoc* document = m_frame.getDocument();
                                    return document ? &document->getVersionControl() : nullptr;
                                }};
}

FileCommandServices& MainCommands::fileCommandServices()
{
    if (!m_fileCommandServices) {
        DocumentFileCommandServices::Links links;
        links.profile = [this] { return m_frame.getProfile(); };
        links.timeline = [this] { return m_frame.panes().getTriggeredEventView(); };
        links.characterDocument = [this] { return m_frame.isCharacterDocument(); };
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
    if (!m_importExport)
        m_importExport = std::make_unique<ImportExportCommands>(fileCommandServices(), sceneFiles());
    return *m_importExport;
}

CharacterReloadCommands& MainCommands::character()
{
    if (!m_character)
        m_character =
            std::make_unique<CharacterReloadCommands>([this] { return m_frame.getFrameServices().getEngine(); });
    return *m_character;
}

ExportMovieCommand& MainCommands::exportMovie()
{
    if (!m_exportMovieServices)
        m_exportMovieServices = std::make_unique<DocumentExportMovieServices>(documentLinks(),
                                                                              [this] { return m_frame.getProfile(); });
    if (!m_exportMovie)
        m_exportMovie = std::make_unique<ExportMovieCommand>(*m_exportMovieServices);
    return *m_exportMovie;
}

HelpCommands& MainCommands::help()
{
    if (!m_help)
        m_help = std::make_unique<HelpCommands>([this] { return m_frame.getProfile(); });
    return *m_help;
}

WindowDialogCommands& MainCommands::windowDialogs()
{
    if (!m_windowDialogs) {
        WindowDialogCommands::Links links;
        links.viewSize = &m_frame;
        links.keyMappings = [this] { return &m_frame.getKeyMappingManager(); };
        links.rebuildAccelerators = [this] { m_frame.rebuildAccelerators(); };
        links.timeline = [this] { return m_frame.panes().getTriggeredEventView(); };
        links.saveScene = [this] { m_frame.getFrameServices().saveScene(); };
        links.displayOptions = [this] { return m_frame.panes().getDisplayOptions(); };
        links.undoHistory = [this] { return m_frame.panes().getUndoHistoryDialog(); };
        links.renderer = [this] { return m_frame.getFrameServices().getRenderer(); };
        links.nodeView = [this] { return m_frame.panes().getNodeView(); };
        links.propertiesDriver = [this] { return m_frame.panes().getPropertiesDriver(); };
        m_windowDialogs = std::make_unique<WindowDialogCommands>(m_frame, m_frame.getFrameServices(), std::move(links));
    }
    return *m_windowDialogs;
}

void MainCommands::setRunEditServices(std::unique_ptr<RunEditServices> services)
{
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
    m_importExport.reset();
    m_sceneFiles.reset();
    m_fileCommandServices = std::move(services);
}

void MainCommands::setExportMovieServices(std::unique_ptr<ExportMovieServices> services)
{
    m_exportMovie.reset();
    m_exportMovieServices = std::move(services);
}
