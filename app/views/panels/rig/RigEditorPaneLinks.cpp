/*
 * Looks up the World, the current scene and the engine afresh on each call. When one does not
 * exist, its dispatcher is returned as null, which callers must check.
 */
#include "app/views/panels/rig/RigEditorPaneLinks.h"

#include "runtime/OrvSEngine.h"

World::CharacterDispatcher* RigEditorPaneLinks::characterDispatcher()
{
    World* world = World::getInstance();
    return world ? &world->getCharacterDispatcher() : nullptr;
}

QXData::SceneData::EventDispatcher* RigEditorPaneLinks::eventDispatcher()
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    return scene ? &scene->getEventDispatcher() : nullptr;
}

void RigEditorPaneLinks::addPropertySelectionListener(PropertySelectionListener* listener)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->addPropertySelectionListener(listener);
}

void RigEditorPaneLinks::removePropertySelectionListener(PropertySelectionListener* listener)
{
    // Without an engine the call does nothing, so a listener may be removed after the engine has
    // gone.
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->removePropertySelectionListener(listener);
}
