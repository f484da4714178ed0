#pragma once

// The folder app/shell/document holds the scene document (`OrvActionDoc`: new,
// opened and saved scenes, the character pairs of New, Open and Save
// Character, their progress windows and version-control hooks, the processor
// warning), its template (`OrvActionDocTemplate`) with its descriptor string
// (`kSceneDocumentString`) and its view (`RenderDocumentView`, over
// `RenderView`), the document manager whose scene file dialogs start in and
// remember the default folders (`OrvActionDocManager`), the save dialog that
// bakes the simulated motion on "Bake data" (`OrvActionSaveDialog`) and the
// "Processor Warning" dialog with its template (`ProcessorWarningDialog`,
// `processorWarningDialogTemplate`); the document's character commands use
// `app/dialogs/character`' dialogs and the progress window, and reach the main
// frame only through `app/views/MainFrameInterface.h` (a frame registered with
// `OrvActionDoc::setMainFrame`, else the template's).

#include "platform/ui/framework/Document.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

class FileProject;
class MainFrameInterface;
class OrvSEngine;
class OrvSMode;
class ProgressDialog;
class VersionControlObserver;
class World;

// The program's one document and its global access point: it owns the file
// project, the engine (and through it the live scene) and the
// version-control observer, and reads, writes and starts scenes and the
// character pairs of character editing. Windows reach the engine and the
// current mode through its static accessors. Everything runs on the GUI
// thread.
class OrvActionDoc : public platform::ui::Document {
public:
    // What the document holds.
    static constexpr int kSceneDocument = 0;
    static constexpr int kCharacterDocument = 1;
    static constexpr int kNothingLoaded = 2;

    // The members of the edited character pair, by their file entries.
    static constexpr int kSimulationCharacterFile = 0;
    static constexpr int kReferenceCharacterFile = 1;

    static constexpr const char* kLoadFailurePrefix = "Load failure: ";
    static constexpr const char* kSaveFailurePrefix = "Save failure: ";
    static constexpr const char* kSaveWhileRunningMessage = "Cannot save scene while simulation is running";
    static constexpr const char* kLoadProgressTitle = "Load Progress";
    static constexpr const char* kLoadProgressText = "Initialising kestrova...";
    static constexpr const char* kSaveProgressTitle = "Save Progress";
    static constexpr const char* kSaveProgressText = "Initialising for save...";
    static constexpr const char* kCharacterEditTitle = "Character Edit Mode";
    // The format of character files, by its factory key and its extension.
    static constexpr const char* kCharacterFormat = "KPC";
    static constexpr const char* kCharacterExtension = ".kpc";

    // The processor warning's profile value.
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kProcessorWarningEntry = "Show Processor Warning Dialog";
    static constexpr int kShowProcessorWarningByDefault = 1;

    // Publishes itself, then makes the file project, the engine and the
    // observer, in that order; the process becomes interactive and scene
    // nodes make their display objects.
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
    // playback runs; a character pair is written by saveCharacter, and only
    // a pair written whole counts as saved; nothing loaded saves nothing.
    bool doFileSave() override;
    // The application asked before every command that reaches here
    // (confirmSaveChanges), so the framework's own question would come twice.
    bool saveModified() override { return true; }
    bool isModified() const override;
    void setModifiedFlag(bool modified = true) override;

    // The character commands. New and Open ask for the pair in a dialog and
    // load it as a new character-editing document; a dialog that is not
    // confirmed leaves everything as it was.
    void newCharacter();
    void openCharacter();
    // Writes the edited pair back, asking for the name when it names no
    // files yet (always, for Save As). True only when every file was
    // written; otherwise the project and the document stay modified.
    bool saveCharacter();
    bool saveCharacterAs();

    // After a scene was opened: warns, unless the profile says not to, when
    // the scene was saved on another processor type.
    void warnIfProcessorDiffers();

    int getDocumentKind() const { return m_documentKind; }
    int getPreviousKind() const { return m_previousKind; }
    const std::string& getCharacterName() const { return m_characterName; }
    // Stores the name and shows it in the frame's character-editing banner.
    void setCharacterName(const std::string& name);
    // What the last character dialog chose.
    const std::string& getChosenCharacterName() const { return m_chosenCharacterName; }
    const std::string& getCharacterFile(int member) const { return m_characterFiles.at(member); }

    // The main frame the document reports to. Until one is registered, the
    // frame of the document's template, when it has one; without a frame
    // the document's calls to it are skipped.
    void setMainFrame(MainFrameInterface* frame) { m_registeredFrame = frame; }
    MainFrameInterface* getMainFrame() const;

    FileProject& getProject() const { return *m_project; }
    VersionControlObserver& getVersionControl() const { return *m_versionControl; }
    // Whether the project's loaded files hold unsaved changes.
    bool isProjectModified() const;
    // The open progress dialog of a scene load or save; null otherwise.
    ProgressDialog* getProgressDialog() const { return m_progressDialog.get(); }

private:
    // The kinds move on: a scene, or a character after New or Open
    // Character of the started application.
    void updateKinds();
    void resetForLoad();
    void pausePainting();
    void resumePainting();
    void refreshAfterLoad();
    void openFile(const std::filesystem::path& path);
    void saveFile(const std::filesystem::path& path);
    void showProgress(const char* title, const char* text);
    void closeProgress();
    bool canSave();

    void newOrOpenCharacter(bool isNew);
    bool chooseCharacterFiles(bool isNew);
    void loadCharacters(bool isNew);
    bool saveCharacterFiles(bool alwaysAsk);
    bool chooseSaveCharacterFiles(bool alwaysAsk);
    bool writeCharacters();
    void clearCharacterChoice();
    World* liveWorld() const;

    std::unique_ptr<FileProject> m_project;
    std::unique_ptr<OrvSEngine> m_engine;
    std::unique_ptr<VersionControlObserver> m_versionControl;
    std::unique_ptr<ProgressDialog> m_progressDialog;
    int m_documentKind = kNothingLoaded;
    int m_previousKind = kNothingLoaded;
    std::string m_characterName;
    std::string m_chosenCharacterName;
    std::array<std::string, 2> m_characterFiles;
    MainFrameInterface* m_registeredFrame = nullptr;
};
