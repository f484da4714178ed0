#pragma once

#include "platform/ui/framework/SingleDocTemplate.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class RecentFileList;
struct FileRequest;

// Whether the file-name prompt opens or saves.
enum class FilePromptKind { Open, Save };

// The caller's flags of a file-name prompt.
struct FilePromptFlags {
    bool mustExist = false;
    bool overwritePrompt = false;
    bool hideReadOnly = false;
};

// The document manager of a single-document program: its templates, the
// file-name prompt, and the File commands New, Open and the recent files.
// Save and Save As belong to the document (Document::doFileSave, doSave).
class DocumentManager {
public:
    DocumentManager();
    virtual ~DocumentManager();
    DocumentManager(const DocumentManager&) = delete;
    DocumentManager& operator=(const DocumentManager&) = delete;

    // The manager owns its templates.
    void addDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
    const std::vector<std::unique_ptr<SingleDocTemplate>>& templates() const { return m_templates; }

    // The caption of the manager's questions.
    void setApplicationTitle(const std::string& title) { m_applicationTitle = title; }
    const std::string& applicationTitle() const { return m_applicationTitle; }
    // The list that named documents join (not owned; none by default).
    void setRecentFileList(RecentFileList* list) { m_recentFiles = list; }
    RecentFileList* recentFileList() const { return m_recentFiles; }
    void addToRecentFileList(const std::filesystem::path& path);

    // Asks for a file name: `fileName` is the proposed name in and the chosen
    // path out; true when the user confirmed. The filters are those of
    // `docTemplate`, or of every template when it is none; with no template
    // at all it throws std::invalid_argument.
    virtual bool doPromptFileName(std::filesystem::path& fileName, const std::string& title,
                                  const FilePromptFlags& flags, FilePromptKind kind, SingleDocTemplate* docTemplate);

    // File New: a new document of the first template.
    Document* onFileNew();
    // File Open: the open prompt, then the file.
    Document* onFileOpen();
    // Opens a file through the template that suits it best.
    virtual Document* openDocumentFile(const std::filesystem::path& path);
    // A recent-file command (RecentFileList::kFirstCommandId and on): opens
    // that entry; an entry that cannot be opened leaves the list.
    Document* onOpenRecentFile(int commandId);
    // The save-changes question for every modified document; false when one
    // was cancelled or its save failed.
    bool saveAllModified();

protected:
    // The filter ("desc|patterns|...|All Files (*.*)|*.*||"), its selected
    // entry and the default extension of `docTemplate` (or every template).
    void appendFilters(FileRequest& request, SingleDocTemplate* docTemplate) const;

private:
    std::vector<std::unique_ptr<SingleDocTemplate>> m_templates;
    std::string m_applicationTitle;
    RecentFileList* m_recentFiles = nullptr;
};

} // namespace platform::ui
