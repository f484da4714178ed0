#pragma once

#include "app/shell/commands/SelectionServices.h"

#include <string>
#include <vector>

namespace QXData {
class CharacterEditContext;
}
class OrvSEngine;
class OrvSMode;
class PropertySource;
class Renderer;

// What the main frame asks of the document, the current application mode,
// the engine and the runtime, beyond the selection calls it shares with its
// commands (SelectionServices); the program's answers are
// DocumentFrameServices, tests put their own in its place. Each call reaches
// the mode that is current at that moment.
class MainFrameServices : public SelectionServices {
public:
    // The current mode.
    virtual bool isModeRunning() = 0;
    virtual void stopMode() = 0;
    virtual void endCharacterInSceneEdit() = 0;

    // The engine's selection.
    virtual void endSecondarySelection() = 0;
    // A selected timeline event of the primary selection, in selection order.
    struct SelectedEvent {
        int kind = 0;
        PropertySource* object = nullptr;
    };
    virtual std::vector<SelectedEvent> getSelectedEvents() = 0;
    // Removes the object from the selection as one undoable change.
    virtual void deselectObject(PropertySource* object) = 0;

    // The runtime engine stops (nothing without one).
    virtual void stopRuntime() = 0;
    // What stopped the last run that failed, once; empty when there is
    // nothing new (or no runtime engine).
    virtual std::string takeRunFailure() = 0;
    // The renderer of the runtime engine, or null.
    virtual Renderer* getRenderer() = 0;

    // The open project's files hold unsaved changes.
    virtual bool isProjectModified() = 0;
    // The document's save; false when it failed or was cancelled.
    virtual bool saveDocument() = 0;

    // The document's kind (a scene, a character document or nothing yet)
    // and its kind before the last set-up.
    virtual int getDocumentKind() = 0;
    virtual int getPreviousKind() = 0;
    // The live scene's character-editing context; null without a scene.
    virtual QXData::CharacterEditContext* getCharacterEditContext() = 0;
    // The other member of the edited pair becomes the active one.
    virtual void switchActiveEditCharacter() = 0;
    virtual void showGraphViewProperties() = 0;
    // The current mode saves the scene; QXException when it fails.
    virtual void saveScene() = 0;
    // The document's version-control dialog, modal.
    virtual void showVersionControlDialog() = 0;
    // The menu texts of the application's recent files, newest first
    // ("&1 name"); empty when there is none.
    virtual std::vector<std::string> getRecentFileMenuTexts() = 0;

    // The mode and the engine that the commands' update rules ask, at each
    // call; null while there is none.
    virtual OrvSMode* getCurrentMode() { return nullptr; }
    virtual OrvSEngine* getEngine() { return nullptr; }
};
