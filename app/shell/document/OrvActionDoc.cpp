/*
 * Runs the program's open document: it owns the project, the engine and the version-control
 * observer, and turns New, Open and Save into calls on them. A load pauses painting and clears the
 * old state, lets the engine make or read the content, brings the frame up to date and then
 * resumes painting. The document is either a scene, kept in one file, or a character pair, loaded
 * and saved as separate character files chosen in dialogs. Static getters give the rest of the
 * program the current document, its engine and its mode, or null when there is none.
 */
#include "app/shell/document/OrvActionDoc.h"

#include "app/dialogs/character/CharacterDialog.h"
#include "app/dialogs/character/NewCharacterDialog.h"
#include "app/dialogs/character/OpenCharacterDialog.h"
#include "app/dialogs/ProgressDialog.h"
#include "app/dialogs/character/SaveCharacterDialog.h"
#include "app/shell/common/ApplicationServices.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/shell/document/ProcessorWarningDialog.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/timeline/View.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/XMLDocumentLoader.h"
#include "base/core/threads/CpuInfo.h"
#include "base/core/util/ConsoleLine.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/framework/SingleDocTemplate.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/LiveFrameScope.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/Input.h"

#include <algorithm>
#include <cctype>

namespace {

// Not an owner: set by the constructor and cleared by the destructor, it is what the static
// getters answer from.
OrvActionDoc* g_orvActionDocument = nullptr;

void showDocumentFailure(const char* prefix, const QXException& error)
{
    printConsoleLine(error.what());
    platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, prefix + std::string(error.what()),
                                                          platform::ui::MessageIcon::Warning));
}

// The extension of a character file's path in upper case, without its dot.
std::string upperExtensionOf(const std::string& path)
{
    // For "run.Fbx" this gives "FBX"; a path without an extension gives empty text, which
    // loadCharacters takes as a file to skip.
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // toupper is undefined for negative values other than EOF, so each char passes through
    // unsigned char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

// Also false while start-up is still going on, even with the same command pending, so updateKinds
// makes a document of that time a scene.
bool startedWith(int pendingCommand)
{
    const ApplicationServices* app = ApplicationServices::getInstance();
    return app && app->isStarted() && app->getPendingCommand() == pendingCommand;
}

bool applicationStarted()
{
    const ApplicationServices* app = ApplicationServices::getInstance();
    return app && app->isStarted();
}

} // namespace

// While the engine is being built, getDocument already finds this document, but getEngine gives
// null until the finished engine is stored.
OrvActionDoc::OrvActionDoc()
{
    g_orvActionDocument = this;
    try {
        m_project = std::make_unique<FileProject>();
        m_engine = std::make_unique<OrvSEngine>();
    } catch (...) {
        // A document that was never made must not be found: the box that
        // tells why runs an event loop, whose idle work asks for the engine.
        g_orvActionDocument = nullptr;
        throw;
    }
    OrvSEngine::setInteractive(true);
    OrvSEngine::setRenderObjectsEnabled(true);
    m_versionControl = std::make_unique<VersionControlObserver>(m_engine->getVersionControlManager());
}

OrvActionDoc::~OrvActionDoc()
{
    // The static getters give null from here on, so nothing reaches a half-destroyed document
    // through them. The progress dialog goes while the engine still stands, because closeProgress
    // first takes it out of the engine's scene. The observer was made from the engine's manager
    // and goes before it.
    g_orvActionDocument = nullptr;
    closeProgress();
    m_versionControl.reset();
    m_engine.reset();
    m_project.reset();
}

OrvActionDoc* OrvActionDoc::getDocument()
{
    return g_orvActionDocument;
}

OrvSEngine* OrvActionDoc::getEngine()
{
    return g_orvActionDocument ? g_orvActionDocument->m_engine.get() : nullptr;
}

OrvSMode* OrvActionDoc::getCurrentMode()
{
    OrvSEngine* engine = getEngine();
    return engine ? engine->getCurrentMode() : nullptr;
}

MainFrameInterface* OrvActionDoc::getMainFrame() const
{
    // A registered frame wins over the template's. The cast gives null when the template's frame
    // is not a MainFrameInterface, so callers test the result.
    if (m_registeredFrame)
        return m_registeredFrame;
    return getDocTemplate() ? dynamic_cast<MainFrameInterface*>(getDocTemplate()->frame()) : nullptr;
}

World* OrvActionDoc::liveWorld() const
{
    RuntimeEngine* runtime = m_engine ? m_engine->getRuntimeEngine() : nullptr;
    return runtime ? runtime->getWorld() : nullptr;
}

bool OrvActionDoc::isModified() const
{
    return Document::isModified();
}

void OrvActionDoc::setModifiedFlag(bool modified)
{
    Document::setModifiedFlag(modified);
}

bool OrvActionDoc::isProjectModified() const
{
    return FileProject::getInstance().isAnyProjectFileDirty();
}

void OrvActionDoc::setCharacterName(const std::string& name)
{
    m_characterName = name;
    if (MainFrameInterface* frame = getMainFrame())
        frame->setEditedCharacterName(name);
}

void OrvActionDoc::updateKinds()
{
    // The kind comes from the application's pending command, not from a file: New or Open
    // Character in a started program makes a character document, anything else a scene. This has
    // to run before the frame is told to follow the kind.
    m_previousKind = m_documentKind;
    m_documentKind = kSceneDocument;
    if (startedWith(ApplicationServices::kPendingNewCharacter) || startedWith(ApplicationServices::kPendingOpenCharacter))
        m_documentKind = kCharacterDocument;
}

// Stops the renderer and then the timeline; resumePainting undoes both in the opposite order. A
// load that pauses must reach resumePainting, on failure too, or the views stay frozen.
void OrvActionDoc::pausePainting()
{
    if (World* world = liveWorld())
        world->getRenderer().pause();
    if (MainFrameInterface* frame = getMainFrame())
        if (MultiTrackView::View* timeline = frame->getTimelineView())
            timeline->suspendPainting();
}

void OrvActionDoc::resumePainting()
{
    if (MainFrameInterface* frame = getMainFrame())
        if (MultiTrackView::View* timeline = frame->getTimelineView())
            timeline->resumePainting();
    if (World* world = liveWorld())
        world->getRenderer().resume();
}

// Leaves painting paused on return, so the caller must resume it once the new content is in. The
// old edit context is cleared before the engine replaces the content, and the character name stays
// empty until loadCharacters sets one.
void OrvActionDoc::resetForLoad()
{
    pausePainting();
    World* world = liveWorld();
    if (world)
        world->getScene().getEditContext().clear();
    updateKinds();
    setCharacterName({});
    if (MainFrameInterface* frame = getMainFrame()) {
        frame->reloadColours();
        if (world && world->getRenderer().renderer)
            if (auto* input = dynamic_cast<Input*>(world->getRenderer().getInput()))
                input->executeViewCommand(Input::kResetViewport);
    }
    if (world)
        world->getRenderer().clearMessage();
}

// Second half of a load begun by resetForLoad: edit mode first, then the frame, and painting last,
// so the views draw the finished state. The timeline is left out until the application has
// started.
void OrvActionDoc::refreshAfterLoad()
{
    if (OrvSModeManager* modes = m_engine->getModeManager())
        modes->setMode(OrvSModeManager::EDIT_MODE);
    MainFrameInterface* frame = getMainFrame();
    if (frame) {
        frame->updateForDocumentKind();
        if (applicationStarted())
            frame->refreshTimeline();
        frame->updateSceneNotesForCharacterEdit();
    }
    resumePainting();
}

void OrvActionDoc::openFile(const std::filesystem::path& path)
{
    m_versionControl->preOpen(path);
    m_engine->openFile(path.string());
    m_versionControl->postOpen(path);
}

void OrvActionDoc::saveFile(const std::filesystem::path& path)
{
    m_versionControl->preSave(path);
    m_engine->saveFile(path.string());
    m_versionControl->postSave(path);
}

void OrvActionDoc::showProgress(const char* title, const char* text)
{
    // An earlier dialog is taken down first, so the scene does not keep a pointer to a dialog that
    // the assignment below would destroy.
    closeProgress();
    m_progressDialog = std::make_unique<ProgressDialog>();
    m_progressDialog->create();
    m_progressDialog->setCaption(title);
    m_progressDialog->setText(text);
    m_progressDialog->show();
    if (World* world = liveWorld())
        world->getScene().setProgress(m_progressDialog.get());
}

void OrvActionDoc::closeProgress()
{
    // The scene lets go of the dialog before it is destroyed. With no dialog open this changes
    // nothing of note, so showProgress and the error paths can call it without asking.
    if (World* world = liveWorld())
        world->getScene().setProgress(nullptr);
    m_progressDialog.reset();
}

bool OrvActionDoc::onNewDocument()
{
    if (!Document::onNewDocument())
        return false;
    platform::ui::WaitCursor wait;
    resetForLoad();
    m_engine->newSceneDocument();
    refreshAfterLoad();
    return true;
}

bool OrvActionDoc::onOpenDocument(const std::filesystem::path& path)
{
    std::error_code error;
    // The overload with an error code reports a missing or unreachable path as false and does not
    // throw; a folder is refused here as well.
    if (!std::filesystem::is_regular_file(path, error)) {
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, "Cannot open the file " + path.string() + ".", platform::ui::MessageIcon::Warning));
        return false;
    }
    platform::ui::WaitCursor wait;
    // Opening clears the open scene before it reads the new one: a file
    // that is not even XML (garbage, cut short), or that a scene refuses
    // before it reads (a number that is not finite, a camera showing
    // nothing), is refused first, and the open scene stays as it was,
    // editable.
    try {
        XMLDocumentLoader(XMLDocumentLoader::Check(QXData::SceneData::refuseBeforeLoad)).load(path.string());
    } catch (const QXException& failure) {
        showDocumentFailure(kLoadFailurePrefix, failure);
        return false;
    }
    try {
        // From here on the old scene is lost, so a failure is handled apart from the check above.
        // The steps match refreshAfterLoad, except that the progress dialog closes before the
        // timeline and the notes are refreshed.
        resetForLoad();
        showProgress(kLoadProgressTitle, kLoadProgressText);
        openFile(path);
        if (OrvSModeManager* modes = m_engine->getModeManager())
            modes->setMode(OrvSModeManager::EDIT_MODE);
        MainFrameInterface* frame = getMainFrame();
        if (frame)
            frame->updateForDocumentKind();
        closeProgress();
        if (frame) {
            if (applicationStarted())
                frame->refreshTimeline();
            frame->updateSceneNotesForCharacterEdit();
        }
        resumePainting();
        // Comes after painting has resumed, because this box is modal and would otherwise hold the
        // views frozen while it is open.
        warnIfProcessorDiffers();
    } catch (const QXException& failure) {
        closeProgress();
        // Neither the viewports nor the timeline may stay frozen after a
        // file that could not be read.
        resumePainting();
        showDocumentFailure(kLoadFailurePrefix, failure);
        // What was read stays half made and the scene open before is gone:
        // marked as spoiled, the document starts a new scene in its place
        // (its template does so for a failed read that changed it).
        setModifiedFlag(true);
        return false;
    }
    return true;
}

bool OrvActionDoc::onSaveDocument(const std::filesystem::path& path)
{
    try {
        showProgress(kSaveProgressTitle, kSaveProgressText);
        saveFile(path);
        closeProgress();
    } catch (const QXException& failure) {
        closeProgress();
        showDocumentFailure(kSaveFailurePrefix, failure);
        return false;
    }
    // Reached only when the file and the version-control step after it went through; a failed save
    // leaves the flag as it was.
    setModifiedFlag(false);
    return true;
}

bool OrvActionDoc::canSave()
{
    if (m_documentKind != kSceneDocument)
        return true;
    OrvSMode* mode = m_engine->getCurrentMode();
    if (mode && mode->isRunning()) {
        platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, kSaveWhileRunningMessage,
                                                              platform::ui::MessageIcon::Warning));
        return false;
    }
    return true;
}

bool OrvActionDoc::doFileSave()
{
    if (!canSave())
        return false;
    switch (m_documentKind) {
    case kSceneDocument:
        // A shipped sample is opened read-only: Save asks where to keep the
        // user's own copy.
        if (platform::os::SuiteFolders::find().holdsData(getPathName()))
            return doSave({});
        return Document::doFileSave();
    case kCharacterDocument:
        // Only a pair written whole is saved: otherwise the edits would be
        // taken for saved and the next New, Open or Exit would drop them.
        if (!saveCharacter())
            return false;
        setModifiedFlag(false);
        return true;
    default:
        return false;
    }
}

void OrvActionDoc::warnIfProcessorDiffers()
{
    // No warning appears when the setting is 0 or the processor name stored in the scene equals
    // this machine's. Without an application or a profile the default setting decides.
    const ApplicationServices* app = ApplicationServices::getInstance();
    const platform::ui::ApplicationProfile* profile = app ? app->getProfile() : nullptr;
    const int show = profile ? profile->getInt(kSettingsSection, kProcessorWarningEntry, kShowProcessorWarningByDefault)
                             : kShowProcessorWarningByDefault;
    World* world = liveWorld();
    if (!world || show == 0 || world->getScene().getCpuType() == CpuInfo::getName())
        return;
    ProcessorWarningDialog warning;
    // The choice is stored only on OK and only where there is a profile; closing the box another
    // way leaves the setting alone.
    if (warning.DoModal() == platform::ui::kDialogIdOk && profile)
        profile->writeInt(kSettingsSection, kProcessorWarningEntry, warning.getShowAgain() ? 1 : 0);
}

// --- Character documents -------------------------------------------------------------------

void OrvActionDoc::clearCharacterChoice()
{
    // Emptied before each dialog, so a cancelled choice does not leave the paths of an earlier
    // pair behind.
    m_chosenCharacterName.clear();
    for (std::string& file : m_characterFiles)
        file.clear();
}

void OrvActionDoc::newCharacter()
{
    newOrOpenCharacter(true);
}

void OrvActionDoc::openCharacter()
{
    newOrOpenCharacter(false);
}

bool OrvActionDoc::chooseCharacterFiles(bool isNew)
{
    clearCharacterChoice();
    const CharacterDialog::Folders folders = CharacterDialog::libraryFolders(*m_project, getMainFrame());
    std::unique_ptr<CharacterDialog> dialog;
    if (isNew)
        dialog = std::make_unique<NewCharacterDialog>(folders, getMainFrame());
    else
        dialog = std::make_unique<OpenCharacterDialog>(folders, getMainFrame());
    if (dialog->DoModal() != platform::ui::kDialogIdOk)
        return false;
    m_chosenCharacterName = dialog->getChosenName();
    m_characterFiles[kSimulationCharacterFile] = dialog->getSimulationPath();
    m_characterFiles[kReferenceCharacterFile] = dialog->getReferencePath();
    return true;
}

// The files are chosen before anything is reset, so cancelling the dialog keeps the open document.
// After that the order matters: the old state is cleared, the engine makes an empty
// character-editing document, and only then are the chosen files imported into it.
void OrvActionDoc::newOrOpenCharacter(bool isNew)
{
    if (!chooseCharacterFiles(isNew))
        return;
    if (!Document::onNewDocument())
        return;
    platform::ui::WaitCursor wait;
    resetForLoad();
    m_engine->newCharacterEditingDocument();
    loadCharacters(isNew);
    if (OrvSModeManager* modes = m_engine->getModeManager())
        modes->setMode(OrvSModeManager::EDIT_MODE);
    // resetForLoad has just worked out the kind from the pending command, so the title is set only
    // when the application was carrying out New or Open Character.
    if (m_documentKind == kCharacterDocument)
        setTitle(kCharacterEditTitle);
    if (MainFrameInterface* frame = getMainFrame()) {
        frame->updateForDocumentKind();
        frame->refreshCharacterEditState();
        if (applicationStarted())
            frame->refreshTimeline();
        frame->setAutoCreateConnections(isNew);
        frame->updateSceneNotesForCharacterEdit();
    }
    resumePainting();
}

void OrvActionDoc::loadCharacters(bool isNew)
{
    World* world = liveWorld();
    OrvSMode* mode = m_engine->getCurrentMode();
    if (!world || !mode)
        return;
    FileIOInterface* io = world->getScene().getFileIOOptions(kCharacterFormat);
    io->getImportOptions().mustCreateAnimEvent = false;
    io->getImportOptions().mustCreateSimulationEvents = false;
    // The reference goes in first, so the simulation character comes after
    // it in the scene.
    for (const int member : {kReferenceCharacterFile, kSimulationCharacterFile}) {
        const std::string& path = m_characterFiles[member];
        if (path.empty())
            continue;
        if (isNew) {
            // The extension is compared in upper case, so a file matches however its extension is
            // typed. The mode imports a file of the character format directly; a path without an
            // extension is skipped.
            const std::string extension = upperExtensionOf(path);
            if (extension.empty())
                continue;
            if (extension == kCharacterFormat) {
                mode->importFile({path}, *io, 0, 0);
            } else if (MainFrameInterface* frame = getMainFrame()) {
                // A character begun from an interchange file goes through
                // the import command and its options.
                frame->importFile(path, extension);
            }
        } else {
            m_versionControl->preOpen(path);
            mode->importFile({path}, *io, 0, 0);
            m_versionControl->postOpen(path);
        }
    }
    // A new character keeps the empty name that resetForLoad gave it; only an opened one takes the
    // name chosen in the dialog.
    if (!isNew)
        setCharacterName(m_chosenCharacterName);
    // A barrier: the renderer draws again only once the characters are in.
    RendererLock barrier(world->getRenderer().renderer);
}

bool OrvActionDoc::saveCharacter()
{
    return saveCharacterFiles(false);
}

bool OrvActionDoc::saveCharacterAs()
{
    return saveCharacterFiles(true);
}

bool OrvActionDoc::chooseSaveCharacterFiles(bool alwaysAsk)
{
    clearCharacterChoice();
    SaveCharacterDialog dialog(CharacterDialog::libraryFolders(*m_project, getMainFrame()), getMainFrame());
    // A name the dialog can identify lets Save go on without asking, while Save As asks even then.
    // Either way the name and paths are read from the dialog object, so preset has to run first.
    const bool identified = dialog.preset(m_characterName);
    if (!identified || alwaysAsk) {
        if (dialog.DoModal() != platform::ui::kDialogIdOk)
            return false;
    }
    setCharacterName(dialog.getChosenName());
    m_characterFiles[kSimulationCharacterFile] = dialog.getSimulationPath();
    m_characterFiles[kReferenceCharacterFile] = dialog.getReferencePath();
    return true;
}

bool OrvActionDoc::saveCharacterFiles(bool alwaysAsk)
{
    if (OrvSMode* mode = m_engine->getCurrentMode())
        mode->resetPose();
    // The second call runs only when files were chosen; a cancel or a failed write leaves the
    // project files' marks as they were.
    if (!chooseSaveCharacterFiles(alwaysAsk) || !writeCharacters())
        return false;
    // Only now is every file of the pair on disk.
    m_project->markProjectFilesClean();
    return true;
}

bool OrvActionDoc::writeCharacters()
{
    World* world = liveWorld();
    OrvSMode* mode = m_engine->getCurrentMode();
    if (!world || !mode)
        return false;
    try {
        showProgress(kSaveProgressTitle, kSaveProgressText);
        FileIOInterface* io = world->getScene().getFileIOOptions(kCharacterFormat);
        m_engine->deselectAll();
        const QXData::CharacterEditContext& pair = world->getScene().getEditContext();
        const World::Characters& characters = world->getCharacters();
        // The characters are written as they stand, not as a recorded frame
        // shown in them.
        LiveFrameScope liveFrame(*world);
        int written = 0;
        // The index counts the world's whole list, because exportFile takes that place to pick the
        // character. With an unrelated character at 0, the reference at 1 and the simulation
        // character at 2, place 0 is passed over and 1 and 2 are exported, each to the path of its
        // own member.
        for (std::size_t index = 0; index < characters.size(); ++index) {
            QXData::CharacterData* character = characters[index];
            int member = -1;
            if (character == pair.getCharacter(kSimulationCharacterFile))
                member = kSimulationCharacterFile;
            else if (character == pair.getCharacter(kReferenceCharacterFile))
                member = kReferenceCharacterFile;
            if (member < 0)
                continue;
            // Each export begins with the simulation cursor at its start; the guard is made before
            // the cursor moves and lives for one pass of the loop.
            FrameBufferIterator& position = world->getSimulationCursor();
            FrameBufferIteratorGuard keepPosition(position);
            position.goToStart();
            const std::string& path = m_characterFiles[member];
            m_versionControl->preSave(path);
            mode->exportFile(path, *io, static_cast<int>(index));
            m_versionControl->postSave(path);
            ++written;
        }
        closeProgress();
        // A scene without the edited pair wrote nothing, which is no save.
        return written > 0;
    } catch (const QXException& failure) {
        closeProgress();
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, kSaveFailurePrefix + std::string(failure.what()), platform::ui::MessageIcon::Warning));
        return false;
    }
}
