#pragma once

#include <filesystem>
#include <string>

// The folder browser with a folder selected when it opens: as a dialog
// whose caller chooses title, flags and root folder, and as the one call
// browse() on a path holder.
class FolderDialog {
public:
    // The browse flags the callers pass, by their values.
    static constexpr unsigned kReturnOnlyFileSystemFolders = 0x01;
    static constexpr unsigned kEditBox = 0x10;
    static constexpr unsigned kValidate = 0x20;
    static constexpr unsigned kNewDialogStyle = 0x40;
    // What browse() passes.
    static constexpr unsigned kBrowseFlags = kReturnOnlyFileSystemFolders | kNewDialogStyle;
    // DoModal's answers.
    static constexpr int kChosen = 1;
    static constexpr int kCancelled = 2;
    // The title the batch and movie dialogs give browse().
    static constexpr const char* kChoosePathTitle = "Choose Path";

    // The start folder is selected when the browser opens (none when
    // empty); an empty root offers the whole file system.
    FolderDialog(std::string startFolder, std::string title, unsigned flags,
                 std::filesystem::path rootFolder = {});
    virtual ~FolderDialog() = default;

    // kChosen with the folder in getFolderPath(), or kCancelled.
    int DoModal();
    const std::string& getFolderPath() const { return m_folderPath; }
    // The chosen folder's own name.
    const std::string& getDisplayName() const { return m_displayName; }

    // A folder path in, the chosen one out.
    struct PathHolder {
        std::string path;
    };
    // True when a folder was chosen, which the holder then holds; a cancel
    // leaves the holder as it was.
    static bool browse(PathHolder& holder, const std::string& title);

protected:
    // The browser opened: selects the folder path.
    virtual void onInitialized(std::filesystem::path& selection);
    virtual void onSelectionChanged(const std::filesystem::path& folder);
    // A typed name that names no folder (with kValidate): true closes the
    // browser with nothing chosen.
    virtual bool onValidateFailed(const std::string& typedName);

private:
    std::string m_displayName;
    unsigned m_flags;
    std::string m_title;
    std::string m_folderPath;
    std::filesystem::path m_rootFolder;
};
