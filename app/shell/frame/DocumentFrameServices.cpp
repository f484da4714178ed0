/*
 * Answers the main frame's questions and requests by passing them on to the document, the current
 * mode, the engine, the runtime engine or the file project. Apart from the document pointer given
 * at construction, these objects are looked up on each call, so the frame holds no pointer to a
 * mode or engine that may change between calls. Where the object looked up can be missing,
 * requests then do nothing and queries return a neutral value: false, null, an empty string or
 * list, or the kind for nothing loaded.
 */
#include "app/shell/frame/DocumentFrameServices.h"

#include "app/shell/common/ApplicationServices.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/framework/RecentFileList.h"
#include "events/TriggeredEventData.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/editing/EditingSelection.h"

DocumentFrameServices::DocumentFrameServices(OrvActionDoc* document) : m_document(document)
{
    // Stores the lookup function and not its result, so this object can be built before an engine
    // exists.
    m_links.engine = &OrvActionDoc::getEngine;
}

bool DocumentFrameServices::isModeRunning()
{
    OrvSMode* mode = OrvActionDoc::getCurrentMode();
    return mode && mode->isRunning();
}

void DocumentFrameServices::stopMode()
{
    if (OrvSMode* mode = OrvActionDoc::getCurrentMode())
        mode->stop();
}

void DocumentFrameServices::endCharacterInSceneEdit()
{
    if (OrvSMode* mode = OrvActionDoc::getCurrentMode())
        mode->leaveCharacterEditing();
}

void DocumentFrameServices::endSecondarySelection()
{
    if (OrvSEngine* engine = OrvActionDoc::getEngine())
        engine->endSecondarySelection();
}

std::vector<MainFrameServices::SelectedEvent> DocumentFrameServices::getSelectedEvents()
{
    // The result pairs each event's type with a plain pointer to it and skips null entries. It is
    // a copy of the selection at this moment and does not follow later changes.
    std::vector<SelectedEvent> events;
    // The editing tools' primary selection, while they are there.
    EditingSelection* selection = EditingSelection::getCurrent();
    if (!selection)
        return events;
    for (QXData::TriggeredEventData* event : selection->getSelectedTriggeredEvents())
        if (event)
            events.push_back({event->getEventType(), event});
    return events;
}

void DocumentFrameServices::deselectObject(PropertySource* object)
{
    if (OrvSEngine* engine = OrvActionDoc::getEngine())
        engine->removeFromSelection(object);
}

void DocumentFrameServices::stopRuntime()
{
    if (RuntimeEngine* runtime = RuntimeEngine::getInstance())
        runtime->stop();
}

std::string DocumentFrameServices::takeRunFailure()
{
    RuntimeEngine* runtime = RuntimeEngine::getInstance();
    // An empty string also stands for having no runtime engine, so a caller cannot tell that case
    // from a run without a failure text.
    return runtime ? runtime->takeRunFailure() : std::string();
}

Renderer* DocumentFrameServices::getRenderer()
{
    RuntimeEngine* runtime = RuntimeEngine::getInstance();
    return runtime ? runtime->getRenderer() : nullptr;
}

bool DocumentFrameServices::isProjectModified()
{
    return FileProject::getInstance().isAnyProjectFileDirty();
}

bool DocumentFrameServices::saveDocument()
{
    OrvActionDoc* document = OrvActionDoc::getDocument();
    // Saves the document that getDocument() returns, not m_document. False means either that there
    // was no document or that doFileSave returned false.
    return document && document->doFileSave();
}

int DocumentFrameServices::getDocumentKind()
{
    // Unlike saveDocument, the kind comes from the document given at construction.
    return m_document ? m_document->getDocumentKind() : OrvActionDoc::kNothingLoaded;
}

int DocumentFrameServices::getPreviousKind()
{
    return m_document ? m_document->getPreviousKind() : OrvActionDoc::kNothingLoaded;
}

QXData::CharacterEditContext* DocumentFrameServices::getCharacterEditContext()
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    return scene ? &scene->getEditContext() : nullptr;
}

void DocumentFrameServices::switchActiveEditCharacter()
{
    // As the pair buttons do: the newly active member becomes the selection.
    if (OrvSEngine* engine = OrvActionDoc::getEngine())
        engine->switchActiveEditCharacter(true);
}

void DocumentFrameServices::showGraphViewProperties()
{
    if (OrvSEngine* engine = OrvActionDoc::getEngine())
        engine->showGraphViewProperties();
}

void DocumentFrameServices::saveScene()
{
    // The save preparation writes the project's loaded files where they
    // came from.
    if (OrvSMode* mode = OrvActionDoc::getCurrentMode())
        mode->prepareForSave();
}

void DocumentFrameServices::showVersionControlDialog()
{
    if (m_document)
        m_document->getVersionControl().showDialog();
}

OrvSMode* DocumentFrameServices::getCurrentMode()
{
    return OrvActionDoc::getCurrentMode();
}

OrvSEngine* DocumentFrameServices::getEngine()
{
    return OrvActionDoc::getEngine();
}

std::vector<std::string> DocumentFrameServices::getRecentFileMenuTexts()
{
    std::vector<std::string> texts;
    // Either the application services or their list may be absent, and both cases give an empty
    // result. Otherwise position i in the result is the text of file i in the list.
    const ApplicationServices* app = ApplicationServices::getInstance();
    if (const platform::ui::RecentFileList* recent = app ? app->getRecentFileList() : nullptr)
        for (size_t i = 0; i < recent->GetFiles().size(); ++i)
            texts.push_back(recent->GetMenuText(i));
    return texts;
}
