#pragma once

// The folder platform/ui/framework holds the single-document application
// framework: the program's profile over the registry store
// (`ApplicationProfile`: strings and integers by section and name under the
// registry key and profile name the program sets), the recent-file list kept
// in it (`RecentFileList`, "File1" to "FileN", commands 57616 to 57631), the
// document with its save, save-as and save-changes question (`Document`), the
// template made from its descriptor string with document, frame and view
// factories and a match by path (`SingleDocTemplate`), the document manager
// with its file-name prompt, New, Open and the recent files
// (`DocumentManager`), the scoped wait cursor (`WaitCursor`), the command
// line's flags and file (`CommandLineInfo`), and dialogs over an HTML page of
// the program's own whose named links reach handlers, with the template's
// controls laid over it (`HtmlPageDialog`, over the root's `HtmlPage`
// control).

#include <filesystem>
#include <string>

namespace platform::ui {

class SingleDocTemplate;

// The single document of a program: its path, title and modified flag, and
// the life that the document manager drives. The program derives its
// document and overrides the operations it implements.
class Document {
public:
    virtual ~Document() = default;

    const std::filesystem::path& getPathName() const { return m_path; }
    // Sets the path and the title (the file's name); a named file joins the
    // recent-file list of the document manager when `addToRecentFiles`.
    void setPathName(const std::filesystem::path& path, bool addToRecentFiles = true);
    const std::string& getTitle() const { return m_title; }
    // The template's frame shows every new title.
    void setTitle(const std::string& title);

    virtual bool isModified() const { return m_modified; }
    virtual void setModifiedFlag(bool modified = true) { m_modified = modified; }

    // A new, empty document: deleteContents, then not modified.
    virtual bool onNewDocument();
    // Reads the file; the framework has no format of its own, so the base
    // refuses.
    virtual bool onOpenDocument(const std::filesystem::path& path);
    // Writes the file; the base refuses, as above.
    virtual bool onSaveDocument(const std::filesystem::path& path);
    virtual void deleteContents() {}

    // Save: asks for a name (the save-as prompt) when the document has no
    // path or its file is read-only, otherwise writes to its path.
    virtual bool doFileSave();
    // Writes to `path`, or asks for a name when it is empty; with `replace`
    // the document takes the new name. False when cancelled or failed.
    bool doSave(const std::filesystem::path& path, bool replace = true);
    // The save-changes question for a modified document: Yes saves (and
    // answers the save's result), No answers true, Cancel false.
    virtual bool saveModified();

    SingleDocTemplate* getDocTemplate() const { return m_template; }

private:
    friend class SingleDocTemplate;

    std::filesystem::path m_path;
    std::string m_title;
    bool m_modified = false;
    SingleDocTemplate* m_template = nullptr;
};

} // namespace platform::ui
