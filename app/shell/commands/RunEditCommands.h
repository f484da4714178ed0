#pragma once

#include "app/shell/commands/CommandWindow.h"
#include "app/shell/commands/RunEditServices.h"

#include <functional>

// The simulation, playback, tool, clipboard and history commands of the
// main window. Each asks the mode that is current at the moment of the call
// (through RunEditServices), since the operations switch modes.
class RunEditCommands {
public:
    // The selection granularities of the four granularity commands.
    static constexpr int kGranularityPrimitives = 1;
    static constexpr int kGranularityBodyParts = 2;
    static constexpr int kGranularityComponents = 3;
    static constexpr int kGranularityCharacters = 4;

    RunEditCommands(RunEditServices& services, CommandWindow& window);

    // Prepares the run, makes the window the runtime's image-export client
    // and starts the real-time simulation.
    void startSimulation();
    // Stop comes before the preparation here, unlike the other commands.
    void OnStop();
    void OnSingleStep();
    void OnPlayForward();
    void OnPlayBackward();
    void OnClearFrames();
    void OnGoToFirstFrame();
    void OnGoToLastFrame();
    // Nothing at all at the ends of the recorded frames.
    void OnGoToNextFrame();
    void OnGoToPreviousFrame();
    // The strobe range by one frame, never below 0; the frame displays
    // update in every case.
    void OnIncreaseStrobeRange();
    void OnDecreaseStrobeRange();
    // Stop while a simulation runs (the button looks at nothing else), else
    // Simulate.
    void OnSimulateOrStop();
    // Stop while a simulation or a playback runs, else play.
    void OnPlayStop();
    void OnPlayBackwards();
    void OnCameraTool();
    void OnSelectTool();
    // The reshape tool in a character document, else the translate tool.
    void OnMoveTool();
    void OnRotateTool();
    void OnScaleTool();
    void OnPoseMove();
    void OnPoseRotate();
    void OnJointTool();
    void OnSelectionGranularity(int granularity);
    // Scene edits with the window's views suspended: a QXException is shown
    // in a message box, and the views are resumed on every path.
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnDelete();
    void OnUndo();
    void OnRedo();
    void OnAddCharacter();
    // The mode's paste alone; its failures reach the caller.
    void OnPasteWithoutSuspension();

private:
    void runSuspendedSceneEdit(const std::function<void()>& edit);

    RunEditServices& m_services;
    CommandWindow& m_window;
};
