/*
 * Puts new bodies, shapes, characters, cameras and the default ground into the current scene.
 * Shapes and bodies are built as temporary templates that addObjectsToScene clones; limits are
 * checked once the clones are in, and an excess takes them out again and throws. The selection
 * carries state between steps: it decides which bodies a shape is attached to, and the composite
 * operations read their fresh result back from it, so the order of clearing and setting it
 * matters.
 */
#include "tools/ToolEngine.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/expr/values/NameTables.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "tools/CreationLimits.h"
#include "tools/Input.h"
#include "tools/cameras/CameraData.h"
#include "tools/pose/PoseToolEngine.h"

#include <algorithm>
#include <string>

// The tool engine's creation of new objects: every body part, shape, copy
// and camera enters the scene here and is held to the physics world's
// limits.

namespace {

constexpr int kCreationReplace = SelectionEventSource::SelectReplace;
// What each kind of new shape's geometry names as its file.
constexpr const char* kInertialShapeFileName = "inertial";
constexpr const char* kCollisionShapeFileName = "collision";
constexpr const char* kFluidShapeFileName = "fluidObject";
// The ground plane's collision model in the project's environment.
constexpr const char* kGroundModelKind = "CollisionModelData";
// A template is imported from its first frame with the lowest priority.
constexpr int kTemplateStartFrame = 0;
constexpr int kTemplateEventPriority = 0;

// Deleted nodes are only counted off here; nothing else holds them.
class CreationDeletionContext : public NodeDeletionContext {
public:
    void collectDeletedNodes(const std::vector<ObjectNode*>&) override {}
};

// The node's placement in the world at the current frame.
QX::Matrix4 creationWorldPlacement(ObjectNode& node)
{
    QX::Matrix4 placement;
    node.getTM(placement, ObjectNode::WorldFrame, FrameBufferPositions::getCurrent());
    return placement;
}

void creationPlaceInWorld(ObjectNode& node, const QX::Matrix4& placement)
{
    node.setTM(ObjectNode::WorldFrame, placement, FrameBufferPositions::getCurrent());
    node.setDirtyRecursive();
}

// Whether a conversion may take the body part's place: only the parts of
// characters that let their body parts be edited (the environment, the
// special characters) can go, and a part that cannot go is not copied.
bool creationMayReplace(const QXData::MetaBodyData* body)
{
    // No body, or a body without a character, counts as replaceable, so a caller that needs an
    // owner has to test for null itself, as the collision model conversion does.
    const QXData::CharacterData* character = body != nullptr ? body->getCharacter() : nullptr;
    return character == nullptr || character->allowsBodyPartEditing();
}

} // namespace

// --- The way into the scene --------------------------------------------------

QXData::MetaBodyData* ToolEngine::backgroundBody(QXData::SceneData& scene, bool markMadeForGround)
{
    // Finds the environment's body part of the background name or makes it on first use. The flag
    // only reaches a body made here; an existing one comes back unchanged, whatever the flag says.
    QXData::BackGroundData& environment = scene.getBackground();
    const std::string name = QXData::BackGroundData::kBackgroundName;
    if (QXData::MetaBodyData* body = environment.findMetaBody(name))
        return body;
    auto body = std::make_unique<QXData::MetaBodyData>();
    body->setName(name);
    body->setRenderExcluded(markMadeForGround);
    QXData::MetaBodyData* added = body.get();
    environment.addMetaBody(name, std::move(body));
    if (QXData::StoredJoint* root = environment.getRoot()) {
        root->setMetaBody1(added);
        added->setOwnerJoint(root);
        // The parent is tested so that a body already hanging under the root is not added to it a
        // second time.
        if (added->getParent() != root)
            root->addChild(added, false);
    }
    return added;
}

// Works out which bodies a new shape goes to, in one pass per kind of selected node, so bodies
// selected directly come first whatever the order of selection. Each body appears once: a selected
// body together with two of its own collision models gives one target, hence one copy of the
// shape.
std::vector<QXData::MetaBodyData*> ToolEngine::pasteTargets()
{
    std::vector<QXData::MetaBodyData*> targets;
    // Null results, such as the failed casts of the first pass, are dropped here, so the passes
    // need no check of their own.
    const auto take = [&targets](QXData::MetaBodyData* body) {
        if (body != nullptr && std::find(targets.begin(), targets.end(), body) == targets.end())
            targets.push_back(body);
    };
    const std::vector<ObjectNode*>& nodes = selectedNodes();
    for (ObjectNode* node : nodes)
        take(dynamic_cast<QXData::MetaBodyData*>(node));
    for (ObjectNode* node : nodes)
        if (auto* model = dynamic_cast<QXData::CollisionModelData*>(node))
            take(model->getOwnerBody());
    for (ObjectNode* node : nodes)
        if (auto* fluid = dynamic_cast<QXData::FluidObjectData*>(node))
            take(fluid->getOwnerBody());
    for (ObjectNode* node : nodes)
        if (dynamic_cast<QXData::GraphicData*>(node) != nullptr)
            take(dynamic_cast<QXData::MetaBodyData*>(node->getParent()));
    // A joint stands for its character's body part of its child-body name.
    for (ObjectNode* node : nodes)
        if (auto* joint = dynamic_cast<QXData::StoredJoint*>(node))
            if (QXData::CharacterData* character = joint->getCharacter())
                take(character->findMetaBody(joint->getMetaBodyName1()));
    return targets;
}

// Returns the clones that were accepted; the templates stay with the caller. A template derived
// from CollisionModelDataBase goes to every target body, so two templates and three targets give
// up to six objects, while any other kind goes once to the background body.
std::vector<PropertySource*> ToolEngine::addObjectsToScene(const std::vector<ObjectNode*>& templates, bool select)
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    if (scene == nullptr)
        return {};
    QXData::MetaBodyData* background = backgroundBody(*scene);
    const bool editingCharacter = scene->getEditContext().isActive();
    std::vector<QXData::MetaBodyData*> targets = pasteTargets();
    // With no usable selection, shapes fall to the background body. During a character's editing
    // session they do not, so the target list can stay empty and nothing is attached.
    if (targets.empty() && !editingCharacter)
        targets.push_back(background);
    std::vector<PropertySource*> added;
    for (ObjectNode* original : templates) {
        const bool attachedToBodies = dynamic_cast<QXData::CollisionModelDataBase*>(original) != nullptr;
        if (!attachedToBodies) {
            // A body part of its own joins the environment; a character's
            // editing session takes no free bodies.
            if (editingCharacter)
                continue;
            std::unique_ptr<ObjectNode> copy = original->clone();
            // Ownership leaves the unique_ptr only after pasteInto has succeeded; a refused copy
            // is destroyed at the end of the round.
            if (copy != nullptr && copy->pasteInto(background))
                added.push_back(copy.release());
            continue;
        }
        // Every target body gets a copy of its own.
        for (QXData::MetaBodyData* body : targets) {
            std::unique_ptr<ObjectNode> copy = original->clone();
            if (copy == nullptr || !copy->pasteInto(body))
                continue;
            ObjectNode* attached = copy.release();
            // Only the pointer that moveInto returns is used from here on, and a null one is not
            // reported as added.
            if (body != background)
                attached = attached->moveInto(body);
            if (attached != nullptr)
                added.push_back(attached);
        }
    }
    if (!templates.empty()) {
        if (select)
            clearSelection();
        tellStructure();
        if (select)
            m_selection.changeSelection(added, m_selection.getDefaultRefreshTarget(), kCreationReplace,
                                        SelectionFilter(), SelectionFilter());
    }
    World* world = World::getInstance();
    if (world == nullptr)
        return added;
    // The check looks at the world with the additions already in it, so it cannot run before the
    // loops above. Without a world nothing is checked and the additions stay.
    const std::string exceeded = CreationLimits::checkObjects(*world);
    if (exceeded.empty())
        return added;
    removeAddedObjects(added, select);
    throw QXException(exceeded);
}

// The flag must say whether the additions make up the selection: true clears it whole, false takes
// out just these objects and leaves the user's other choices. Either way the selection lets go of
// them before they are removed.
void ToolEngine::removeAddedObjects(const std::vector<PropertySource*>& added, bool wereSelected)
{
    // Only what this creation added goes: the bodies the user had selected,
    // which new shapes were attached to, stay with their owners.
    if (wereSelected)
        clearSelection();
    else
        removeFromSelection(added);
    m_poseEngine->reset();
    std::vector<ObjectNode*> parts;
    for (PropertySource* object : added) {
        if (auto* model = dynamic_cast<QXData::CollisionModelData*>(object)) {
            if (QXData::MetaBodyData* owner = model->getOwnerBody())
                owner->removeCollisionModel(model);
        } else if (auto* fluid = dynamic_cast<QXData::FluidObjectData*>(object)) {
            if (QXData::MetaBodyData* owner = fluid->getOwnerBody())
                owner->removeFluidObject(fluid);
        } else if (auto* node = dynamic_cast<ObjectNode*>(object)) {
            parts.push_back(node);
        }
    }
    deleteNodes(std::move(parts));
    tellStructure();
    clearHistory();
}

// --- Shapes and bodies ---------------------------------------------------------

void ToolEngine::createMassObject(const Geometry& shape)
{
    // The file name is set on a copy, so the caller's geometry stays as it was.
    Geometry massShape(shape);
    massShape.setFileName(kInertialShapeFileName);
    auto body = std::make_unique<QXData::MetaBodyData>();
    auto inertial = std::make_unique<QXData::InertialBodyData>();
    QXData::InertialBodyData* inertialBody = inertial.get();
    inertialBody->getGeometry().copyFrom(massShape);
    inertialBody->getGeometry().setGeometryParent(inertialBody);
    body->setInertialBody(std::move(inertial));
    // The selection made here is what the next step depends on: createCollisionModel finds its
    // target through pasteTargets, which now sees the new body. Passing false there keeps the body
    // selected for the lookup further down.
    const std::vector<PropertySource*> added = addObjectsToScene({body.get()}, true);
    try {
        // The new body part, now selected, takes a collision model of its
        // own shape.
        createCollisionModel(massShape, false);
    } catch (const QXException&) {
        // The collision limit refused the model: the body part made for it
        // goes too, so no half-made mass object stays.
        removeAddedObjects(added, !added.empty());
        throw;
    }
    // The template body is not the one in the scene, so the new body is read back from the
    // selection. Its children are then set to use their parent's scale.
    const std::vector<QXData::MetaBodyData*> bodies = m_selection.getPrimary().getSelectedMetaBodies();
    if (bodies.size() == 1)
        for (ObjectNode* child : bodies.front()->getChildren())
            child->setUseParentScale(true);
}

// Attaches a copy of the shape to each body that pasteTargets finds, or to the background body if
// there is none and no editing session is active. Throws QXException when a limit is exceeded,
// which createMassObject catches to undo its own part.
void ToolEngine::createCollisionModel(const Geometry& shape, bool select)
{
    Geometry modelShape(shape);
    modelShape.setFileName(kCollisionShapeFileName);
    auto model = std::make_unique<QXData::CollisionModelData>();
    model->setGeometry(modelShape);
    model->setName(modelShape.getTypeName());
    addObjectsToScene({model.get()}, select);
}

void ToolEngine::createFluidObject(const Geometry& shape, bool select)
{
    Geometry fluidShape(shape);
    fluidShape.setFileName(kFluidShapeFileName);
    auto fluid = std::make_unique<QXData::FluidObjectData>();
    fluid->setGeometry(fluidShape);
    fluid->setName(fluidShape.getTypeName());
    addObjectsToScene({fluid.get()}, select);
}

// Gives each selected collision model's shape and world placement to a new body part, then removes
// the model. If a limit refuses the body, the exception leaves the loop before that model is
// removed, while those converted earlier stay converted.
void ToolEngine::convertCollisionModelsToMassObjects()
{
    const std::vector<QXData::CollisionModelData*> models =
        m_selection.getPrimary().getSelectedCollisionModels();
    clearSelection();
    for (QXData::CollisionModelData* model : models) {
        if (model->getOwnerBody() == nullptr || !creationMayReplace(model->getOwnerBody()))
            continue;
        // Shape and placement are copied out first, because the model is removed at the end of the
        // round.
        const Geometry shape(model->getGeometry());
        const QX::Matrix4 placement = creationWorldPlacement(*model);
        createMassObject(shape);
        const std::vector<QXData::MetaBodyData*> bodies = m_selection.getPrimary().getSelectedMetaBodies();
        if (bodies.size() == 1)
            creationPlaceInWorld(*bodies.front(), placement);
        CreationDeletionContext context;
        std::vector<ObjectNode*> references;
        model->removeFromScene(context, references);
        clearSelection();
    }
    tellStructure();
}

void ToolEngine::convertMassObjectsToCollisionModels()
{
    const std::vector<QXData::MetaBodyData*> bodies = m_selection.getPrimary().getSelectedMetaBodies();
    // Emptying the selection has a second effect: pasteTargets then finds no body, so a new model
    // is not attached to one of the bodies about to be removed.
    clearSelection();
    for (QXData::MetaBodyData* body : bodies) {
        // A body part without mass has no shape to give.
        const QXData::InertialBodyData* inertial = body->getInertialBody();
        if (inertial == nullptr || !creationMayReplace(body))
            continue;
        const Geometry shape(inertial->getGeometry());
        const QX::Matrix4 placement = creationWorldPlacement(*body);
        createCollisionModel(shape, true);
        const std::vector<QXData::CollisionModelData*> models =
            m_selection.getPrimary().getSelectedCollisionModels();
        if (models.size() == 1)
            creationPlaceInWorld(*models.front(), placement);
        // The owning joint takes the body part with it.
        ObjectNode* owner = body->getOwnerJoint();
        if (owner == nullptr)
            owner = body;
        CreationDeletionContext context;
        std::vector<ObjectNode*> references;
        owner->removeFromScene(context, references);
        clearSelection();
    }
    tellStructure();
}

// --- Ground -----------------------------------------------------------------------

void ToolEngine::addGround()
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    if (scene == nullptr)
        return;
    // An environment that holds the ground already (one loaded or merged
    // with it) keeps that one: a second would lie under it.
    if (scene->getBackground().holdsDefaultGround()) {
        scene->setUseDefaultGround(true);
        tellStructure();
        return;
    }
    if (World* world = World::getInstance())
        world->storeCharacterPoses();
    // The project's environment is loaded into a temporary object that dies with this method,
    // which is why its ground is copied. Both lookups have to succeed before the scene's
    // environment is touched, so a project without the ground leaves that environment unchanged.
    auto project = std::make_unique<QXData::BackGroundData>();
    project->load(FileProject::getInstance().getProjectFilePath(QXData::SceneData::kBackgroundFileType,
                                                                QXData::BackGroundData::kBackgroundName));
    QXData::MetaBodyData* projectBody = project->findMetaBody(QXData::BackGroundData::kBackgroundName);
    QXData::CollisionModelData* ground = nullptr;
    if (projectBody != nullptr)
        if (auto found = projectBody->getCollisionModels().find(QXData::BackGroundData::kDefaultGroundName))
            ground = found;
    if (ground == nullptr)
        throw NotFoundException(kGroundModelKind, QXData::BackGroundData::kDefaultGroundName);
    auto copy = std::make_unique<QXData::CollisionModelData>(*ground);
    // A body made at this point is excluded from rendering; an existing background body keeps its
    // own setting, and the copied ground is excluded either way.
    QXData::MetaBodyData* body = backgroundBody(*scene, true);
    copy->setName(ground->getName());
    copy->setRenderExcluded(true);
    body->addCollisionModel(std::move(copy));
    scene->setUseDefaultGround(true);
    tellStructure();
}

void ToolEngine::removeGround()
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    if (scene == nullptr)
        return;
    if (World* world = World::getInstance())
        world->storeCharacterPoses();
    clearSelection();
    // Only the ground model is taken out; the background body remains, even if addGround made it.
    if (QXData::MetaBodyData* body = scene->getBackground().findMetaBody(QXData::BackGroundData::kBackgroundName))
        body->removeCollisionModel(std::string(QXData::BackGroundData::kDefaultGroundName));
    scene->setUseDefaultGround(false);
    tellStructure();
}

// --- Characters and cameras ------------------------------------------------------------

void ToolEngine::createCharacterFromTemplate(int templateIndex)
{
    OrvSEngine* facade = OrvSEngine::getInstance();
    OrvSMode* mode = facade != nullptr ? facade->getCurrentMode() : nullptr;
    if (mode == nullptr)
        throw QXException("No application mode to import the template character with.");
    importTemplateCharacter(templateIndex, *mode);
}

void ToolEngine::importTemplateCharacter(int templateIndex, OrvSMode& importer)
{
    const std::string importType = QXData::SceneData::kCharacterImportFileType;
    // The index is checked before the selection or the scene changes. With a list of five names, 0
    // to 4 would pass and 5 would throw.
    if (templateIndex < 0 || templateIndex >= static_cast<int>(kCharacterTemplateNames.size()))
        throw NotFoundException(importType, std::to_string(templateIndex));
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    World* world = World::getInstance();
    if (scene == nullptr || world == nullptr)
        return;
    clearSelection();
    const std::string path = FileProject::getInstance().getImportPath(
        importType, std::string(kCharacterTemplateNames[static_cast<std::size_t>(templateIndex)]));
    FileIOInterface* io = scene->getFileIOOptions(FileTypes::kCharacterType);
    // The new character is found by comparison, so this snapshot must be taken before the import:
    // with A and B held before and A, B and C afterwards, C gets selected.
    const World::Characters before = world->getCharacters();
    importer.importFile({path}, *io, kTemplateStartFrame, kTemplateEventPriority);
    // The imported character is the one the World did not hold before.
    std::vector<PropertySource*> imported;
    for (QXData::CharacterData* character : world->getCharacters())
        if (std::find(before.begin(), before.end(), character) == before.end())
            imported.push_back(character);
    m_selection.changeSelection(imported, m_selection.getDefaultRefreshTarget(), kCreationReplace,
                                SelectionFilter(), SelectionFilter());
}

Input* ToolEngine::viewportInput()
{
    // The engine's own input wins if it is an Input; otherwise the one of the world's renderer
    // serves. The result can be null, and callers have to handle that.
    if (auto* input = dynamic_cast<Input*>(m_input))
        return input;
    World* world = World::getInstance();
    Renderer* renderer = world != nullptr ? world->getRenderer().renderer : nullptr;
    return renderer != nullptr ? dynamic_cast<Input*>(renderer->getInput()) : nullptr;
}

void ToolEngine::createCamera()
{
    auto camera = std::make_unique<QXData::CameraData>();
    if (Input* input = viewportInput())
        camera->attachViewportCamera(input);
    addCameraToScene(std::move(camera));
    // Not reached when a limit refuses the camera; removeAddedObjects has then told the structure
    // itself before the exception leaves.
    tellStructure();
}

void ToolEngine::addCameraToScene(std::unique_ptr<QXData::CameraData> camera)
{
    World* world = World::getInstance();
    // The camera was handed over by value, so returning here without a world destroys it.
    if (camera == nullptr || world == nullptr)
        return;
    QXData::CameraData* added = camera.get();
    world->addChild(std::move(camera));
    world->createRenderObjects(added);
    clearSelection();
    m_selection.changeSelection({added}, m_selection.getDefaultRefreshTarget(), kCreationReplace, SelectionFilter(),
                                SelectionFilter());
    Input* input = viewportInput();
    // Without a viewport input the count is -1, which keeps that case apart from an input with
    // zero cameras.
    const int namedCameras = input != nullptr ? static_cast<int>(input->getCameraCount()) : -1;
    const std::string exceeded = CreationLimits::checkCamera(*world, namedCameras);
    if (exceeded.empty())
        return;
    // Its destruction gives the viewport camera back to the input.
    removeAddedObjects({added}, true);
    throw QXException(exceeded);
}

// --- As the runtime calls them -------------------------------------------------------------

void ToolEngine::createCollisionObject(const Geometry& shape, bool select) { createCollisionModel(shape, select); }
void ToolEngine::addDefaultGround() { addGround(); }
void ToolEngine::removeDefaultGround() { removeGround(); }
void ToolEngine::selectionOperationA() { convertCollisionModelsToMassObjects(); }
void ToolEngine::selectionOperationB() { convertMassObjectsToCollisionModels(); }
void ToolEngine::addTemplateCharacter(int templateIndex, OrvSMode& importer)
{
    importTemplateCharacter(templateIndex, importer);
}
