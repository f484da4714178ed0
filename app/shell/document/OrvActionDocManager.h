#pragma once

#include "app/shell/document/OrvActionSaveDialog.h"
#include "platform/ui/framework/DocumentManager.h"

#include <filesystem>
#include <string>

namespace platform::ui {
class ApplicationProfile;
}

// kestrova's document manager: the scene file dialogs start in the folder
// last used for scenes (the installed sample scenes on the very first Open)
// and remember the folder chosen. Saving goes through the save dialog with
// "Bake data".
class OrvActionDocManager : public platform::ui::DocumentManager {
public:
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kFirstTimeEntry = "FirstTime";
    static constexpr int kFirstTimeDefault = 1;
    static constexpr const char* kSampleScenesLocation = "SampleScenes";

    explicit OrvActionDocManager(const platform::ui::ApplicationProfile& profile,
                                 OrvActionSaveDialog::SceneBaker baker = &OrvActionSaveDialog::bakeLiveScene);

    // Writes the folder of `path` (the path itself when it has no extension)
    // as the default folder of the category; an empty path writes nothing.
    static void storeDefaultFolder(const platform::ui::ApplicationProfile& profile, const std::string& category,
                                   const std::string& path);

    bool doPromptFileName(std::filesystem::path& fileName, const std::string& title,
                          const platform::ui::FilePromptFlags& flags, platform::ui::FilePromptKind kind,
                          platform::ui::SingleDocTemplate* docTemplate) override;

private:
    std::filesystem::path initialFolder(platform::ui::FilePromptKind kind) const;

    const platform::ui::ApplicationProfile& m_profile;
    OrvActionSaveDialog::SceneBaker m_baker;
};
