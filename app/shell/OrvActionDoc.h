#pragma once

#include "platform/ui/framework/Document.h"

#include <filesystem>
#include <memory>
#include <string>

class FileProject;
class OrvSEngine;
class OrvSMode;
class ProgressDialog;
class VersionControlObserver;

// The program's one document and its global access point: it owns the file
// project, the engine (and through it the live scene) and the
// version-control observer, and reads, writes and starts scenes. Windows
// reach the engine and the current mode through its static accessors.
// Everything runs on the GUI thread.
class OrvActionDoc : public platform::ui::Document {
public:
    // What the document holds.
    static constexpr int kSceneDocument = 0;
    static constexpr int kCharacterDocument = 1;
    static constexpr int kNothingLoaded = 2;

    static constexpr const char* kLoadFailurePrefix = "Load failure: ";
    static constexpr const char* kSaveFailurePrefix = "Save failure: ";
    static constexpr const char* kSaveWhileRunningMessage = "Cannot save scene while simulation is running";
    static constexpr const char* kLoadProgressTitle = "Load Progress";
    static constexpr const char* kLoadProgressText = "Initialising kestrova...";
    static constexpr const char* kSaveProgressTitle = "Save Progress";
    static constexpr const char* kSaveProgressText = "Initialising for save...";

    // Publishes itself, then makes the file project, the engine and the
    // observer, in that order, and marks the process interactive.
    OrvActionDoc();
    // Withdraws itself, then the observer, the engine and the project go.
    ~OrvActionDoc() override;
    OrvActionDoc(const OrvActionDoc&) = delete;
    OrvActionDoc& operator=(const OrvActionDoc&) = delete;

    // The document, or null outside its life.
    static OrvActionDoc* getDocument();
    // Null without a document.
    static OrvSEngine* getEngine();
    static OrvSMode* getCurrentMode();

    // A new scene: the engine loads the new-scene configuration.
    bool onNewDocument() override;
    // Reads a scene; a failure is reported ("Load failure: ") and answers
    // false.
    bool onOpenDocument(const std::filesystem::path& path) override;
    // Writes the scene; a failure is reported ("Save failure: ") and keeps
    // the modified flag.
    bool onSaveDocument(const std::filesystem::path& path) override;
    // Save of the content kind: a scene is refused while a simulation or
    // playback runs; nothing loaded saves nothing.
    bool doFileSave() override;
    // The application asked before every command that reaches here
    // (confirmSaveChanges), so the framework's own question would come twice.
    bool saveModified() override { return true; }
    bool isModified() const override;
    void setModifiedFlag(bool modified = true) override;

    int getDocumentKind() const { return m_documentKind; }
    int getPreviousKind() const { return m_previousKind; }
    const std::string& getCharacterName() const { return m_characterName; }
    void setCharacterName(const std::string& name);

    FileProject& getProject() const { return *m_project; }
    VersionControlObserver& getVersionControl() const { return *m_versionControl; }
    // Whether the project's loaded files hold unsaved changes.
    bool isProjectModified() const;

private:
    // The kinds move on: a scene, or a character after New or Open
    // Character of the started application.
    void updateKinds();
    void resetForLoad();
    void refreshAfterLoad();
    void openFile(const std::filesystem::path& path);
    void saveFile(const std::filesystem::path& path);
    void showProgress(const char* title, const char* text);
    void closeProgress();
    bool canSave();

    std::unique_ptr<FileProject> m_project;
    std::unique_ptr<OrvSEngine> m_engine;
    std::unique_ptr<VersionControlObserver> m_versionControl;
    std::unique_ptr<ProgressDialog> m_progressDialog;
    int m_documentKind = kNothingLoaded;
    int m_previousKind = kNothingLoaded;
    std::string m_characterName;
};
