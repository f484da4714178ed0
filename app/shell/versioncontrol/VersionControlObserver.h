#pragma once

// The folder app/shell/versioncontrol holds version control: the observer the
// document's file operations call (`VersionControlObserver`), the connectors
// to the outside systems' libraries (`AssetManagerConnector`,
// `RevisionControlConnector`, the functions they export
// `ConnectorFunctions.h`), the client over them (`RevisionControlClient`), and
// the Version Control and settings dialogs with their templates
// (`VersionControlDialog`, `VersionControlSettingsDialog`); the tests'
// stand-in libraries are in `tests/connectors`.

#include "app/shell/versioncontrol/RevisionControlClient.h"

#include <filesystem>

class AssetManagerConnector;
class RevisionControlConnector;
class VersionControlManager;

// Told before and after every file operation; forwards to the system the
// preferences choose. With no system chosen, or the chosen one unavailable,
// it does nothing.
class VersionControlObserver {
public:
    // Over the process's connectors, which are loaded now if they were not.
    explicit VersionControlObserver(VersionControlManager& manager);
    VersionControlObserver(VersionControlManager& manager, AssetManagerConnector& assetManager,
                           RevisionControlConnector& revisionControl);
    virtual ~VersionControlObserver();
    VersionControlObserver(const VersionControlObserver&) = delete;
    VersionControlObserver& operator=(const VersionControlObserver&) = delete;

    void preOpen(const std::filesystem::path& file);
    void postOpen(const std::filesystem::path& file);
    // Before a file is read for import.
    void preView(const std::filesystem::path& file);
    void preSave(const std::filesystem::path& file);
    void postSave(const std::filesystem::path& file);
    // The version-control dialog's "Settings..." button.
    void showSettings();
    bool isAvailable(int system) const;
    // The Version Control command's dialog.
    void showDialog();

    VersionControlManager& getManager() const { return m_manager; }

private:
    // The revision-control client when that system is chosen and available.
    const RevisionControlClient* revisionControl() const;
    bool assetManagerChosen() const;

    VersionControlManager& m_manager;
    RevisionControlClient m_client;
    AssetManagerConnector& m_assetManager;
};
