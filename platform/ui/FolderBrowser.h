#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// The folder browser: file-system folders only, owned by the application's
// active window. Like the other modal dialogs it goes through a hook when
// one is installed; without a window system it is answered with Cancel.
struct FolderRequest {
    std::string title;
    // Preselected when the browser opens; empty starts where it likes.
    std::filesystem::path startFolder;
};

using FolderHook = std::function<std::optional<std::filesystem::path>(const FolderRequest&)>;
// The chosen folder, or nothing when the user cancels.
std::optional<std::filesystem::path> browseForFolder(const FolderRequest& request);
// Installs a hook (an empty one restores the real browser); returns the old one.
FolderHook setFolderHook(FolderHook hook);

} // namespace platform::ui
