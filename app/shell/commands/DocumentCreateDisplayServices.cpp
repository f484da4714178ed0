/*
 * Carries out the creation, display, character and viewport requests by passing each to the object
 * that owns the work: the current mode, the engine, the live scene, the viewport input or the
 * view. Each call fetches its target afresh through the links and tests it for null, so nothing
 * here is cached and the calls need no set order. Characters are named by their position in the
 * scene's character map; listing, lookup and pair search walk that same map, which is what makes
 * their positions agree.
 */
#include "app/shell/commands/DocumentCreateDisplayServices.h"

#include "app/views/viewport/RenderView.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "tools/Input.h"
#include "tools/viewports/ViewportManager.h"

namespace {

// The name and visibility are copied out, so a caller's list stays readable after the scene
// changes, but it does not follow the change.
CreateDisplayServices::SceneCharacter sceneCharacterOf(const QXData::CharacterData& character)
{
    return {character.getDisplayName(), character.getVisibility()};
}

} // namespace

// The third link, version control, is left empty, so the inherited preSave and postSave do nothing
// on this object.
DocumentCreateDisplayServices::DocumentCreateDisplayServices(std::function<OrvSEngine*()> engine,
                                                             std::function<RenderView*()> view)
    : DocumentCommandServices(DocumentCommandLinks{std::move(engine), std::move(view), {}})
{
}

// The pointer refers into the live World, so it is fetched for each use and must not be kept
// across calls that could replace the World.
QXData::SceneData* DocumentCreateDisplayServices::currentCreateScene()
{
    World* world = m_links.liveWorld();
    return world ? &world->getScene() : nullptr;
}

QXData::CharacterData* DocumentCreateDisplayServices::characterAtPosition(int position)
{
    QXData::SceneData* scene = currentCreateScene();
    if (!scene)
        return nullptr;
    // This test has to come before the one for negative positions, because kEnvironmentPosition is
    // itself -1 and would otherwise give null.
    if (position == kEnvironmentPosition)
        return &scene->getBackground();
    // Catches kNoPosition (-2), so a pair member that was not found can be passed on without harm.
    if (position < 0)
        return nullptr;
    int index = 0;
    // The index is compared first and raised afterwards. With three characters, position 2 is
    // compared with 0, 1 and 2 and returns the third; position 3 matches nothing and falls through
    // to null.
    for (const auto& [name, character] : scene->getCharacters())
        if (index++ == position)
            return character.get();
    return nullptr;
}

// Nothing is caught here or in the other creations, so an exception from the mode reaches the
// caller.
void DocumentCreateDisplayServices::createEvent(int kind, int startFrame, int endFrame, int row)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->createEvent(kind, startFrame, endFrame, row);
}

void DocumentCreateDisplayServices::createMassObject(Shape shape, bool asChild)
{
    // A creation may switch modes, so the mode is fetched for this one call and not used after it.
    OrvSMode* mode = m_links.currentMode();
    if (!mode)
        return;
    // There is no default case: a new Shape needs a case here and in the collision and fluid
    // switches, or the request does nothing.
    switch (shape) {
    case Shape::Box:
        mode->createMassBox(asChild);
        break;
    case Shape::Sphere:
        mode->createMassSphere(asChild);
        break;
    case Shape::Cylinder:
        mode->createMassCylinder(asChild);
        break;
    case Shape::Sphyl:
        mode->createMassSphyl(asChild);
        break;
    }
}

void DocumentCreateDisplayServices::createCollisionObject(Shape shape, bool asChild)
{
    OrvSMode* mode = m_links.currentMode();
    if (!mode)
        return;
    switch (shape) {
    case Shape::Box:
        mode->createCollisionBox(asChild);
        break;
    case Shape::Sphere:
        mode->createCollisionSphere(asChild);
        break;
    case Shape::Cylinder:
        mode->createCollisionCylinder(asChild);
        break;
    case Shape::Sphyl:
        mode->createCollisionSphyl(asChild);
        break;
    }
}

// Only makes the object; making fluid objects visible is left to the caller.
void DocumentCreateDisplayServices::createFluidObject(Shape shape, bool asChild)
{
    OrvSMode* mode = m_links.currentMode();
    if (!mode)
        return;
    switch (shape) {
    case Shape::Box:
        mode->createFluidBox(asChild);
        break;
    case Shape::Sphere:
        mode->createFluidSphere(asChild);
        break;
    case Shape::Cylinder:
        mode->createFluidCylinder(asChild);
        break;
    case Shape::Sphyl:
        mode->createFluidSphyl(asChild);
        break;
    }
}

void DocumentCreateDisplayServices::createHingeJoint()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->createHingeJoint();
}

void DocumentCreateDisplayServices::createJoint(int kind)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->createJoint(kind);
}

void DocumentCreateDisplayServices::createCamera()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->createCamera();
}

void DocumentCreateDisplayServices::createKey()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->createKey();
}

bool DocumentCreateDisplayServices::isStrobeEnabled()
{
    OrvSMode* mode = m_links.currentMode();
    // False means either that strobing is off or that there is no mode, in which case
    // setStrobeEnabled has no effect either.
    return mode && mode->isStrobeEnabled();
}

void DocumentCreateDisplayServices::setStrobeEnabled(bool enabled)
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->setStrobeEnabled(enabled);
}

void DocumentCreateDisplayServices::resetPose()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->resetPose();
}

void DocumentCreateDisplayServices::useDefaultGround()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->useDefaultGround();
}

void DocumentCreateDisplayServices::selectionOperationA()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->selectionOperationA();
}

void DocumentCreateDisplayServices::selectionOperationB()
{
    if (OrvSMode* mode = m_links.currentMode())
        mode->selectionOperationB();
}

bool DocumentCreateDisplayServices::isRenderableTypeVisible(int type)
{
    const OrvSEngine* engine = m_links.liveEngine();
    return engine && engine->isRenderableTypeVisible(type);
}

// This inverts and cannot set a state, so a caller that wants one compares isRenderableTypeVisible
// first. Without an engine that query stays false however often this is called, so a caller must
// not repeat the toggle until the type shows.
void DocumentCreateDisplayServices::toggleRenderableTypeVisible(int type)
{
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->toggleRenderableTypeVisible(type);
}

void DocumentCreateDisplayServices::applyRenderableVisibility()
{
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->applyRenderableVisibility();
}

bool DocumentCreateDisplayServices::mirror(int operation)
{
    OrvSEngine* engine = m_links.liveEngine();
    // False covers both a missing engine and a mirror call that itself answered false. The cast
    // does not check the number, so the operation must be one of the MirrorOperation values.
    return engine && engine->mirror(static_cast<OrvSEngine::MirrorOperation>(operation));
}

void DocumentCreateDisplayServices::editDisabledCollisionPairs()
{
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->editDisabledCollisionPairs();
}

void DocumentCreateDisplayServices::selectByName(const std::string& name)
{
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->selectByName(name);
}

CreateDisplayServices::SceneCharacter DocumentCreateDisplayServices::getEnvironment()
{
    const QXData::SceneData* scene = currentCreateScene();
    // Without a scene the answer is a default SceneCharacter: an empty name, with visible set to
    // true.
    return scene ? sceneCharacterOf(scene->getBackground()) : SceneCharacter{};
}

std::vector<CreateDisplayServices::SceneCharacter> DocumentCreateDisplayServices::getCharacters()
{
    std::vector<SceneCharacter> characters;
    // The index in this vector is the position the other calls take. It holds only while the map
    // is unchanged, since adding or removing a character can shift those after it. Each map entry
    // must hold a character, as it is dereferenced untested.
    if (const QXData::SceneData* scene = currentCreateScene())
        for (const auto& [name, character] : scene->getCharacters())
            characters.push_back(sceneCharacterOf(*character));
    return characters;
}

bool DocumentCreateDisplayServices::isEditingPair()
{
    QXData::SceneData* scene = currentCreateScene();
    return scene && scene->getEditContext().isEditingPair();
}

int DocumentCreateDisplayServices::getPairMemberPosition(int member)
{
    QXData::SceneData* scene = currentCreateScene();
    // A non-null result also proves that the scene is there, so the loop below uses the scene
    // without another test.
    const QXData::CharacterData* wanted = scene ? scene->getEditContext().getCharacter(member) : nullptr;
    if (!wanted)
        return kNoPosition;
    int index = 0;
    for (const auto& [name, character] : scene->getCharacters()) {
        // Members are matched by identity, not by name. The environment is not compared, so this
        // never returns kEnvironmentPosition.
        if (character.get() == wanted)
            return index;
        ++index;
    }
    return kNoPosition;
}

void DocumentCreateDisplayServices::selectCharacter(int position)
{
    OrvSEngine* engine = m_links.liveEngine();
    // The character is looked up only when there is an engine, so a non-null character is enough
    // to make the engine call valid; showing and hiding rely on the same rule.
    if (QXData::CharacterData* character = engine ? characterAtPosition(position) : nullptr)
        engine->selectObjects({character}, EditingSelection::Change::Replace);
}

void DocumentCreateDisplayServices::showCharacter(int position)
{
    OrvSEngine* engine = m_links.liveEngine();
    if (QXData::CharacterData* character = engine ? characterAtPosition(position) : nullptr)
        engine->showCharacter(character);
}

void DocumentCreateDisplayServices::hideCharacter(int position)
{
    OrvSEngine* engine = m_links.liveEngine();
    if (QXData::CharacterData* character = engine ? characterAtPosition(position) : nullptr)
        engine->hideCharacter(character);
}

namespace {

// The dynamic_cast gives null when the renderer has no input or has one of another type, so
// callers need a single null test for the whole chain.
Input* viewportInputOf(RuntimeEngine* runtime)
{
    Renderer* renderer = runtime ? runtime->getRenderer() : nullptr;
    return renderer ? dynamic_cast<Input*>(renderer->getInput()) : nullptr;
}

} // namespace

std::vector<std::string> DocumentCreateDisplayServices::getCameraNames()
{
    std::vector<std::string> names;
    if (Input* input = viewportInputOf(m_links.liveRuntime()))
        input->getCameraNames(names);
    return names;
}

std::string DocumentCreateDisplayServices::getActiveCameraName()
{
    // An empty name is the answer when no viewport input is found, so callers should test for it
    // before selecting by name.
    Input* input = viewportInputOf(m_links.liveRuntime());
    return input ? input->getActiveViewportCameraName() : std::string();
}

// Errors from the writing pass through to the caller. Without a viewport input no file is written,
// and the caller gets no sign of it.
void DocumentCreateDisplayServices::saveViewports(const std::string& path)
{
    if (Input* input = viewportInputOf(m_links.liveRuntime()))
        input->getViewports().save(path);
}

bool DocumentCreateDisplayServices::isWireframe()
{
    RenderView* view = m_links.liveView();
    return view && view->isWireframe();
}

void DocumentCreateDisplayServices::toggleWireframe()
{
    if (RenderView* view = m_links.liveView())
        view->refreshViewports();
}

// The grid state stays in the view; nothing is recorded here, so without a view the request is
// lost and not applied later.
void DocumentCreateDisplayServices::toggleGrid()
{
    if (RenderView* view = m_links.liveView())
        view->toggleGrid();
}

void DocumentCreateDisplayServices::toggleCameraTracking()
{
    if (RenderView* view = m_links.liveView())
        view->toggleCameraTracking();
}

