/*
 * Answers the rig editor's questions about the live scene, looking everything up afresh on each
 * call so that no pointer is kept between calls. The editing queries share one route, from the
 * current scene document to its editing context; the renderer comes from the World, the schema and
 * the property selection from the engine. Where the scene, World or engine is missing, the answer
 * is null, an empty list, Editing::None or no action, so callers test what they get.
 */
#include "app/views/panels/rig/RigEditorScene.h"

#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "runtime/OrvSEngine.h"

namespace {

QXData::CharacterEditContext* rigSceneEditContext()
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    return scene ? &scene->getEditContext() : nullptr;
}

} // namespace

RigEditorScene::Editing RigEditorScene::editing()
{
    QXData::CharacterEditContext* context = rigSceneEditContext();
    if (!context)
        return Editing::None;
    // The pair is asked about first, so a context that reports both kinds counts as a pair.
    if (context->isEditingPair())
        return Editing::Pair;
    return context->isEditingSingle() ? Editing::Single : Editing::None;
}

QXData::CharacterData* RigEditorScene::activeCharacter()
{
    QXData::CharacterEditContext* context = rigSceneEditContext();
    return context && context->isActive() ? context->getCurrent() : nullptr;
}

QXData::CharacterData* RigEditorScene::pairMember(int index)
{
    QXData::CharacterEditContext* context = rigSceneEditContext();
    return context ? context->getCharacter(index) : nullptr;
}

QXData::StoredJoint* RigEditorScene::pairedJoint(QXData::StoredJoint& referenceJoint)
{
    // The editing context marks the joints of a pair that lie on each other.
    if (editing() != Editing::Pair)
        return nullptr;
    // The cast gives null both for no partner and for a partner that is not a StoredJoint.
    return dynamic_cast<QXData::StoredJoint*>(referenceJoint.getMirrorPartner());
}

Renderer* RigEditorScene::renderer()
{
    World* world = World::getInstance();
    return world ? world->getRenderer().renderer : nullptr;
}

std::vector<QXData::TriggeredEventInterface*> RigEditorScene::events()
{
    // The pointers are borrowed through get() and are good only while the scene keeps those
    // events.
    std::vector<QXData::TriggeredEventInterface*> out;
    if (QXData::SceneData* scene = QXData::SceneData::getCurrentScene()) {
        for (const auto& event : scene->getEvents())
            out.push_back(event.get());
    }
    return out;
}

const XMLSchema* RigEditorScene::schema()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    return engine ? &engine->getXMLSchema() : nullptr;
}

void RigEditorScene::showInPropertyEditor(const std::vector<PropertySource*>& objects)
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->selectObjects(objects, EditingSelection::Change::Replace);
}

bool RigEditorScene::editingWholePair()
{
    // Pair editing alone does not promise both characters, so each member is looked up as well.
    return editing() == Editing::Pair && pairMember(QXData::CharacterEditContext::kSimulationMember) &&
           pairMember(QXData::CharacterEditContext::kReferenceMember);
}
