#pragma once

#include <memory>

class CharacterReloadCommands;
class CreateDisplayCommands;
class CreateDisplayServices;
class DocumentCommandLinks;
class ExportMovieCommand;
class ExportMovieServices;
class HelpCommands;
class FileCommandServices;
class ImportExportCommands;
class MainFrame;
class RunEditCommands;
class RunEditServices;
class SceneFileCommands;
class WindowDialogCommands;

// The main window's command classes, one per family, each over the
// services of its family: the program's (over the frame's document, engine,
// profile and views) until a test sets its own. The command table binds its
// rows to the handlers of these classes. Each is made on first use.
class MainCommands {
public:
    explicit MainCommands(MainFrame& frame);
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
    FileCommandServices& fileCommandServices();

    MainFrame& m_frame;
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
