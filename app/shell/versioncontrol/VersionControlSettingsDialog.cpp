/*
 * Fills the four action lists from the preferences when the dialog opens and writes them back on
 * OK. Both directions walk one table that ties a list's control id to its operation and texts, so
 * reading and writing cannot pair them differently. Cancel has no handler here, so nothing is
 * stored on that way out.
 */
#include "app/shell/versioncontrol/VersionControlSettingsDialog.h"

#include "app/shell/versioncontrol/VersionControlSettingsDialogTemplate.h"
#include "runtime/VersionControlManager.h"

#include <vector>

namespace {

struct SettingsList {
    int listId;
    VersionControlManager::Operation operation;
    const std::array<const char*, 3>& entries;
};

const std::array<SettingsList, VersionControlManager::OPERATION_COUNT>& settingsLists()
{
    static const std::array<SettingsList, VersionControlManager::OPERATION_COUNT> kLists{{
        {kOnOpenListId, VersionControlManager::ON_OPEN, VersionControlSettingsDialog::kOnOpenEntries},
        {kOnSaveListId, VersionControlManager::ON_SAVE, VersionControlSettingsDialog::kOnSaveEntries},
        {kOnSaveNewListId, VersionControlManager::ON_SAVE_NEW, VersionControlSettingsDialog::kOnSaveNewEntries},
        {kOnCloseListId, VersionControlManager::ON_CLOSE, VersionControlSettingsDialog::kOnCloseEntries},
    }};
    return kLists;
}

} // namespace

VersionControlSettingsDialog::VersionControlSettingsDialog(VersionControlManager& manager)
    : m_manager(manager), m_dialog(versionControlSettingsDialogTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
}

int VersionControlSettingsDialog::DoModal()
{
    return m_dialog.run();
}

void VersionControlSettingsDialog::OnInitDialog()
{
    for (const SettingsList& list : settingsLists()) {
        m_dialog.setItems(list.listId, std::vector<std::string>(list.entries.begin(), list.entries.end()));
        // The stored action doubles as the list index, which holds because the entries are ordered
        // Never, Ask, Always.
        m_dialog.setSelection(list.listId, m_manager.getAction(list.operation));
    }
}

void VersionControlSettingsDialog::OnOK()
{
    for (const SettingsList& list : settingsLists()) {
        const int selected = m_dialog.selection(list.listId);
        // A negative selection means no entry is chosen; the stored action then stays as it was.
        if (selected >= 0)
            m_manager.setAction(list.operation, selected);
    }
    m_dialog.end(platform::ui::kDialogIdOk);
}
