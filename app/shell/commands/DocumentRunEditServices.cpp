/*
 * Turns run, tool, clipboard and history commands into calls on the live engine. Most go through
 * onRunEditMode, which hands the current mode to a small lambda; undo and redo go to the engine
 * itself, and the simulation state, strobe request and image export client go to the runtime.
 * Nothing is cached between calls, so a command acts on whatever mode or runtime is current when
 * it arrives. Where the target is missing, actions do nothing and queries answer false or 0.
 */
#include "app/shell/commands/DocumentRunEditServices.h"

#include "app/dialogs/character/AddCharacterDialog.h"
#include "app/dialogs/character/LiveSceneCharacterImport.h"
#include "base/core/persist/FileProject.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"
#include "tools/ToolClient.h"

// Only the engine callback is supplied; the other two links stay empty, so methods added here
// should reach their targets through the engine.
DocumentRunEditServices::DocumentRunEditServices(std::function<OrvSEngine*()> engine)
    : DocumentCommandServices(DocumentCommandLinks{std::move(engine), {}, {}})
{
}

// The operation runs before this returns and is not stored, which is why lambdas may capture the
// caller's locals by reference. The template is defined in this source file, so only code here can
// instantiate it.
template <typename Operation>
void DocumentRunEditServices::onRunEditMode(Operation operation)
{
    if (OrvSMode* mode = m_links.currentMode())
        operation(*mode);
}

// The && keeps the query from running without a mode, so any output it would have filled stays
// untouched.
template <typename Query>
bool DocumentRunEditServices::askRunEditMode(Query query)
{
    OrvSMode* mode = m_links.currentMode();
    return mode && query(*mode);
}

void DocumentRunEditServices::simulate()
{
    // 0 ticks: until stopped.
    onRunEditMode([](OrvSMode& mode) { mode.simulate(0); });
}

void DocumentRunEditServices::stepSimulation()
{
    onRunEditMode([](OrvSMode& mode) { mode.stepSimulation(); });
}

void DocumentRunEditServices::stop()
{
    // Stays false when there is no mode, so the jump to the last frame below is skipped as well.
    bool wasSimulating = false;
    // The simulation state has to be read before stop(), since stopping may end the very state
    // being asked about. The mode is then fetched afresh for goToLastFrame, because stopping can
    // switch modes and the earlier reference might no longer be the current one.
    onRunEditMode([&wasSimulating](OrvSMode& mode) {
        wasSimulating = mode.isSimulationMode();
        mode.stop();
    });
    // The view stays on the last recorded frame, the one it showed as the
    // run ended, rather than going back to the pose the run started from.
    if (wasSimulating)
        onRunEditMode([](OrvSMode& mode) { mode.goToLastFrame(); });
}

void DocumentRunEditServices::playForward()
{
    onRunEditMode([](OrvSMode& mode) { mode.playForward(); });
}

void DocumentRunEditServices::playBackward()
{
    onRunEditMode([](OrvSMode& mode) { mode.playBackward(); });
}

void DocumentRunEditServices::clearFrames()
{
    onRunEditMode([](OrvSMode& mode) { mode.clearFrames(); });
}

void DocumentRunEditServices::goToFirstFrame()
{
    onRunEditMode([](OrvSMode& mode) { mode.goToFirstFrame(); });
}

void DocumentRunEditServices::goToLastFrame()
{
    onRunEditMode([](OrvSMode& mode) { mode.goToLastFrame(); });
}

void DocumentRunEditServices::goToFrame(int frameIndex)
{
    // The index is passed on as given, with no clamping against getLastFrame here.
    onRunEditMode([frameIndex](OrvSMode& mode) { mode.goToFrame(frameIndex); });
}

int DocumentRunEditServices::getLastFrame()
{
    OrvSMode* mode = m_links.currentMode();
    // 0 is also what a missing mode gives, so the result alone does not show that a recording
    // exists.
    return mode ? mode->getLastFrame() : 0;
}

bool DocumentRunEditServices::getStrobeRange(int& range)
{
    // When this returns false for want of a mode, range keeps the caller's value; read it only
    // after a true result.
    return askRunEditMode([&range](OrvSMode& mode) { return mode.getStrobeRange(range); });
}

void DocumentRunEditServices::setStrobeRange(int range)
{
    onRunEditMode([range](OrvSMode& mode) { mode.setStrobeRange(range); });
}

void DocumentRunEditServices::fireEngineEvent(int event)
{
    onRunEditMode([event](OrvSMode& mode) { mode.fireEngineEvent(event); });
}

void DocumentRunEditServices::selectCameraTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectCameraTool(); });
}

void DocumentRunEditServices::selectTranslateTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectTranslateTool(); });
}

void DocumentRunEditServices::selectReshapeTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectReshapeTool(); });
}

void DocumentRunEditServices::selectRotateTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectRotateTool(); });
}

void DocumentRunEditServices::selectResizeTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectResizeTool(); });
}

void DocumentRunEditServices::selectPoseMoveTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectPoseMoveTool(); });
}

void DocumentRunEditServices::selectPoseRotateTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectPoseRotateTool(); });
}

void DocumentRunEditServices::selectJointTool()
{
    onRunEditMode([](OrvSMode& mode) { mode.selectJointTool(); });
}

void DocumentRunEditServices::setSelectionGranularity(int granularity)
{
    onRunEditMode([granularity](OrvSMode& mode) { mode.setSelectionGranularity(granularity); });
}

void DocumentRunEditServices::cut()
{
    onRunEditMode([](OrvSMode& mode) { mode.cut(); });
}

void DocumentRunEditServices::copy()
{
    onRunEditMode([](OrvSMode& mode) { mode.copy(); });
}

void DocumentRunEditServices::paste()
{
    onRunEditMode([](OrvSMode& mode) { mode.paste(); });
}

void DocumentRunEditServices::deleteSelection()
{
    onRunEditMode([](OrvSMode& mode) { mode.deleteSelection(); });
}

void DocumentRunEditServices::undo()
{
    // History belongs to the engine, not the mode, so undo and redo need only a live engine.
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->undo();
}

void DocumentRunEditServices::redo()
{
    if (OrvSEngine* engine = m_links.liveEngine())
        engine->redo();
}

bool DocumentRunEditServices::isSimulating()
{
    RuntimeEngine* runtime = m_links.liveRuntime();
    // Asks the runtime, while stop() asks the mode's isSimulationMode; the two are separate
    // queries and should not be swapped without checking both.
    return runtime && runtime->isSimulating();
}

bool DocumentRunEditServices::isRunning()
{
    RuntimeEngine* runtime = m_links.liveRuntime();
    return runtime && runtime->isRunning();
}

void DocumentRunEditServices::requestStrobe()
{
    if (RuntimeEngine* runtime = m_links.liveRuntime())
        runtime->requestStrobe();
}

void DocumentRunEditServices::setImageExportClient(WindowImageExportClient* client)
{
    // The raw pointer is handed over as it is, null included. Without a runtime the call has no
    // effect and the caller is not told.
    if (RuntimeEngine* runtime = m_links.liveRuntime())
        runtime->setImageExportClient(client);
}

void DocumentRunEditServices::clearRendererMessage()
{
    if (World* world = m_links.liveWorld())
        world->getRenderer().clearMessage();
}

void DocumentRunEditServices::clearToolSelection()
{
    RuntimeEngine* runtime = m_links.liveRuntime();
    // The pointer form of dynamic_cast gives null both for a missing tool engine and for one that
    // is not a ToolClient, so either case skips the clearing.
    if (auto* tools = runtime ? dynamic_cast<ToolClient*>(runtime->getToolEngine()) : nullptr)
        tools->clearSelection();
}

void DocumentRunEditServices::runAddCharacterDialog(MainFrameInterface& frame)
{
    // The mode is fetched directly instead of through onRunEditMode because the import adapter
    // needs it for the whole time the dialog is open.
    OrvSMode* mode = m_links.currentMode();
    if (!mode)
        return;
    // Declared before the dialog, which receives it, so that it is destroyed after the dialog;
    // keep this order.
    LiveSceneCharacterImport scene(*mode);
    AddCharacterDialog dialog(CharacterDialog::libraryFolders(FileProject::getInstance(), &frame), &frame, scene);
    // Blocks until the dialog closes. Its result is not used, so accepting and cancelling look the
    // same to the caller.
    dialog.DoModal();
}
