/*
 * Turns the run, playback, tool and edit commands into calls on the services and the command
 * window. Playback and frame commands prepare the window, stop the current run and then act, while
 * scene edits go through one helper that suspends the views and reports failures. The toggle
 * commands only pick between OnStop and a start, by the state the services report at that moment.
 */
#include "app/shell/commands/RunEditCommands.h"

#include "app/shell/commands/ReportedFailure.h"
#include "app/shell/commands/SuspendedViews.h"
#include "runtime/OrvSEngine.h"

RunEditCommands::RunEditCommands(RunEditServices& services, CommandWindow& window)
    : m_services(services), m_window(window)
{
}

void RunEditCommands::runSuspendedSceneEdit(const std::function<void()>& edit)
{
    // The views are resumed as the failure leaves the edit, so the message
    // box comes after they are drawn again.
    ReportedFailure::run([&] {
        // Lives until the lambda ends, by return or by exception. Only a QXException becomes a
        // message; another type passes on to the caller.
        const SuspendedViews suspended(m_window);
        edit();
    });
}

void RunEditCommands::startSimulation()
{
    m_window.prepareForRun();
    // Handed over at each start and before simulate, so the run has the client from its beginning.
    m_services.setImageExportClient(&m_window.imageExportClient());
    // A run that cannot start (a behaviour whose code does not build) says
    // why, and the program goes on.
    ReportedFailure::run([this] { m_services.simulate(); });
    // Reached after a reported failure as well, so the status is refreshed whether or not the run
    // started.
    m_window.refreshViewStatus();
}

void RunEditCommands::OnStop()
{
    RunEditServices& services = m_services;
    services.stop();
    services.requestStrobe();
    services.clearRendererMessage();
    // Here the window is prepared after the stop; the playback commands prepare it before.
    m_window.prepareForRun();
    m_window.requestViewRedraw();
}

void RunEditCommands::OnSingleStep()
{
    m_window.prepareForRun();
    ReportedFailure::run([this] { m_services.stepSimulation(); });
}

void RunEditCommands::OnPlayForward()
{
    m_window.prepareForRun();
    m_services.stop();
    m_services.playForward();
}

void RunEditCommands::OnPlayBackward()
{
    m_window.prepareForRun();
    m_services.stop();
    m_services.playBackward();
}

void RunEditCommands::OnClearFrames()
{
    m_window.prepareForRun();
    m_services.stop();
    m_services.clearFrames();
}

void RunEditCommands::OnGoToFirstFrame()
{
    m_window.prepareForRun();
    m_services.stop();
    m_services.goToFirstFrame();
    // Fired after the move, so that a handler does not act on the frame just left.
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnGoToLastFrame()
{
    m_window.prepareForRun();
    m_services.stop();
    m_services.goToLastFrame();
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnGoToNextFrame()
{
    // At the last frame this returns before the stop, so a run in progress goes on undisturbed.
    if (m_services.getCurrentFrame() >= m_services.getLastFrame())
        return;
    m_window.prepareForRun();
    m_services.stop();
    // The stop may have moved the current frame.
    m_services.goToFrame(m_services.getCurrentFrame() + 1);
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnGoToPreviousFrame()
{
    if (m_services.getCurrentFrame() <= 0)
        return;
    m_window.prepareForRun();
    m_services.stop();
    // Read again after the stop, not kept from the test above: if the stop leaves frame 12
    // current, the move goes to 11.
    m_services.goToFrame(m_services.getCurrentFrame() - 1);
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnIncreaseStrobeRange()
{
    m_window.prepareForRun();
    m_services.stop();
    int range = 0;
    // When no range can be read nothing is set, yet the run has been stopped and the event is
    // still fired.
    if (m_services.getStrobeRange(range))
        m_services.setStrobeRange(range + 1);
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnDecreaseStrobeRange()
{
    m_window.prepareForRun();
    m_services.stop();
    int range = 0;
    // Keeps the range from going below zero: 1 becomes 0, and 0 stays 0.
    if (m_services.getStrobeRange(range) && range > 0)
        m_services.setStrobeRange(range - 1);
    m_services.fireEngineEvent(OrvSEngine::FrameBuffer);
}

void RunEditCommands::OnSimulateOrStop()
{
    // Asks about simulation alone, so a run that is not a simulation leads to startSimulation, not
    // to OnStop.
    if (m_services.isSimulating())
        OnStop();
    else
        startSimulation();
}

void RunEditCommands::OnPlayStop()
{
    if (m_services.isRunning())
        OnStop();
    else
        OnPlayForward();
}

void RunEditCommands::OnPlayBackwards()
{
    // During a run this only stops, whatever its direction; playing backward then takes a second
    // command.
    if (m_services.isRunning())
        OnStop();
    else
        OnPlayBackward();
}

void RunEditCommands::OnCameraTool()
{
    m_services.selectCameraTool();
}

void RunEditCommands::OnSelectTool()
{
    m_services.selectSelectionTool();
}

void RunEditCommands::OnMoveTool()
{
    // The same command picks a different tool by the kind of document in the window.
    if (m_window.isCharacterDocument())
        m_services.selectReshapeTool();
    else
        m_services.selectTranslateTool();
}

void RunEditCommands::OnRotateTool()
{
    m_services.selectRotateTool();
}

void RunEditCommands::OnScaleTool()
{
    m_services.selectResizeTool();
}

void RunEditCommands::OnPoseMove()
{
    m_services.selectPoseMoveTool();
}

void RunEditCommands::OnPoseRotate()
{
    m_services.selectPoseRotateTool();
}

void RunEditCommands::OnJointTool()
{
    m_services.selectJointTool();
}

void RunEditCommands::OnSelectionGranularity(int granularity)
{
    m_services.setSelectionGranularity(granularity);
}

void RunEditCommands::OnCut()
{
    runSuspendedSceneEdit([this] { m_services.cut(); });
}

void RunEditCommands::OnCopy()
{
    runSuspendedSceneEdit([this] { m_services.copy(); });
}

void RunEditCommands::OnPaste()
{
    runSuspendedSceneEdit([this] { m_services.paste(); });
}

void RunEditCommands::OnDelete()
{
    runSuspendedSceneEdit([this] { m_services.deleteSelection(); });
}

void RunEditCommands::OnUndo()
{
    runSuspendedSceneEdit([this] { m_services.undo(); });
}

void RunEditCommands::OnRedo()
{
    runSuspendedSceneEdit([this] { m_services.redo(); });
}

void RunEditCommands::OnAddCharacter()
{
    // The views stay suspended for as long as the dialog call lasts. The tool selection is cleared
    // first, and nothing here restores it if the dialog adds no character.
    runSuspendedSceneEdit([this] {
        m_services.clearToolSelection();
        m_services.runAddCharacterDialog(m_window.frameInterface());
    });
}

// Unlike OnPaste, this neither suspends the views nor reports a failure, so a QXException from the
// paste reaches the caller.
void RunEditCommands::OnPasteWithoutSuspension()
{
    m_services.paste();
}

