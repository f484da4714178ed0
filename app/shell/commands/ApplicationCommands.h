#pragma once

// The commands the application object runs at the end of the route: the
// scene and character files, the recent files, About and Exit. The command
// table's rows bind them, so the application keeps no table of its own.
class ApplicationCommands {
public:
    virtual ~ApplicationCommands() = default;

    virtual void onFileNew() = 0;
    virtual void onFileOpen() = 0;
    virtual void onSaveScene() = 0;
    // `id` is the recent-file list's command for the entry.
    virtual void onOpenRecentFile(int id) = 0;
    virtual void onAppExit() = 0;
    virtual void onAppAbout() = 0;
    virtual void onNewCharacter() = 0;
    virtual void onOpenCharacter() = 0;
    virtual void onSaveCharacter() = 0;
    virtual void onSaveCharacterAs() = 0;
};
