/*
 * Fills a drop-down list with the usable systems and writes the person's choice to the manager.
 * The constructor ties the dialog's events to the handlers, and DoModal then runs it. Entries are
 * matched by name and not by position, because unavailable systems are left out of the list.
 * Availability and the settings both come from the observer, which must outlive the dialog.
 */
#include "app/shell/versioncontrol/VersionControlDialog.h"

#include "app/shell/versioncontrol/VersionControlDialogTemplate.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "runtime/VersionControlManager.h"

#include <string>
#include <vector>

namespace {

// Inverse of kSystemNames. The loop relies on the system constants being consecutive from NONE to
// REVISION_CONTROL, and a text that matches no name gives NONE.
int systemNamed(const std::string& name)
{
    for (int system = VersionControlManager::NONE; system <= VersionControlManager::REVISION_CONTROL; ++system)
        if (name == VersionControlManager::kSystemNames[system])
            return system;
    return VersionControlManager::NONE;
}

} // namespace

VersionControlDialog::VersionControlDialog(VersionControlObserver& observer)
    : m_observer(observer), m_dialog(versionControlDialogTemplate())
{
    // The handlers capture this, so the object must stay at its address while the dialog can call
    // them.
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onSelectionChange(kVersionControlSystemListId, [this] { OnSelchangeSystem(); });
    m_dialog.onClick(kVersionControlSettingsButtonId, [this] { OnSettings(); });
}

int VersionControlDialog::DoModal()
{
    return m_dialog.run();
}

void VersionControlDialog::OnInitDialog()
{
    // The NONE entry is added without asking, so the list is never empty and index 0 always
    // exists.
    std::vector<std::string> entries{VersionControlManager::kSystemNames[VersionControlManager::NONE]};
    for (int system : {VersionControlManager::ASSET_MANAGER, VersionControlManager::REVISION_CONTROL})
        if (m_observer.isAvailable(system))
            entries.push_back(VersionControlManager::kSystemNames[system]);
    m_dialog.setItems(kVersionControlSystemListId, entries);

    // Index 0 stays selected when the stored system is out of range or not in the list. Positions
    // shift: without the asset manager, the revision-control entry sits at index 1 and not 2.
    int selected = 0;
    const int current = m_observer.getManager().getSystem();
    // Guards the kSystemNames lookup below against a stored number outside the table.
    if (current >= VersionControlManager::NONE && current <= VersionControlManager::REVISION_CONTROL)
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == VersionControlManager::kSystemNames[current])
                selected = static_cast<int>(i);
    m_dialog.setSelection(kVersionControlSystemListId, selected);
    // Compares against kNoSystemEntry, so that text must stay equal to the name of NONE in
    // kSystemNames.
    m_dialog.setEnabled(kVersionControlSettingsButtonId,
                        m_dialog.selectedText(kVersionControlSystemListId) != kNoSystemEntry);
}

void VersionControlDialog::OnSelchangeSystem()
{
    const int system = systemNamed(m_dialog.selectedText(kVersionControlSystemListId));
    m_observer.getManager().setSystem(system);
    m_dialog.setEnabled(kVersionControlSettingsButtonId, system != VersionControlManager::NONE);
}

void VersionControlDialog::OnSettings()
{
    // The observer picks the settings by the manager's system, which OnSelchangeSystem has already
    // updated.
    m_observer.showSettings();
}
