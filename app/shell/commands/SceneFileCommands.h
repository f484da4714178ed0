#pragma once

#include "base/core/errors/IOException.h"

#include <functional>
#include <string>

class FileCommandServices;

namespace platform::ui {
class Widget;
}

// The main frame's commands that read or write files of the open scene
// without replacing it (poses, the environment, the viewport layout), and
// the import file dialog and character limit that the import command uses.
// Each file command asks for a file in the folder last used for its kind,
// keeps that folder, and has the current mode (or the renderer) do the work
// under the wait cursor, telling version control before and after.
class SceneFileCommands {
public:
    // The categories of "Paths" the dialogs start in.
    static constexpr const char* kPoseExtension = "KPP";
    static constexpr const char* kEnvironmentExtension = "KPC";
    static constexpr const char* kViewportExtension = "QXV";
    static constexpr const char* kImportTitle = "Select file to import";
    // A scene holds at most this many characters; an import that would add
    // one more is refused.
    static constexpr int kCharacterLimit = 100;
    static constexpr const char* kCharacterLimitMessage = "Maximum number of characters reached";
    // What a failure of a command is shown after.
    static constexpr const char* kLoadFailure = "Load failure: ";
    static constexpr const char* kSaveFailure = "Save failure: ";
    static constexpr const char* kCannotWrite = IOException::kCannotWrite;

    explicit SceneFileCommands(FileCommandServices& services);

    void loadPose();
    void savePose();
    void loadEnvironment();
    void saveEnvironment();
    void addToEnvironment();
    void loadViewport();
    // The file Save Viewport writes, its folder kept; empty when cancelled.
    // The dialog opens over the owner window.
    std::string chooseViewportToSave(const platform::ui::Widget& owner);

    // The import file dialog: true with the chosen path and its extension
    // (upper case, without the dot) when a file was chosen; both empty and
    // false otherwise.
    bool selectImportFile(std::string& path, std::string& extension);
    // True, after saying so, when the scene is full and no character is
    // selected to take the import; the caller then stops.
    bool checkCharacterLimit();

    // The filter the import dialog opens on (1-based): the one the user
    // chose last during this run, the first at start.
    static int getImportFilterIndex();
    static void setImportFilterIndex(int index);

    // The filters of the import dialog, as the registered formats give
    // their entries: for a character document, and for a scene with or
    // without a selected character.
    static std::string importFilter(bool characterDocument, bool characterSelected);

    // Runs the work; the message of a QXException it throws is written to
    // standard output and shown after the prefix, once the exception is
    // gone; a file that could not be written (every export's, a pose's...)
    // is told by the one report (ExportFailureReport).
    // False when it failed.
    static bool reportFailure(const char* prefix, const std::function<void()>& work);

private:
    // The chosen file of an open or save dialog of the kind, its folder kept;
    // empty when cancelled. Without an owner the dialog opens over the
    // active window.
    std::string chooseFile(bool save, const std::string& filterPair, const std::string& extension,
                           const std::string& category, const platform::ui::Widget* owner = nullptr);

    FileCommandServices& m_services;
};
