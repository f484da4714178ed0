#pragma once

// The folder app/shell/commands holds the main frame's command classes, one
// per family, each over the services its family asks of the program
// (answered by the `Document…` class of the same name; tests put their own in
// its place):
// - simulation, playback, tool, clipboard and history (`RunEditCommands` over
//   `RunEditServices`, answered over an engine facade, the document's unless
//   another is given, by `DocumentRunEditServices`);
// - creation, display and viewport-menu commands
//   (`CreateDisplayCommands` over `CreateDisplayServices`: the mode, the
//   engine, the live scene's characters by list position, the viewport
//   input's cameras and the viewport view), each creation or display
//   command carrying out the rule its row gives (`CreateDisplayRule`);
// - the scene file commands (poses, the environment, the viewport layout),
//   the import file dialog with its filter remembered for the run and the
//   character limit (`SceneFileCommands`), the import road by the file's
//   extension with the Acclaim questions, the import options and the
//   progress window, and the export of the selected characters or of all of
//   them after the export options (`ImportExportCommands`), both reading
//   the registered formats' roads and filter entries (`FileFormatCatalog`)
//   and closing every filter with `InterchangeFilters`, over
//   `FileCommandServices`;
// - the Character menu's commands on one character of the scene
//   (`CharacterReloadCommands`: editing it in place, reading it again from a
//   character file through the project's scene entry pointed at a temporary
//   file, and the upgrade dialog with the default character's type read by
//   `TypeNameExtractor`);
// - "Export Movie..." (`ExportMovieCommand`: the AVI file asked for, the
//   movie writer's export options, the movie written behind a hidden
//   progress window between the version-control hooks) over
//   `ExportMovieServices`;
// - Help and Forum (`HelpCommands`);
// - the commands that only open a tool or option dialog (Batch Mode, AVI
//   Tools, Keyboard, Display, Undo History), the time ruler's stress test and
//   the save through the current mode (`WindowDialogCommands`, over links to
//   the window);
// - the application object's commands at the end of the route, as the
//   command table binds them (`ApplicationCommands`, implemented by
//   `OrvActionApp`).
// The calls every family may make are declared once (`CommandServices`, with
// those it shares with the main frame in `SelectionServices`) and answered
// once for the program (`DocumentCommandLinks`, through
// `DocumentCommandServices`). What the command classes ask of the window is
// `CommandWindow` (implemented by `MainFrame`), with the views held still
// around a scene edit (`SuspendedViews`) and a failure shown once the command
// has unwound (`ReportedFailure`).

#include "app/shell/commands/SelectionServices.h"

#include <string>
#include <utility>

// What every family of the main window's commands may ask of the program,
// declared once: the calls it shares with the main frame
// (SelectionServices), the current mode's frame and first selected
// character, the viewport view, the save range and the document's version
// control around a file that is written. Each family's services
// (RunEditServices, CreateDisplayServices, FileCommandServices,
// ExportMovieServices) add what that family alone asks; the program's
// answers to these are DocumentCommandLinks'. Without a mode, an engine, a
// document or a view the actions do nothing and the queries answer 0, false
// or nothing.
class CommandServices : public SelectionServices {
public:
    virtual int getCurrentFrame() = 0;
    // The display name of the current mode's first selected character.
    virtual std::string getSelectedCharacterName() = 0;

    // The viewport view: whether there is one, and a redraw.
    virtual bool hasView() = 0;
    virtual void requestRedraw() = 0;

    // The document's save range: first and last frame.
    virtual std::pair<int, int> getSaveRange() = 0;
    // The document's version-control hooks around a file that is written.
    virtual void preSave(const std::string& path) = 0;
    virtual void postSave(const std::string& path) = 0;
};
