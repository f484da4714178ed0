/*
 * Loads the big and small window icons by numeric id and hands the pair to a dialog; only the
 * folder path is kept between calls, so each load goes through a fresh BitmapResources.
 */
#include "app/controls/ProgramIcons.h"

#include "app/controls/BitmapResources.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <utility>

std::filesystem::path ProgramIcons::defaultFolder()
{
    return platform::os::SuiteFolders::find().data / "icons";
}

ProgramIcons::ProgramIcons(std::filesystem::path folder) : m_folder(std::move(folder)) {}

platform::ui::Image ProgramIcons::big() const
{
    return BitmapResources(m_folder).load(kBigIconId);
}

platform::ui::Image ProgramIcons::small() const
{
    return BitmapResources(m_folder).load(kSmallIconId);
}

void ProgramIcons::applyTo(platform::ui::TemplateDialog& dialog) const
{
    dialog.setIcons(big(), small());
}
