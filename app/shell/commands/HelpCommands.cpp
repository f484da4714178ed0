/*
 * Opens the forum page and the help file through the platform layer, and puts up a message box
 * when that fails. Both commands settle the full address or path first, so the message can name
 * what the user may open by hand.
 */
#include "app/shell/commands/HelpCommands.h"

#include "app/shell/common/ApplicationTitle.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <filesystem>
#include <string>
#include <system_error>

HelpCommands::HelpCommands(std::function<const platform::ui::ApplicationProfile*()> profile)
    : m_profile(std::move(profile))
{
}

void HelpCommands::OnForum()
{
    // Either an empty function or a null profile leads to the default address.
    const platform::ui::ApplicationProfile* store = m_profile ? m_profile() : nullptr;
    std::string address = store ? store->getString(kForumSection, kForumAddressValue, "") : std::string();
    // Also catches a setting that is present but blank.
    if (address.empty())
        address = kDefaultForumAddress;
    if (!platform::ui::openUrl(address))
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, std::string(kNoBrowserText) + address + ".", platform::ui::MessageIcon::Warning));
}

void HelpCommands::OnHelp()
{
    std::error_code error;
    // With the error code this does not throw: a failure gives an empty path, which the next test
    // treats as missing.
    const std::filesystem::path file =
        std::filesystem::absolute(platform::os::SuiteFolders::find().documents / kHelpFileName, error)
            .lexically_normal();
    // A folder of that name counts as missing too.
    if (!std::filesystem::is_regular_file(file, error)) {
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, std::string(kHelpMissingText) + file.string() + ".", platform::ui::MessageIcon::Warning));
        return;
    }
    // Without a desktop viewer the file can still be read: say where it is.
    if (!platform::ui::openDocument(file))
        platform::ui::messageBox(
            platform::ui::MessageRequest(kApplicationTitle, std::string(kNoHelpViewerText) + file.string() + "."));
}
