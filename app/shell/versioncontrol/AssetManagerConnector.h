#pragma once

#include "app/shell/versioncontrol/ConnectorFunctions.h"
#include "platform/os/DynamicLibrary.h"

#include <filesystem>

// The asset manager's connector library, loaded on first use. Without the
// library, or with one of its functions missing, the system is unavailable
// and every call does nothing and answers false.
class AssetManagerConnector {
public:
    static constexpr const char* kLibraryFileName = "libvaultlink.so";
    static constexpr const char* kOnPreOpen = "OnPreOpen";
    static constexpr const char* kOnPostOpen = "OnPostOpen";
    static constexpr const char* kOnPreSave = "OnPreSave";
    static constexpr const char* kOnPostSave = "OnPostSave";
    static constexpr const char* kOnPreClose = "OnPreClose";
    static constexpr const char* kOnSettings = "OnSettings";

    // The process's one instance, over the library in the program's folder;
    // made on first use, the library freed at exit.
    static AssetManagerConnector& getInstance();

    // Loads kLibraryFileName from `folder` only, never from a search path.
    explicit AssetManagerConnector(const std::filesystem::path& folder);
    AssetManagerConnector(const AssetManagerConnector&) = delete;
    AssetManagerConnector& operator=(const AssetManagerConnector&) = delete;

    bool isAvailable() const { return m_available; }

    bool onPreOpen(const std::filesystem::path& file) const;
    bool onPostOpen(const std::filesystem::path& file) const;
    bool onPreSave(const std::filesystem::path& file) const;
    bool onPostSave(const std::filesystem::path& file) const;
    bool onPreClose(const std::filesystem::path& file) const;
    // The library shows its own settings.
    bool onSettings() const;

private:
    bool call(ConnectorPathFunction* function, const std::filesystem::path& file) const;

    platform::os::DynamicLibrary m_library;
    ConnectorPathFunction* m_preOpen = nullptr;
    ConnectorPathFunction* m_postOpen = nullptr;
    ConnectorPathFunction* m_preSave = nullptr;
    ConnectorPathFunction* m_postSave = nullptr;
    ConnectorPathFunction* m_preClose = nullptr;
    ConnectorSettingsFunction* m_settings = nullptr;
    bool m_available = false;
};
