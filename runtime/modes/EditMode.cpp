#include "runtime/modes/EditMode.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewportTools.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <optional>

namespace OrvSModes {

namespace {

// A scene edit of the tool engine, when there is one; after it ends the
// tool flag read before the edit is written back, which re-applies it.
class SceneEditScope {
public:
    SceneEditScope(ToolEngineInterface* tools, bool toolFlag) : m_tools(tools), m_flag(toolFlag)
    {
        if (m_tools)
            m_tools->beginSceneEdit(true);
    }
    ~SceneEditScope()
    {
        if (!m_tools)
            return;
        m_tools->endSceneEdit();
        m_tools->setToolFlag(m_flag);
    }
    SceneEditScope(const SceneEditScope&) = delete;
    SceneEditScope& operator=(const SceneEditScope&) = delete;

private:
    ToolEngineInterface* m_tools;
    bool m_flag;
};

// The begin and end of a scene edit of the tool engine.
class ToolSceneEdit {
public:
    ToolSceneEdit(ToolEngineInterface& tools, bool flag) : m_tools(tools) { m_tools.beginSceneEdit(flag); }
    ~ToolSceneEdit() { m_tools.endSceneEdit(); }
    ToolSceneEdit(const ToolSceneEdit&) = delete;
    ToolSceneEdit& operator=(const ToolSceneEdit&) = delete;

private:
    ToolEngineInterface& m_tools;
};

// A creation preset: the shape's kind and sizes, and the parameters that
// replace the sizes of an object made as a child.
struct ShapePreset {
    Geometry::Kind kind;
    QX::Vector3 sizes;
    bool hasChildParams;
    float childParams[4];
};

const ShapePreset kCollisionBox{Geometry::Cuboid, {1.0f, 1.0f, 1.0f}, true, {0.4f, 0.3f, 0.2f, 1.0f}};
const ShapePreset kCollisionSphere{Geometry::Sphere, {0.5f, 0.5f, 0.5f}, true, {0.15f, 0.15f, 0.15f, 1.0f}};
const ShapePreset kCollisionCylinder{Geometry::Cylinder, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kCollisionSphyl{Geometry::Sphyl, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kFluidBox{Geometry::Cuboid, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kFluidSphere{Geometry::Sphere, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kFluidCylinder{Geometry::Cylinder, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kFluidSphyl{Geometry::Sphyl, {0.5f, 1.0f, 1.0f}, true, {0.2f, 0.25f, 0.25f, 1.0f}};
const ShapePreset kMassSphyl{Geometry::Sphyl, {0.15f, 0.1f, 0.1f}, false, {}};
const ShapePreset kMassCylinder{Geometry::Cylinder, {0.2f, 0.3f, 0.25f}, false, {}};
const ShapePreset kMassSphere{Geometry::Sphere, {0.2f, 0.2f, 0.2f}, false, {}};
const ShapePreset kMassBox{Geometry::Cuboid, {0.5f, 0.3f, 0.2f}, false, {}};

Geometry makeShape(const ShapePreset& preset, bool asChild)
{
    Geometry shape(preset.kind, preset.sizes);
    if (asChild && preset.hasChildParams) {
        const float* p = preset.childParams;
        shape.setParams(p[0], p[1], p[2], p[3]);
    }
    return shape;
}

} // namespace

template <class Work>
void EditMode::runEdit(EditSteps steps, Work&& work)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    std::optional<RuntimeEngine::SimulationSuspender> suspension;
    if (steps.suspend)
        suspension.emplace(&runtime, true);
    ViewportTools* viewportTools = getViewportTools();
    const int remembered = viewportTools ? viewportTools->getCurrentToolNumber() : kSelectionTool;
    if (steps.selectTool)
        selectSelectionTool();
    m_engine.getCommandHistory().clear();
    if (steps.markModified)
        runtime.getWorld()->getScene().setDirty(true);
    if (ToolEngineInterface* tools = runtime.getToolEngine()) {
        // The edit's start may stop the engine, and the work may reset the
        // pose tool: both take the engine lock, which comes before the
        // renderer's. So the start runs outside both, and the work holds the
        // engine lock before the renderer lock.
        ToolSceneEdit edit(*tools, steps.beginFlag);
        std::optional<CriticalSection::Scope> engine;
        std::optional<RendererLock> lock;
        if (steps.underRendererLock) {
            engine.emplace(getEngineLock());
            if (Renderer* renderer = runtime.getRenderer())
                lock.emplace(*renderer);
        }
        work(*tools);
    }
    if (steps.restoreTool) {
        // The input may have gone with a renderer rebuilt by the edit.
        if (ViewportTools* toolsNow = getViewportTools())
            toolsNow->selectTool(remembered);
    }
    // The edit may have taken the view to another frame (a creation starts
    // the recording afresh): View Frame and the timeline's cursor follow.
    m_engine.fireEvent(OrvSEngine::FrameBuffer, 0);
}

void EditMode::copy()
{
    if (!canCopy())
        return;
    EditSteps steps;
    steps.markModified = false;
    steps.suspend = false;
    runEdit(steps, [](ToolEngineInterface& tools) { tools.copySelection(); });
}

void EditMode::resetAndPaste()
{
    runEdit({}, [](ToolEngineInterface& tools) { tools.resetAndPaste(); });
}

void EditMode::paste()
{
    runEdit({}, [](ToolEngineInterface& tools) { tools.paste(); });
}

void EditMode::cut()
{
    if (!canCut())
        return;
    runEdit({}, [](ToolEngineInterface& tools) { tools.cutSelection(); });
}

void EditMode::deleteSelection()
{
    EditSteps steps;
    steps.restoreTool = false;
    steps.underRendererLock = true;
    runEdit(steps, [](ToolEngineInterface& tools) { tools.deleteSelection(); });
    m_engine.deselectAll();
}

void EditMode::createCollisionBox(bool asChild)
{
    const Geometry shape = makeShape(kCollisionBox, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createCollisionObject(shape, true); });
}

void EditMode::createCollisionSphere(bool asChild)
{
    const Geometry shape = makeShape(kCollisionSphere, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createCollisionObject(shape, true); });
}

void EditMode::createCollisionCylinder(bool asChild)
{
    const Geometry shape = makeShape(kCollisionCylinder, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createCollisionObject(shape, true); });
}

void EditMode::createCollisionSphyl(bool asChild)
{
    const Geometry shape = makeShape(kCollisionSphyl, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createCollisionObject(shape, true); });
}

void EditMode::createFluidBox(bool asChild)
{
    const Geometry shape = makeShape(kFluidBox, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createFluidObject(shape, true); });
}

void EditMode::createFluidSphere(bool asChild)
{
    const Geometry shape = makeShape(kFluidSphere, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createFluidObject(shape, true); });
}

void EditMode::createFluidCylinder(bool asChild)
{
    const Geometry shape = makeShape(kFluidCylinder, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createFluidObject(shape, true); });
}

void EditMode::createFluidSphyl(bool asChild)
{
    const Geometry shape = makeShape(kFluidSphyl, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createFluidObject(shape, true); });
}

void EditMode::createMassSphyl(bool asChild)
{
    const Geometry shape = makeShape(kMassSphyl, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createMassObject(shape); });
}

void EditMode::createMassCylinder(bool asChild)
{
    const Geometry shape = makeShape(kMassCylinder, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createMassObject(shape); });
}

void EditMode::createMassSphere(bool asChild)
{
    const Geometry shape = makeShape(kMassSphere, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createMassObject(shape); });
}

void EditMode::createMassBox(bool asChild)
{
    const Geometry shape = makeShape(kMassBox, asChild);
    runEdit({.beginFlag = asChild}, [&](ToolEngineInterface& tools) { tools.createMassObject(shape); });
}

void EditMode::useDefaultGround()
{
    const bool usesGround = m_engine.getRuntimeEngine()->getWorld()->getScene().getUseDefaultGround();
    runEdit({}, [usesGround](ToolEngineInterface& tools) {
        if (usesGround)
            tools.removeDefaultGround();
        else
            tools.addDefaultGround();
    });
}

void EditMode::selectionOperationA()
{
    runEdit({.markModified = false}, [](ToolEngineInterface& tools) { tools.selectionOperationA(); });
}

void EditMode::selectionOperationB()
{
    runEdit({.markModified = false}, [](ToolEngineInterface& tools) { tools.selectionOperationB(); });
}

void EditMode::createHingeJoint()
{
    runEdit({.selectTool = false, .restoreTool = false}, [](ToolEngineInterface& tools) { tools.createHingeJoint(); });
}

void EditMode::createJoint(int) {}

void EditMode::addTemplateCharacter(int templateIndex)
{
    runEdit({.restoreTool = false}, [&](ToolEngineInterface& tools) {
        tools.addTemplateCharacter(templateIndex, *m_manager.getCurrentMode());
    });
}

void EditMode::createCamera()
{
    runEdit({.restoreTool = false}, [](ToolEngineInterface& tools) { tools.createCamera(); });
}

void EditMode::playForward()
{
    startPlayback(true);
}

void EditMode::playBackward()
{
    startPlayback(false);
}

void EditMode::startPlayback(bool forward)
{
    if (!hasMultipleFrames())
        return;
    // The look-ahead asked for at the end is refused while playback runs.
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    selectSelectionTool();
    m_engine.getRuntimeEngine()->startPlayback(forward, false);
}

template <class Jump>
void EditMode::navigate(Jump&& jump)
{
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    m_engine.getCommandHistory().clear();
    jump(*m_engine.getRuntimeEngine());
}

void EditMode::loadEnvironment(const std::string& path)
{
    RuntimeEngine::SimulationSuspender suspension(m_engine.getRuntimeEngine(), true);
    forwardTo(OrvSModeManager::SIMULATION_MODE, [&path](OrvSMode& mode) { mode.loadEnvironment(path); });
}

void EditMode::goToFrame(int frameIndex)
{
    if (frameIndex == getCurrentFrame())
        return;
    // Indices count from the first recorded frame, as the published ones do.
    navigate([frameIndex](RuntimeEngine& runtime) {
        runtime.goToFrame(frameIndex + FrameBuffer::kFirstRecordedFrame);
    });
}

void EditMode::goToPlaybackStartFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToPlaybackStart(); });
}

void EditMode::goToPlaybackEndFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToPlaybackEnd(); });
}

void EditMode::goToFirstFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToFirstFrame(); });
}

void EditMode::goToLastFrame()
{
    navigate([](RuntimeEngine& runtime) { runtime.goToLastFrame(); });
}

void EditMode::rebuildGraphics()
{
    rebuildGraphicsThrough([](RuntimeEngine& runtime) { runtime.createRenderer(); }, true);
}

void EditMode::rebuildRenderObjects()
{
    // No scene edit: it would take the World back to editing, where the
    // recorded frames no longer reach the view.
    rebuildGraphicsThrough([](RuntimeEngine& runtime) { runtime.rebuildRenderObjects(); }, false);
}

void EditMode::rebuildGraphicsThrough(const std::function<void(RuntimeEngine&)>& remake, bool asSceneEdit)
{
    RuntimeEngine& runtime = *m_engine.getRuntimeEngine();
    RuntimeEngine::SimulationSuspender suspension(&runtime, false);
    runtime.stop();
    ToolEngineInterface* tools = runtime.getToolEngine();
    const bool toolFlag = tools ? tools->getToolFlag() : false;
    // Made holding neither lock: making the renderer stops the engine,
    // which waits for a timer tick under the playback lock, the first of
    // them all; it takes the engine and renderer locks itself.
    remake(runtime);
    // The engine lock before the renderer lock, the runtime's order: an
    // evaluation on the evolution thread takes them so while rewinding.
    {
        CriticalSection::Scope engineLock(getEngineLock());
        RendererLock lock(*runtime.getRenderer());
        SceneEditScope edit(asSceneEdit ? tools : nullptr, toolFlag);
        // Each type toggled twice: the set stays as it was and every type's
        // visibility reaches the new renderer.
        for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type) {
            m_engine.toggleRenderableTypeVisible(type);
            m_engine.toggleRenderableTypeVisible(type);
        }
    }
    // Told holding neither lock: the scene's views rebuild on this thread.
    if (World* world = runtime.getWorld())
        world->notifyRefreshGraphicsClients();
}

bool EditMode::isEditMode()
{
    return true;
}

void EditMode::enter()
{
    m_engine.getRuntimeEngine()->stop();
    m_engine.getCommandHistory().clear();
}

void EditMode::leave()
{
    m_engine.getCommandHistory().clear();
    m_engine.getRuntimeEngine()->getWorld()->storeCharacterPoses();
    // This mode is still current while it leaves.
    m_manager.getCurrentMode()->selectSelectionTool();
}

} // namespace OrvSModes
