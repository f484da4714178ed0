#include "app/shell/common/DefaultFolders.h"

#include "platform/ui/framework/ApplicationProfile.h"

std::string DefaultFolders::read(const platform::ui::ApplicationProfile& profile, const std::string& category)
{
    return profile.getString(kSection, category);
}

void DefaultFolders::write(const platform::ui::ApplicationProfile& profile, const std::string& category,
                           const std::string& folder)
{
    // A store that cannot be written only costs the remembered folder.
    profile.writeString(kSection, category, folder);
}
