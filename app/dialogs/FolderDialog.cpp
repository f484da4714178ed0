/*
 * Asks for a folder through the platform's browser and turns the answer into strings. DoModal()
 * fills a request whose callbacks lead to the virtual handlers, so a subclass can change the first
 * selection or react while the browser is open; browse() does the same job without an object or
 * handlers. Both write their result only after a folder was chosen.
 */
#include "app/dialogs/FolderDialog.h"

#include "app/controls/ProgramIcons.h"
#include "platform/ui/dialogs/FolderBrowser.h"

#include <optional>
#include <utility>

namespace {

// The browser shows the program's icons, as the program's dialogs do.
void setProgramIcons(platform::ui::FolderRequest& request)
{
    const ProgramIcons icons;
    request.bigIcon = icons.big();
    request.smallIcon = icons.small();
}

} // namespace

FolderDialog::FolderDialog(std::string startFolder, std::string title, unsigned flags,
                           std::filesystem::path rootFolder)
    : m_flags(flags), m_title(std::move(title)), m_folderPath(std::move(startFolder)),
      m_rootFolder(std::move(rootFolder))
{
}

int FolderDialog::DoModal()
{
    platform::ui::FolderRequest request{m_title, {}};
    request.rootFolder = m_rootFolder;
    setProgramIcons(request);
    request.initialized = [this](std::filesystem::path& selection) { onInitialized(selection); };
    request.selectionChanged = [this](const std::filesystem::path& folder) { onSelectionChanged(folder); };
    // Without kValidate no handler is set, so onValidateFailed() is not reached.
    if (m_flags & kValidate)
        request.validationFailed = [this](const std::string& typedName) { return onValidateFailed(typedName); };
    const std::optional<std::filesystem::path> chosen = platform::ui::browseForFolder(request);
    // An empty path counts as a cancel, and the start folder stays in m_folderPath.
    if (!chosen || chosen->empty())
        return kCancelled;
    m_folderPath = chosen->string();
    // A path ending in a separator has no filename: "/data/poses/" goes through its parent
    // "/data/poses" to give "poses". A bare root such as "/" gives an empty name.
    const std::filesystem::path named = chosen->has_filename() ? *chosen : chosen->parent_path();
    m_displayName = named.filename().string();
    return kChosen;
}

void FolderDialog::onInitialized(std::filesystem::path& selection)
{
    selection = m_folderPath;
}

void FolderDialog::onSelectionChanged(const std::filesystem::path&) {}

bool FolderDialog::onValidateFailed(const std::string&)
{
    return true;
}

bool FolderDialog::browse(PathHolder& holder, const std::string& title)
{
    platform::ui::FolderRequest request{title, {}};
    // Capturing the holder by reference suits a request that lives only within this call.
    request.initialized = [&holder](std::filesystem::path& selection) { selection = holder.path; };
    setProgramIcons(request);
    const std::optional<std::filesystem::path> chosen = platform::ui::browseForFolder(request);
    if (!chosen || chosen->empty())
        return false;
    holder.path = chosen->string();
    return true;
}
