#pragma once

#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui {

// The folder browser: file-system folders only, with a box to type a
// folder's name in, owned by the application's active window. Like the other modal dialogs it goes through a hook when
// one is installed; without a window system it is answered with Cancel.
struct FolderRequest {
    std::string title;
    // Preselected when the browser opens; empty starts where it likes.
    std::filesystem::path startFolder;
    // Nothing above this folder is offered; empty: the whole file system.
    std::filesystem::path rootFolder{};
    // Asked as the browser opens, with the folder it is about to select,
    // which the caller may change.
    std::function<void(std::filesystem::path& selection)> initialized{};
    // Each folder selected while the browser is open.
    std::function<void(const std::filesystem::path& folder)> selectionChanged{};
    // A typed name that names no folder: true closes the browser with
    // nothing chosen, false keeps it open. Without an answer it stays open.
    std::function<bool(const std::string& typedName)> validationFailed{};
    // The browser window's big and small icons (none when empty).
    Image bigIcon{};
    Image smallIcon{};
};

using FolderHook = std::function<std::optional<std::filesystem::path>(const FolderRequest&)>;
// The chosen folder, or nothing when the user cancels. The hook (and the
// browser) sees the request after its initialised call.
std::optional<std::filesystem::path> browseForFolder(const FolderRequest& request);
// Installs a hook (an empty one restores the real browser); returns the old one.
FolderHook setFolderHook(FolderHook hook);

// What a name typed into the browser's box does, relative to the folder
// selected then: a folder that exists (and lies inside the root) is chosen;
// anything else goes to the request's validation answer.
struct TypedFolderOutcome {
    enum class Kind { Chosen, Closed, StaysOpen };
    Kind kind = Kind::StaysOpen;
    std::filesystem::path folder{};
};
TypedFolderOutcome typeFolderName(const FolderRequest& request, const std::filesystem::path& selected,
                                  const std::string& typedName);

} // namespace platform::ui
