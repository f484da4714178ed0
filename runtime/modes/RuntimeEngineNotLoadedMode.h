/*
 * Gives the mode interface answers that need no runtime engine, so that a command can be sent to
 * the current mode without asking first whether one is loaded. The bodies here touch neither the
 * engine nor the manager; loadRuntimeEngine does, and is the way out to EditMode. RunEvolutionMode
 * derives from this class and overrides just the three evolution commands, so a changed answer
 * here changes that mode too. canStepFrames and createJoint are not overridden and keep their
 * bodies from OrvSMode.
 */
#pragma once

#include "runtime/modes/OrvSMode.h"

namespace OrvSModes {

// Mode 0: no runtime engine is loaded yet (after start-up and while a
// document is unloaded or reloaded). Every command does nothing and every
// query answers false, 0, null or the empty string, except loading the
// runtime.
class RuntimeEngineNotLoadedMode : public OrvSMode {
public:
    // RunEvolutionMode inherits this constructor, so the manager builds both modes with the same
    // two arguments.
    RuntimeEngineNotLoadedMode(OrvSModeManager& manager, OrvSEngine& engine) : OrvSMode(manager, engine) {}

    // Document, files and the runtime.
    // Loads the runtime, then switches to EditMode, which rebuilds the
    // graphics, shows the scene's viewports and announces the new frame
    // buffer.
    void loadRuntimeEngine() override;
    void prepareForSave() override {}
    void loadPose(const std::string&, PoseLoadOptions) override {}
    void savePose(const std::string&) override {}
    void resetPose() override {}
    void loadEnvironment(const std::string&) override {}
    void saveEnvironment(const std::string&) override {}
    void addToEnvironment(const std::string&) override {}
    // Returns without looking at the paths or the file interface; canImport answers false to
    // match.
    void importFile(const std::vector<std::string>&, FileIOInterface&, int, int) override {}
    void importAsAnimationEvent(const std::vector<std::string>&, FileIOInterface&, int, int) override {}
    void exportFile(const std::string&, FileIOInterface&, int) override {}
    void exportAllCharacters(const std::string&, FileIOInterface&, bool) override {}

    void simulate(int) override {}
    void simulateTicks(int) override {}
    void stepSimulation() override {}
    void setStepTicks(int) override {}
    // These three are the commands RunEvolutionMode overrides. In mode 0 they have no effect, so
    // an evolution cannot be started through the mode before the runtime is loaded.
    void startEvolution() override {}
    void stopEvolution() override {}
    void resumeEvolution() override {}
    void playForward() override {}
    void playBackward() override {}
    void goToFrame(int) override {}
    void goToPlaybackStartFrame() override {}
    void goToPlaybackEndFrame() override {}
    void goToFirstFrame() override {}
    void goToLastFrame() override {}
    // The reference stays unwritten, so a caller must check the result before it reads its
    // variable: one that held 5 still holds 5.
    bool getStrobeRange(int&) override { return false; }
    void setStrobeRange(int) override {}
    bool getStrobeInterval(int&) override { return false; }
    void setStrobeInterval(int) override {}
    bool isStrobeEnabled() override { return false; }
    void setStrobeEnabled(bool) override {}
    // RunEvolutionMode does not override this, so the answer is false during an evolution run as
    // well.
    bool isRunning() override { return false; }
    bool isPlayingBack() override { return false; }
    void stop() override {}
    void clearFrames() override {}
    bool onIdle() override { return false; }
    void fireEngineEvent(int) override {}
    int getCurrentFrame() override { return 0; }
    // A caller that takes getLastFrame() - 1 as the last recorded frame, as SimulationMode::stop
    // does, would get -1 here.
    int getLastFrame() override { return 0; }
    int getViewportInputMode() override { return 0; }
    void rebuildGraphics() override {}
    void rebuildRenderObjects() override {}

    // Tools, selection, timeline events and character editing.
    void selectForceTool() override {}
    void selectPoseTool() override {}
    void selectJointTool() override {}
    void selectResizeTool() override {}
    void selectPoseMoveTool() override {}
    void selectPoseRotateTool() override {}
    void selectRotateTool() override {}
    void selectTranslateTool() override {}
    void selectReshapeTool() override {}
    void selectSelectionTool() override {}
    void selectCameraTool() override {}
    void setSelectionGranularity(int) override {}
    // Callers must expect null, since no event is made.
    QXData::TriggeredEventData* createEvent(int, int, int, int) override { return nullptr; }
    QXData::TriggeredEventData* createAndSelectEvent(QXData::CharacterData*, int, int, int, int, const char*) override { return nullptr; }
    void selectObject(ObjectNode*) override {}
    void endSecondarySelection() override {}
    bool editCharacter(QXData::CharacterData*) override { return false; }
    void leaveCharacterEditing() override {}

    // Queries and keys.
    bool canSelectCameraTool() override { return false; }
    bool canSelectSelectionTool() override { return false; }
    bool canSelectJointTool() override { return false; }
    bool canResetPose() override { return false; }
    // False here does not mean that a character is selected; the other selection queries answer
    // false at the same time.
    bool isCharacterSelectionEmpty() override { return false; }
    bool isSelectedCharacterInScene() override { return false; }
    bool selectedCharacterHasSimulationEvent() override { return false; }
    bool canEditPlaybackSettings() override { return false; }
    bool canImport() override { return false; }
    bool canEditStrobeSettings() override { return false; }
    bool hasMultipleFrames() override { return false; }
    void createKey() override {}
    void createSingleKey(ObjectNode*) override {}
    void createAllKeys(ObjectNode*, int) override {}
    void deleteKeys(ObjectNode*, int, int) override {}
    bool isEditMode() override { return false; }
    // These answers agree with the empty clipboard commands below; a command given a body in a
    // derived mode needs its query changed as well.
    bool canCut() override { return false; }
    bool canCopy() override { return false; }
    bool canPaste() override { return false; }
    bool canPasteSpecial() override { return false; }
    bool canDelete() override { return false; }

    // Clipboard and creation.
    void copy() override {}
    void resetAndPaste() override {}
    void paste() override {}
    void cut() override {}
    void deleteSelection() override {}
    void createCollisionBox(bool) override {}
    void createCollisionSphere(bool) override {}
    void createCollisionCylinder(bool) override {}
    void createCollisionSphyl(bool) override {}
    void selectionOperationA() override {}
    void selectionOperationB() override {}
    void useDefaultGround() override {}
    void createMassSphyl(bool) override {}
    void createMassCylinder(bool) override {}
    void createMassSphere(bool) override {}
    void createMassBox(bool) override {}
    void createFluidBox(bool) override {}
    void createFluidSphere(bool) override {}
    void createFluidCylinder(bool) override {}
    void createFluidSphyl(bool) override {}
    void createHingeJoint() override {}
    // The index is not checked, as nothing is done with it.
    void addTemplateCharacter(int) override {}
    void createCamera() override {}

    // Selection queries, names and hooks.
    bool isSimulationMode() override { return false; }
    bool hasSelectedCollisionObjects() override { return false; }
    bool hasSelectedFluidObjects() override { return false; }
    bool hasSelectedMassObjects() override { return false; }
    bool hasSelectedJoints() override { return false; }
    bool hasSelectedEvents() override { return false; }
    std::string getSelectedCharacterName() override { return {}; }
    std::string getSelectedCharacterExportPath() override { return {}; }

    // First called while OrvSModeManager's constructor is still running, through its setMode, so a
    // body added here must not count on a finished manager.
    void enter() override {}
    // Runs inside loadRuntimeEngine, after the engine's load call and before EditMode is entered.
    void leave() override {}
    // Code that reaches the mode through ApplicationMode::getCurrent must cope with null here, and
    // in RunEvolutionMode, which inherits the answer.
    TriggeredEventObserver* getEventObserver() override { return nullptr; }
};

} // namespace OrvSModes
