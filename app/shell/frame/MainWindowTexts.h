#pragma once

// The main window's fixed texts that the frame and its menus read. The
// texts of the viewport status line and of the motion transfer editor are
// kept by their readers (RenderView, RigEditor), the display colour items
// by the display options (DisplayColourItems), the viewport menu's by
// CreateDisplayCommands.
struct MainWindowTexts {
    // The close question of the main window.
    static constexpr const char* kSaveChangesQuestion = "Would you like to save changes?";
    // Shown when the keyboard profiles cannot be read, followed by the file
    // and the fault; the standard profile is used.
    static constexpr const char* kKeyboardProfilesFailed =
        "Keyboard profiles cannot be loaded. The default keyboard profile will be used.";
    // The update check's server.
    static constexpr const char* kUpdateHost = "update.kestrova.example";
    static constexpr const char* kUpdateObjectPath = "";
};
