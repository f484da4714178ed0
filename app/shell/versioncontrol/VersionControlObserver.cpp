/*
 * Routes the program's file events to whichever version-control system the manager names at that
 * moment. The asset manager gets the bare event and decides for itself; for revision control, this
 * code checks the file's state and makes an offer under the matching preference. The system is
 * looked up again on each event, so a choice made in the dialog takes effect at once. With no
 * system chosen, or revision control chosen but unavailable, the events do nothing.
 */
#include "app/shell/versioncontrol/VersionControlObserver.h"

#include "app/shell/versioncontrol/AssetManagerConnector.h"
#include "app/shell/versioncontrol/RevisionControlConnector.h"
#include "app/shell/versioncontrol/VersionControlDialog.h"
#include "app/shell/versioncontrol/VersionControlSettingsDialog.h"
#include "runtime/VersionControlManager.h"

// Uses the process-wide connectors; the other constructor takes them from the caller, who must
// keep them alive as long as the observer.
VersionControlObserver::VersionControlObserver(VersionControlManager& manager)
    : VersionControlObserver(manager, AssetManagerConnector::getInstance(), RevisionControlConnector::getInstance())
{
}

VersionControlObserver::VersionControlObserver(VersionControlManager& manager, AssetManagerConnector& assetManager,
                                               RevisionControlConnector& revisionControl)
    : m_manager(manager), m_client(revisionControl, manager), m_assetManager(assetManager)
{
}

VersionControlObserver::~VersionControlObserver() = default;

bool VersionControlObserver::assetManagerChosen() const
{
    return m_manager.getSystem() == VersionControlManager::ASSET_MANAGER;
}

// Null means that revision control is not chosen or its library is unavailable, so callers need a
// single test. The pointer is to a member and is not the caller's to delete.
const RevisionControlClient* VersionControlObserver::revisionControl() const
{
    const bool chosen = m_manager.getSystem() == VersionControlManager::REVISION_CONTROL;
    return chosen && m_client.getConnector().isAvailable() ? &m_client : nullptr;
}

void VersionControlObserver::preOpen(const std::filesystem::path& file)
{
    if (assetManagerChosen()) {
        m_assetManager.onPreOpen(file);
    } else if (const RevisionControlClient* client = revisionControl()) {
        // The workspace test comes first, so the library is not asked about the state of files
        // outside its root.
        if (client->isInWorkspace(file) && client->isManaged(file))
            client->offerCheckOut(file, m_manager.getAction(VersionControlManager::ON_OPEN));
    }
}

void VersionControlObserver::postOpen(const std::filesystem::path& file)
{
    // Revision control has no step after opening.
    if (assetManagerChosen())
        m_assetManager.onPostOpen(file);
}

// The asset manager gets the same call as for opening. Revision control differs: it offers a sync
// instead of a check-out, under the same ON_OPEN action.
void VersionControlObserver::preView(const std::filesystem::path& file)
{
    if (assetManagerChosen()) {
        m_assetManager.onPreOpen(file);
    } else if (const RevisionControlClient* client = revisionControl()) {
        if (client->isInWorkspace(file) && client->isManaged(file) && !client->isCheckedOut(file))
            client->offerSync(file, m_manager.getAction(VersionControlManager::ON_OPEN));
    }
}

void VersionControlObserver::preSave(const std::filesystem::path& file)
{
    if (assetManagerChosen()) {
        m_assetManager.onPreSave(file);
    } else if (const RevisionControlClient* client = revisionControl()) {
        // A file already checked out needs no offer, and one not yet managed is left to postSave,
        // which can add it once it has been written.
        if (client->isInWorkspace(file) && client->isManaged(file) && !client->isCheckedOut(file))
            client->offerCheckOut(file, m_manager.getAction(VersionControlManager::ON_SAVE));
    }
}

void VersionControlObserver::postSave(const std::filesystem::path& file)
{
    if (assetManagerChosen()) {
        m_assetManager.onPostSave(file);
        // Ends here so that the revision-control steps below never run for the asset manager.
        return;
    }
    const RevisionControlClient* client = revisionControl();
    if (!client || !client->isInWorkspace(file))
        return;
    // The add offer follows OnSave too: OnSaveNew is kept but read nowhere.
    const int onSave = m_manager.getAction(VersionControlManager::ON_SAVE);
    // Asked before the check-in test because the add offer also submits. The state is then queried
    // afresh below, so a check-in is offered only if the file still counts as checked out.
    if (!client->isManaged(file))
        client->offerAdd(file, onSave);
    if (client->isCheckedOut(file) && onSave != VersionControlManager::NEVER)
        client->offerCheckIn(file, onSave);
}

void VersionControlObserver::showSettings()
{
    if (assetManagerChosen()) {
        m_assetManager.onSettings();
    } else if (revisionControl()) {
        // The asset manager's library brings its own settings window, while revision control uses
        // this program's dialog over the manager's preferences.
        VersionControlSettingsDialog dialog(m_manager);
        dialog.DoModal();
    }
}

// Tells whether a system could be used, whichever one is chosen now. NONE gives false, which is
// why the dialog adds that entry itself.
bool VersionControlObserver::isAvailable(int system) const
{
    switch (system) {
    case VersionControlManager::ASSET_MANAGER:
        return m_assetManager.isAvailable();
    case VersionControlManager::REVISION_CONTROL:
        return m_client.getConnector().isAvailable();
    default:
        return false;
    }
}

void VersionControlObserver::showDialog()
{
    // The dialog refers back to this observer and lives only until DoModal returns. Choices are
    // already in the manager by then, so the result is not needed.
    VersionControlDialog dialog(*this);
    dialog.DoModal();
}
