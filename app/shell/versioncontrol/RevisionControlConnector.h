#pragma once

#include "app/shell/versioncontrol/ConnectorFunctions.h"
#include "platform/os/DynamicLibrary.h"

#include <filesystem>
#include <string>

// The revision-control system's connector library, loaded on first use.
// Without the library, or with one of its functions missing, the system is
// unavailable and every call does nothing and answers false (or an empty
// root).
class RevisionControlConnector {
public:
    static constexpr const char* kLibraryFileName = "libdepotlink.so";
    static constexpr const char* kRunAdd = "runAdd";
    static constexpr const char* kRunEdit = "runEdit";
    static constexpr const char* kRunSubmit = "runSubmit";
    static constexpr const char* kRunSync = "runSync";
    static constexpr const char* kGetRootPath = "getRootPath";
    static constexpr const char* kIsFileManaged = "isFileManaged";
    static constexpr const char* kIsFileCheckedOut = "isFileCheckedOut";

    // The process's one instance, over the library in the program's folder;
    // made on first use, the library freed at exit.
    static RevisionControlConnector& getInstance();

    // Loads kLibraryFileName from `folder` only, never from a search path.
    explicit RevisionControlConnector(const std::filesystem::path& folder);
    RevisionControlConnector(const RevisionControlConnector&) = delete;
    RevisionControlConnector& operator=(const RevisionControlConnector&) = delete;

    bool isAvailable() const { return m_available; }

    bool runAdd(const std::filesystem::path& file) const;
    bool runEdit(const std::filesystem::path& file) const;
    bool runSubmit(const std::filesystem::path& file) const;
    bool runSync(const std::filesystem::path& file) const;
    // The workspace root; at most kConnectorRootPathSize - 1 bytes of it.
    std::string getRootPath() const;
    bool isFileManaged(const std::filesystem::path& file) const;
    bool isFileCheckedOut(const std::filesystem::path& file) const;

private:
    bool call(ConnectorPathFunction* function, const std::filesystem::path& file) const;

    platform::os::DynamicLibrary m_library;
    ConnectorPathFunction* m_add = nullptr;
    ConnectorPathFunction* m_edit = nullptr;
    ConnectorPathFunction* m_submit = nullptr;
    ConnectorPathFunction* m_sync = nullptr;
    ConnectorRootPathFunction* m_rootPath = nullptr;
    ConnectorPathFunction* m_managed = nullptr;
    ConnectorPathFunction* m_checkedOut = nullptr;
    bool m_available = false;
};
