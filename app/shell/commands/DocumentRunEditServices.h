#pragma once

#include "app/shell/commands/DocumentCommandServices.h"
#include "app/shell/commands/RunEditServices.h"

#include <functional>

class OrvSEngine;
class OrvSMode;

// The run, tool, clipboard and history services over an engine facade (the
// one the frame's services answer): its current mode, its
// command history and its runtime engine, asked for anew at each call.
class DocumentRunEditServices : public DocumentCommandServices<RunEditServices> {
public:
    explicit DocumentRunEditServices(std::function<OrvSEngine*()> engine);

    void simulate() override;
    void stepSimulation() override;
    void stop() override;
    void playForward() override;
    void playBackward() override;
    void clearFrames() override;
    void goToFirstFrame() override;
    void goToLastFrame() override;
    void goToFrame(int frameIndex) override;
    int getLastFrame() override;
    bool getStrobeRange(int& range) override;
    void setStrobeRange(int range) override;
    void fireEngineEvent(int event) override;

    void selectCameraTool() override;
    void selectTranslateTool() override;
    void selectReshapeTool() override;
    void selectRotateTool() override;
    void selectResizeTool() override;
    void selectPoseMoveTool() override;
    void selectPoseRotateTool() override;
    void selectJointTool() override;
    void setSelectionGranularity(int granularity) override;

    void cut() override;
    void copy() override;
    void paste() override;
    void deleteSelection() override;

    void undo() override;
    void redo() override;

    bool isSimulating() override;
    bool isRunning() override;
    void requestStrobe() override;
    void setImageExportClient(WindowImageExportClient* client) override;
    void clearRendererMessage() override;
    void clearToolSelection() override;

    void runAddCharacterDialog(MainFrameInterface& frame) override;

private:
    // Runs the operation on the mode current now; nothing without one.
    template <typename Operation>
    void onRunEditMode(Operation operation);
    // The mode's answer now; false without a mode.
    template <typename Query>
    bool askRunEditMode(Query query);
};
