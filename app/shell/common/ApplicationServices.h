#pragma once

#include <string>

namespace platform::ui {
class ApplicationProfile;
class RecentFileList;
} // namespace platform::ui

// What the document, the frame and the welcome page ask of the program's
// application object, which sits above them: its profile, its recent files,
// the file command it is running and whether start-up is over. The
// application object implements it and is the instance while it lives.
class ApplicationServices {
public:
    // The last file command, which the document reads as it sets itself up.
    static constexpr int kPendingNone = 0;
    static constexpr int kPendingNewScene = 1;
    static constexpr int kPendingOpenScene = 2;
    static constexpr int kPendingNewCharacter = 5;
    static constexpr int kPendingOpenCharacter = 6;
    static constexpr int kPendingSaveCharacter = 8;

    // The application, or null outside its life.
    static ApplicationServices* getInstance();

    // Whether the start-up sequence has made the document and its frame.
    virtual bool isStarted() const = 0;
    virtual int getPendingCommand() const = 0;
    // Null before start-up made them.
    virtual platform::ui::ApplicationProfile* getProfile() const = 0;
    virtual platform::ui::RecentFileList* getRecentFileList() const = 0;
    // Makes the folder the scene dialogs' default, then File Open.
    virtual void openScenesFrom(const std::string& folder) = 0;
    // Whether a command that could discard work may go on; asks when the
    // started program's scene or project holds changes.
    virtual bool confirmSaveChanges() = 0;
    // A new untitled scene in place of the open document, asking nothing:
    // for when the engine holds a scene that is not the document's file.
    virtual void replaceSceneWithNew() = 0;

protected:
    ApplicationServices() = default;
    ~ApplicationServices() = default;
    ApplicationServices(const ApplicationServices&) = delete;
    ApplicationServices& operator=(const ApplicationServices&) = delete;

    // The application's constructor and destructor make it the instance and
    // take it back (null: none).
    static void setInstance(ApplicationServices* application);
};
