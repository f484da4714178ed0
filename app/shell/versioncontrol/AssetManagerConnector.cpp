/*
 * Forwards file events to functions looked up by name in a shared library. The constructor settles
 * everything once: either all six function pointers are set and m_available is true, or all are
 * null and the library is let go. The event methods pass their pointer through call, which turns a
 * null pointer into false, so callers need not ask isAvailable first.
 */
#include "app/shell/versioncontrol/AssetManagerConnector.h"

#include "platform/os/SystemPaths.h"

AssetManagerConnector& AssetManagerConnector::getInstance()
{
    // A function-local static is built once, on the first call, even when threads race for it.
    static AssetManagerConnector instance(platform::os::programFolder());
    return instance;
}

AssetManagerConnector::AssetManagerConnector(const std::filesystem::path& folder)
{
    if (!m_library.load(folder / kLibraryFileName))
        return;
    m_preOpen = m_library.function<ConnectorPathFunction>(kOnPreOpen);
    m_postOpen = m_library.function<ConnectorPathFunction>(kOnPostOpen);
    m_preSave = m_library.function<ConnectorPathFunction>(kOnPreSave);
    m_postSave = m_library.function<ConnectorPathFunction>(kOnPostSave);
    m_preClose = m_library.function<ConnectorPathFunction>(kOnPreClose);
    m_settings = m_library.function<ConnectorSettingsFunction>(kOnSettings);
    // One null pointer among the six is enough to make this false.
    m_available = m_preOpen && m_postOpen && m_preSave && m_postSave && m_preClose && m_settings;
    if (!m_available) {
        // An incomplete library is not used at all.
        m_preOpen = m_postOpen = m_preSave = m_postSave = m_preClose = nullptr;
        m_settings = nullptr;
        // Freed only after the pointers are cleared, since they would otherwise point into an
        // unloaded library.
        m_library.free();
    }
}

bool AssetManagerConnector::call(ConnectorPathFunction* function, const std::filesystem::path& file) const
{
    return function ? function(file.c_str()) : false;
}

bool AssetManagerConnector::onPreOpen(const std::filesystem::path& file) const
{
    return call(m_preOpen, file);
}

bool AssetManagerConnector::onPostOpen(const std::filesystem::path& file) const
{
    return call(m_postOpen, file);
}

bool AssetManagerConnector::onPreSave(const std::filesystem::path& file) const
{
    return call(m_preSave, file);
}

bool AssetManagerConnector::onPostSave(const std::filesystem::path& file) const
{
    return call(m_postSave, file);
}

bool AssetManagerConnector::onPreClose(const std::filesystem::path& file) const
{
    return call(m_preClose, file);
}

// Takes no path, so it cannot go through call and makes the null test itself.
bool AssetManagerConnector::onSettings() const
{
    return m_settings ? m_settings() : false;
}
