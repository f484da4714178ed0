/*
 * Carries scenes between disk and engine, with a progress dialog and version-control calls around
 * each read or write. A load pauses rendering and resets the viewport first; once the engine is
 * done, it selects edit mode and resumes rendering. A QXException thrown on the way ends in
 * onOpenDocument or onSaveDocument, which report it and return false. The static accessors share
 * one file-level pointer, valid from the constructor until the destructor starts.
 */
#include "app/shell/OrvActionDoc.h"

#include "app/dialogs/ProgressDialog.h"
#include "app/shell/ApplicationTitle.h"
#include "app/shell/MainFrame.h"
#include "app/shell/OrvActionApp.h"
#include "app/shell/VersionControlObserver.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/framework/SingleDocTemplate.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tools/Input.h"

namespace {

OrvActionDoc* g_orvActionDocument = nullptr;

// Any link of the chain may be null, so callers test the result and skip their renderer or scene
// work without a world.
World* liveWorldOf(OrvSEngine* engine)
{
    RuntimeEngine* runtime = engine ? engine->getRuntimeEngine() : nullptr;
    return runtime ? runtime->getWorld() : nullptr;
}

// The console gets the bare error text, the box the prefixed one: "bad node" is shown as "Load
// failure: bad node".
void showDocumentFailure(const char* prefix, const QXException& error)
{
    printConsoleLine(error.what());
    platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, prefix + std::string(error.what()),
                                                          platform::ui::MessageIcon::Warning));
}

} // namespace

OrvActionDoc::OrvActionDoc()
{
    // Set before the members exist, so getDocument() already answers while the engine is being
    // built, though getEngine() gives null until m_engine is assigned.
    g_orvActionDocument = this;
    m_project = std::make_unique<FileProject>();
    m_engine = std::make_unique<OrvSEngine>();
    OrvSEngine::setInteractive(true);
    // The observer is built on the engine's version-control manager, so the engine must exist
    // first.
    m_versionControl = std::make_unique<VersionControlObserver>(m_engine->getVersionControlManager());
}

OrvActionDoc::~OrvActionDoc()
{
    g_orvActionDocument = nullptr;
    // Must run while the engine lives, because detaching the dialog from the scene goes through
    // it.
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
}

// Shifts the current kind into the previous one, then picks the new kind. A first scene moves 2/2
// (previous/current) to 2/0; a pending New Character after that gives 0/1.
void OrvActionDoc::updateKinds()
{
    m_previousKind = m_documentKind;
    m_documentKind = kSceneDocument;
    const OrvActionApp* app = OrvActionApp::getInstance();
    if (app && app->isStarted() &&
        (app->getPendingCommand() == OrvActionApp::kPendingNewCharacter ||
         app->getPendingCommand() == OrvActionApp::kPendingOpenCharacter))
        m_documentKind = kCharacterDocument;
}

// Rendering paused here stays paused until refreshAfterLoad resumes it, so a load that succeeds
// must call both.
void OrvActionDoc::resetForLoad()
{
    World* world = liveWorldOf(m_engine.get());
    if (world)
        world->getRenderer().pause();
    updateKinds();
    setCharacterName({});
    // Without a template, or with a frame that is not a MainFrame, the viewport reset is skipped
    // and the load goes on.
    auto* frame = getDocTemplate() ? dynamic_cast<MainFrame*>(getDocTemplate()->frame()) : nullptr;
    if (frame && frame->getRenderView())
        if (Input* input = frame->getRenderView()->getInput())
            input->executeViewCommand(Input::kResetViewport);
    if (world)
        world->getRenderer().clearMessage();
}

void OrvActionDoc::refreshAfterLoad()
{
    if (OrvSModeManager* modes = m_engine->getModeManager())
        modes->setMode(OrvSModeManager::EDIT_MODE);
    // The world is looked up again here, so the one live after the load is resumed.
    if (World* world = liveWorldOf(m_engine.get()))
        world->getRenderer().resume();
}

void OrvActionDoc::openFile(const std::filesystem::path& path)
{
    m_versionControl->preOpen(path);
    m_engine->openFile(path.string());
    // Reached only if the engine did not throw; a failed read gets no postOpen, just as a failed
    // write gets no postSave.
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
    // Detaches and destroys any earlier dialog, so one at most exists.
    closeProgress();
    m_progressDialog = std::make_unique<ProgressDialog>();
    m_progressDialog->create();
    m_progressDialog->setCaption(title);
    m_progressDialog->setText(text);
    m_progressDialog->show();
    // The scene receives a raw pointer while the document keeps ownership, so closeProgress must
    // clear it before the dialog dies.
    if (World* world = liveWorldOf(m_engine.get()))
        world->getScene().setProgress(m_progressDialog.get());
}

void OrvActionDoc::closeProgress()
{
    if (World* world = liveWorldOf(m_engine.get()))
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
    // The error_code form reports trouble as false instead of throwing, so a missing path and a
    // folder both end here, before resetForLoad has touched the current scene.
    if (!std::filesystem::is_regular_file(path, error)) {
        platform::ui::messageBox(platform::ui::MessageRequest(
            kApplicationTitle, "Cannot open the file " + path.string() + ".", platform::ui::MessageIcon::Warning));
        return false;
    }
    platform::ui::WaitCursor wait;
    try {
        resetForLoad();
        showProgress(kLoadProgressTitle, kLoadProgressText);
        openFile(path);
        closeProgress();
        refreshAfterLoad();
    } catch (const QXException& failure) {
        // Closed before the warning box appears, so the progress dialog does not linger behind it.
        closeProgress();
        showDocumentFailure(kLoadFailurePrefix, failure);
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
    setModifiedFlag(false);
    return true;
}

bool OrvActionDoc::canSave()
{
    // The running check applies to scenes alone; other kinds pass here and are turned away in
    // doFileSave.
    if (m_documentKind != kSceneDocument)
        return true;
    OrvSMode* mode = m_engine->getCurrentMode();
    // No current mode counts as not running.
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
    // Kinds 1 and 2 both reach the default branch and return false without a message box.
    switch (m_documentKind) {
    case kSceneDocument:
        return Document::doFileSave();
    default:
        // A character document writes its characters, which needs the
        // character commands; until they exist nothing can open one, and
        // nothing is claimed written.
        return false;
    }
}
