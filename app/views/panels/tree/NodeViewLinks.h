#pragma once

#include "scene/model/document/World.h"
#include "scene/model/editing/EditingSelection.h"

#include <string>

class PropertySelectionListener;
class PropertySource;

// What the scene tree pane reaches outside itself: the live scene, the
// engine's property selection, the Ctrl key and the
// scene tree's material colours. The default reaches the real ones; a
// missing World or engine is skipped.
class NodeViewLinks {
public:
    virtual ~NodeViewLinks() = default;

    // The live scene whose children the tree walks; null without one.
    virtual ObjectNode* scene();
    // The live scene's character container and refresh-graphics clients;
    // each call reaches the scene live now, so a pane outliving a scene
    // never touches the one that went.
    virtual World::CharacterDispatcher* characterDispatcher();
    virtual void addRefreshGraphicsClient(RefreshGraphicsClient* client);
    virtual void removeRefreshGraphicsClient(RefreshGraphicsClient* client);
    // A simulation/reference character pair is being edited.
    virtual bool isEditingCharacterPair();
    virtual void addPropertySelectionListener(PropertySelectionListener* listener);
    virtual void removePropertySelectionListener(PropertySelectionListener* listener);
    virtual void selectObjects(PropertySource* object, EditingSelection::Change change);
    virtual void deselectAll();
    virtual bool isControlKeyDown();
    // False when the renderer has no such colour.
    virtual bool materialColour(const std::string& name, int& red, int& green, int& blue);

private:
    World* world();
};
