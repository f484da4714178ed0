#pragma once

#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

class PropertySelectionListener;

// The three lists the rig editor's pane listens on: the live scene's
// characters, the scene document's timeline events and the engine's
// property selection. The default reaches the World, the current scene
// document and the engine; a missing one is skipped.
class RigEditorPaneLinks {
public:
    virtual ~RigEditorPaneLinks() = default;

    virtual World::CharacterDispatcher* characterDispatcher();
    virtual QXData::SceneData::EventDispatcher* eventDispatcher();
    virtual void addPropertySelectionListener(PropertySelectionListener* listener);
    virtual void removePropertySelectionListener(PropertySelectionListener* listener);
};
