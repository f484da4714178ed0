#pragma once

// The folder app/shell/common holds what every part of the shell shares and
// that depends on none of them: the message boxes' title
// (`ApplicationTitle.h`), the file dialogs' default folders
// (`DefaultFolders`) and what the document, the frame and the welcome page
// ask of the application object above them (`ApplicationServices`).

#include <string>

namespace platform::ui {
class ApplicationProfile;
}

// The folders the file dialogs start in, one per file category, kept as
// strings in the profile section "Paths". Every reader and writer of those
// values goes through here.
class DefaultFolders {
public:
    static constexpr const char* kSection = "Paths";
    static constexpr const char* kCharacters = "Characters";
    static constexpr const char* kEnvironments = "Environments";
    static constexpr const char* kExport = "Export";
    static constexpr const char* kImport = "Import";
    static constexpr const char* kPoses = "Poses";
    static constexpr const char* kScenes = "Scenes";
    static constexpr const char* kViewports = "Viewports";

    // The stored folder of a category; empty when there is none.
    static std::string read(const platform::ui::ApplicationProfile& profile, const std::string& category);
    static void write(const platform::ui::ApplicationProfile& profile, const std::string& category,
                      const std::string& folder);
};
