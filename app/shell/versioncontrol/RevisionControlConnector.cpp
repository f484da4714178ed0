/*
 * Reaches the revision-control library through seven functions looked up by name. The constructor
 * keeps either all seven pointers or none, and m_available records which. Path commands and
 * queries share call, which answers false for a null pointer, while getRootPath has its own null
 * test and copies the library's text out of a local buffer.
 */
#include "app/shell/versioncontrol/RevisionControlConnector.h"

#include "platform/os/SystemPaths.h"

#include <array>

RevisionControlConnector& RevisionControlConnector::getInstance()
{
    // The folder is read on the first call only; later calls return the same object.
    static RevisionControlConnector instance(platform::os::programFolder());
    return instance;
}

RevisionControlConnector::RevisionControlConnector(const std::filesystem::path& folder)
{
    if (!m_library.load(folder / kLibraryFileName))
        return;
    m_add = m_library.function<ConnectorPathFunction>(kRunAdd);
    m_edit = m_library.function<ConnectorPathFunction>(kRunEdit);
    m_submit = m_library.function<ConnectorPathFunction>(kRunSubmit);
    m_sync = m_library.function<ConnectorPathFunction>(kRunSync);
    m_rootPath = m_library.function<ConnectorRootPathFunction>(kGetRootPath);
    m_managed = m_library.function<ConnectorPathFunction>(kIsFileManaged);
    m_checkedOut = m_library.function<ConnectorPathFunction>(kIsFileCheckedOut);
    // All seven must be found, the queries as well as the commands: a library lacking only
    // isFileManaged counts as unavailable.
    m_available = m_add && m_edit && m_submit && m_sync && m_rootPath && m_managed && m_checkedOut;
    if (!m_available) {
        // An incomplete library is not used at all.
        m_add = m_edit = m_submit = m_sync = m_managed = m_checkedOut = nullptr;
        m_rootPath = nullptr;
        // The pointers above are cleared first, because none may be called once the library is
        // unloaded.
        m_library.free();
    }
}

bool RevisionControlConnector::call(ConnectorPathFunction* function, const std::filesystem::path& file) const
{
    return function ? function(file.c_str()) : false;
}

bool RevisionControlConnector::runAdd(const std::filesystem::path& file) const
{
    return call(m_add, file);
}

bool RevisionControlConnector::runEdit(const std::filesystem::path& file) const
{
    return call(m_edit, file);
}

bool RevisionControlConnector::runSubmit(const std::filesystem::path& file) const
{
    return call(m_submit, file);
}

bool RevisionControlConnector::runSync(const std::filesystem::path& file) const
{
    return call(m_sync, file);
}

std::string RevisionControlConnector::getRootPath() const
{
    if (!m_rootPath)
        return {};
    // Zero-filled, so a library that writes nothing yields an empty root, which isInWorkspace
    // treats as holding no file.
    std::array<char, kConnectorRootPathSize> buffer{};
    m_rootPath(buffer.data(), kConnectorRootPathSize);
    // The library may fill the whole buffer without a terminator: never
    // read past it.
    buffer.back() = '\0';
    // Copies up to the first zero byte, at most 259 of the 260, so the result does not depend on
    // the local buffer.
    return buffer.data();
}

bool RevisionControlConnector::isFileManaged(const std::filesystem::path& file) const
{
    return call(m_managed, file);
}

bool RevisionControlConnector::isFileCheckedOut(const std::filesystem::path& file) const
{
    return call(m_checkedOut, file);
}
