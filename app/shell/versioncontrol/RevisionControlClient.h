#pragma once

#include <filesystem>
#include <string>

class RevisionControlConnector;
class VersionControlManager;

// What the program offers the revision-control system around a file
// operation: each offer follows an action of the preferences (Never, Ask,
// Always) and asks the person with a Yes/No box when the action is Ask.
class RevisionControlClient {
public:
    static constexpr const char* kQuestionTitle = "Perforce";
    static constexpr const char* kCheckOutQuestion = "File is checked in.  Check out for editing?";
    static constexpr const char* kSyncQuestion = "Sync latest version before viewing?";
    static constexpr const char* kAddQuestion = "Saving file in managed workspace.  Add to database?";
    static constexpr const char* kCheckInQuestion = "File is checked out.  Check in?";

    RevisionControlClient(RevisionControlConnector& connector, VersionControlManager& manager);

    // True only when the workspace root is not empty and is a leading part
    // of `file` that ends at a folder boundary; case is not compared.
    bool isInWorkspace(const std::filesystem::path& file) const;
    bool isManaged(const std::filesystem::path& file) const;
    bool isCheckedOut(const std::filesystem::path& file) const;

    void offerCheckOut(const std::filesystem::path& file, int action) const;
    void offerSync(const std::filesystem::path& file, int action) const;
    // Adds, then submits.
    void offerAdd(const std::filesystem::path& file, int action) const;
    void offerCheckIn(const std::filesystem::path& file, int action) const;

    RevisionControlConnector& getConnector() const { return m_connector; }
    VersionControlManager& getManager() const { return m_manager; }

private:
    // Never: false; Always: true; Ask: the person's Yes.
    static bool agreed(int action, const char* question);

    RevisionControlConnector& m_connector;
    VersionControlManager& m_manager;
};
