#pragma once

#include "app/shell/commands/WindowDialogCommands.h"

#include <functional>
#include <memory>

class CharacterReloadCommands;
class CommandWindow;
class CreateDisplayCommands;
class CreateDisplayServices;
class DocumentCommandLinks;
class ExportMovieCommand;
class ExportMovieServices;
class HelpCommands;
class FileCommandServices;
class ImportExportCommands;
class MainFrameServices;
class RenderView;
class RunEditCommands;
class RunEditServices;
class SceneFileCommands;
class VersionControlObserver;
namespace platform::ui {
class ApplicationProfile;
}

// The main window's command classes, one per family, each over the
// services of its family: the program's (over the frame's services, the
// window and the links) until a test sets its own. The command table binds
// its rows to the handlers of these classes. Each is made on first use.
class MainCommands {
public:
    // What the program's services reach beyond the frame's services and the
    // window, each asked at every call (an empty getter: none): the viewport
    // view, the document's version control, the profile the folders and the
    // help's settings are kept in, and what the dialogs need of the window
    // (their save through the mode and their renderer come from the frame's
    // services; `dialogs.timeline` is the file commands' timeline too).
    struct Links {
        std::function<RenderView*()> view;
        std::function<VersionControlObserver*()> versionControl;
        std::function<const platform::ui::ApplicationProfile*()> profile;
        WindowDialogCommands::Links dialogs;
    };

    MainCommands(CommandWindow& window, MainFrameServices& services, Links links);
    ~MainCommands();
    MainCommands(const MainCommands&) = delete;
    MainCommands& operator=(const MainCommands&) = delete;

    // Simulation, playback, tools, clipboard and history.
    RunEditCommands& runEdit();
    // Creation, display and the viewport menu.
    CreateDisplayCommands& createDisplay();
    // Scene files (pose, environment, viewports), and import and export.
    SceneFileCommands& sceneFiles();
    ImportExportCommands& importExport();
    // In-place editing, reload and upgrade of a character.
    CharacterReloadCommands& character();
    ExportMovieCommand& exportMovie();
    // The read-me and the forum.
    HelpCommands& help();
    // Batch Mode, AVI Tools, Keyboard, the stress test, the mode's save.
    WindowDialogCommands& windowDialogs();

    // The services of a family; the commands made over the ones before go.
    void setRunEditServices(std::unique_ptr<RunEditServices> services);
    void setCreateDisplayServices(std::unique_ptr<CreateDisplayServices> services);
    void setFileCommandServices(std::unique_ptr<FileCommandServices> services);
    void setExportMovieServices(std::unique_ptr<ExportMovieServices> services);

private:
    // The engine, viewport view and version control of the frame's
    // document, for the families that save or reach the document.
    DocumentCommandLinks documentLinks();
    RenderView* view() const;
    const platform::ui::ApplicationProfile* profile() const;
    FileCommandServices& fileCommandServices();

    CommandWindow& m_window;
    MainFrameServices& m_services;
    Links m_links;
    std::unique_ptr<RunEditServices> m_runEditServices;
    std::unique_ptr<CreateDisplayServices> m_createDisplayServices;
    std::unique_ptr<FileCommandServices> m_fileCommandServices;
    std::unique_ptr<ExportMovieServices> m_exportMovieServices;
    std::unique_ptr<RunEditCommands> m_runEdit;
    std::unique_ptr<SceneFileCommands> m_sceneFiles;
    std::unique_ptr<ImportExportCommands> m_importExport;
    std::unique_ptr<CreateDisplayCommands> m_createDisplay;
    std::unique_ptr<CharacterReloadCommands> m_character;
    std::unique_ptr<ExportMovieCommand> m_exportMovie;
    std::unique_ptr<HelpCommands> m_help;
    std::unique_ptr<WindowDialogCommands> m_windowDialogs;
};
