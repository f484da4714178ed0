/*
 * Runs the scene file prompts behind Open and Save. Control enters at `doPromptFileName`, which
 * fills one `FileRequest` from the flags, the template's filters and the starting folder, then
 * hands it to the plain file dialog or, for Save, to the dialog that can bake. A confirmed choice
 * sets the caller's name and is stored as the folder where the next prompt starts. The profile is
 * held by reference and must outlive the manager, since it carries the first-time flag and the
 * folder between prompts.
 */
#include "app/shell/document/OrvActionDocManager.h"

#include "app/shell/common/DefaultFolders.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/PathUtils.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <utility>

OrvActionDocManager::OrvActionDocManager(const platform::ui::ApplicationProfile& profile,
                                         OrvActionSaveDialog::SceneBaker baker)
    : m_profile(profile), m_baker(std::move(baker))
{
}

void OrvActionDocManager::storeDefaultFolder(const platform::ui::ApplicationProfile& profile,
                                             const std::string& category, const std::string& path)
{
    if (path.empty())
        return;
    // The extension alone decides, without a look at the disk: "/A/b.kps" stores "/A", while
    // "/A/scenes" is taken as a folder and stored whole.
    const std::string folder = getFileExtension(path).empty() ? path : getParentDirectory(path);
    DefaultFolders::write(profile, category, folder);
}

std::filesystem::path OrvActionDocManager::initialFolder(platform::ui::FilePromptKind kind) const
{
    if (kind == platform::ui::FilePromptKind::Open &&
        m_profile.getInt(kSettingsSection, kFirstTimeEntry, kFirstTimeDefault) == kFirstTimeDefault) {
        // Written before the dialog runs, so even a cancelled first Open uses up the samples
        // folder. Save neither reads nor clears the flag.
        m_profile.writeInt(kSettingsSection, kFirstTimeEntry, 0);
        return toFullPath(FileProject::getInstance().getLocationPath(kSampleScenesLocation));
    }
    // A folder that is gone is passed on as it is; the dialog then starts in
    // its own default place.
    return DefaultFolders::read(m_profile, DefaultFolders::kScenes);
}

bool OrvActionDocManager::doPromptFileName(std::filesystem::path& fileName, const std::string& title,
                                           const platform::ui::FilePromptFlags& flags,
                                           platform::ui::FilePromptKind kind,
                                           platform::ui::SingleDocTemplate* docTemplate)
{
    platform::ui::FileRequest request;
    request.save = kind == platform::ui::FilePromptKind::Save;
    request.title = title;
    request.hideReadOnly = true;
    request.overwritePrompt = true;
    request.mustExist = flags.mustExist;
    appendFilters(request, docTemplate);
    request.folder = initialFolder(kind);
    request.fileName = fileName.string();
    if (request.save) {
        // A shipped file is never offered to be written over: the name is
        // kept, the folder becomes the user's.
        const platform::os::SuiteFolders suite = platform::os::SuiteFolders::find();
        if (suite.holdsData(fileName))
            request.fileName = fileName.filename().string();
        // Tested apart from the name, because the remembered folder can be a shipped one even when
        // the scene's own path is not.
        if (!request.folder.empty() && suite.holdsData(request.folder / fileName.filename()))
            request.folder.clear();
    }

    std::optional<platform::ui::FileChoice> choice;
    if (request.save) {
        OrvActionSaveDialog dialog(std::move(request), m_baker);
        choice = dialog.doModal();
    } else {
        choice = platform::ui::fileDialog(request);
    }
    // On cancel, the caller's name and the stored folder both stay as they were.
    if (!choice)
        return false;
    storeDefaultFolder(m_profile, DefaultFolders::kScenes, choice->file.string());
    fileName = choice->file;
    return true;
}
