#pragma once

#include "app/shell/commands/CommandServices.h"

class MainFrameInterface;
class WindowImageExportClient;

// What the main frame's simulation, playback, tool, clipboard and history
// commands ask of the current application mode, the engine and the runtime
// engine. Every call reaches the mode that is current at that moment, since
// an operation may switch modes; without a mode, an engine or a runtime
// engine the actions do nothing and the queries answer false or 0. The
// program's answers are DocumentRunEditServices; tests put their own in its
// place.
class RunEditServices : public CommandServices {
public:
    virtual ~RunEditServices() = default;

    // The current mode: simulation and playback.
    virtual void simulate() = 0;
    virtual void stepSimulation() = 0;
    virtual void stop() = 0;
    virtual void playForward() = 0;
    virtual void playBackward() = 0;
    virtual void clearFrames() = 0;
    virtual void goToFirstFrame() = 0;
    virtual void goToLastFrame() = 0;
    virtual void goToFrame(int frameIndex) = 0;
    virtual int getLastFrame() = 0;
    // False, with nothing written, where the mode has no strobe settings.
    virtual bool getStrobeRange(int& range) = 0;
    virtual void setStrobeRange(int range) = 0;
    virtual void fireEngineEvent(int event) = 0;

    // The current mode: the viewport's tools.
    virtual void selectCameraTool() = 0;
    virtual void selectTranslateTool() = 0;
    virtual void selectReshapeTool() = 0;
    virtual void selectRotateTool() = 0;
    virtual void selectResizeTool() = 0;
    virtual void selectPoseMoveTool() = 0;
    virtual void selectPoseRotateTool() = 0;
    virtual void selectJointTool() = 0;
    virtual void setSelectionGranularity(int granularity) = 0;

    // The current mode: the clipboard. Each may throw QXException.
    virtual void cut() = 0;
    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void deleteSelection() = 0;

    // The engine's command history.
    virtual void undo() = 0;
    virtual void redo() = 0;

    // The runtime engine.
    virtual bool isSimulating() = 0;
    virtual bool isRunning() = 0;
    virtual void requestStrobe() = 0;
    // Null: none.
    virtual void setImageExportClient(WindowImageExportClient* client) = 0;
    // The World renderer's on-screen message becomes empty.
    virtual void clearRendererMessage() = 0;
    // The editing tools' selection is emptied as one selection change.
    virtual void clearToolSelection() = 0;

    // "Add Character", modal, importing into the live scene.
    virtual void runAddCharacterDialog(MainFrameInterface& frame) = 0;
};
