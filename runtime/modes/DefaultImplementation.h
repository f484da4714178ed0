#pragma once

#include "runtime/modes/OrvSMode.h"

class ViewportTools;

namespace OrvSModes {

// What the edit and simulation modes share: most editing commands switch
// to EditMode and hand the call on. It leaves enter and leave to the modes.
// Operations whose behaviour this build does not have yet refuse with a
// QXException naming the operation.
class DefaultImplementation : public OrvSMode {
public:
    // The viewport tool the selection commands make current.
    static constexpr int selectionToolNumber = 1;
    // What the viewport input is told to do in every mode.
    static constexpr int viewportInputMode = 0;

    // Document, files and the runtime.
    void loadRuntimeEngine() override;
    void prepareForSave() override { notBuilt("prepareForSave"); }
    void loadPose(const std::string&, PoseLoadOptions) override { notBuilt("loadPose"); }
    void savePose(const std::string&) override { notBuilt("savePose"); }
    void resetPose() override { notBuilt("resetPose"); }
    void loadEnvironment(const std::string&) override { notBuilt("loadEnvironment"); }
    void saveEnvironment(const std::string&) override { notBuilt("saveEnvironment"); }
    void addToEnvironment(const std::string&) override { notBuilt("addToEnvironment"); }
    void importFile(const std::vector<std::string>&, QXFileIO&, int, int) override { notBuilt("importFile"); }
    void importAsAnimationEvent(const std::vector<std::string>&, QXFileIO&, int, int) override { notBuilt("importAsAnimationEvent"); }
    void exportFile(const std::string&, QXFileIO&, int) override { notBuilt("exportFile"); }
    void exportAllCharacters(const std::string&, QXFileIO&, bool) override { notBuilt("exportAllCharacters"); }

    void simulate(int) override { notBuilt("simulate"); }
    void simulateTicks(int) override { notBuilt("simulateTicks"); }
    void stepSimulation() override { notBuilt("stepSimulation"); }
    void setStepTicks(int) override { notBuilt("setStepTicks"); }
    void startEvolution() override { notBuilt("startEvolution"); }
    void stopEvolution() override { notBuilt("stopEvolution"); }
    void resumeEvolution() override { notBuilt("resumeEvolution"); }
    void playForward() override { notBuilt("playForward"); }
    void playBackward() override { notBuilt("playBackward"); }
    void goToFrame(int) override { notBuilt("goToFrame"); }
    void goToPlaybackStartFrame() override { notBuilt("goToPlaybackStartFrame"); }
    void goToPlaybackEndFrame() override { notBuilt("goToPlaybackEndFrame"); }
    void goToFirstFrame() override { notBuilt("goToFirstFrame"); }
    void goToLastFrame() override { notBuilt("goToLastFrame"); }
    bool getStrobeRange(int&) override { notBuilt("getStrobeRange"); }
    void setStrobeRange(int) override { notBuilt("setStrobeRange"); }
    bool getStrobeInterval(int&) override { notBuilt("getStrobeInterval"); }
    void setStrobeInterval(int) override { notBuilt("setStrobeInterval"); }
    bool isStrobeEnabled() override { notBuilt("isStrobeEnabled"); }
    void setStrobeEnabled(bool) override { notBuilt("setStrobeEnabled"); }
    bool isRunning() override { notBuilt("isRunning"); }
    bool isPlayingBack() override { notBuilt("isPlayingBack"); }
    void stop() override { notBuilt("stop"); }
    void clearFrames() override { notBuilt("clearFrames"); }
    bool onIdle() override { notBuilt("onIdle"); }
    void fireEngineEvent(int) override { notBuilt("fireEngineEvent"); }
    int getCurrentFrame() override { notBuilt("getCurrentFrame"); }
    int getLastFrame() override { notBuilt("getLastFrame"); }
    int getViewportInputMode() override;
    void rebuildGraphics() override { notBuilt("rebuildGraphics"); }

    // Tools, selection, timeline events and character editing.
    void selectForceTool() override { notBuilt("selectForceTool"); }
    void selectPoseTool() override { notBuilt("selectPoseTool"); }
    void selectJointTool() override { notBuilt("selectJointTool"); }
    void selectResizeTool() override { notBuilt("selectResizeTool"); }
    void selectPoseMoveTool() override { notBuilt("selectPoseMoveTool"); }
    void selectPoseRotateTool() override { notBuilt("selectPoseRotateTool"); }
    void selectRotateTool() override { notBuilt("selectRotateTool"); }
    void selectTranslateTool() override { notBuilt("selectTranslateTool"); }
    void selectReshapeTool() override { notBuilt("selectReshapeTool"); }
    void selectSelectionTool() override;
    void selectCameraTool() override { notBuilt("selectCameraTool"); }
    void setSelectionGranularity(int) override { notBuilt("setSelectionGranularity"); }
    QXData::TriggeredEventData* createEvent(int, int, int, int) override { notBuilt("createEvent"); }
    QXData::TriggeredEventData* createAndSelectEvent(QXData::CharacterData*, int, int, int, int, const char*) override { notBuilt("createAndSelectEvent"); }
    void selectObject(ObjectNode*) override { notBuilt("selectObject"); }
    void endSecondarySelection() override { notBuilt("endSecondarySelection"); }
    bool editCharacter(QXData::CharacterData*) override { notBuilt("editCharacter"); }
    void leaveCharacterEditing() override { notBuilt("leaveCharacterEditing"); }

    // Queries and keys.
    bool canSelectCameraTool() override { notBuilt("canSelectCameraTool"); }
    bool canSelectSelectionTool() override { notBuilt("canSelectSelectionTool"); }
    bool canSelectJointTool() override { notBuilt("canSelectJointTool"); }
    bool canResetPose() override { notBuilt("canResetPose"); }
    bool isCharacterSelectionEmpty() override { notBuilt("isCharacterSelectionEmpty"); }
    bool selectedCharacterHasSimulationEvent() override { notBuilt("selectedCharacterHasSimulationEvent"); }
    bool canEditPlaybackSettings() override { notBuilt("canEditPlaybackSettings"); }
    bool canImport() override { notBuilt("canImport"); }
    bool canEditStrobeSettings() override { notBuilt("canEditStrobeSettings"); }
    bool hasMultipleFrames() override { notBuilt("hasMultipleFrames"); }
    void createKey() override { notBuilt("createKey"); }
    void createSingleKey(ObjectNode*) override { notBuilt("createSingleKey"); }
    void createAllKeys(ObjectNode*, int) override { notBuilt("createAllKeys"); }
    void deleteKeys(ObjectNode*, int, int) override { notBuilt("deleteKeys"); }
    bool isEditMode() override;
    bool canCut() override { notBuilt("canCut"); }
    bool canCopy() override { notBuilt("canCopy"); }
    bool canPaste() override { notBuilt("canPaste"); }
    bool canPasteSpecial() override { notBuilt("canPasteSpecial"); }
    bool canDelete() override { notBuilt("canDelete"); }

    // Clipboard and creation.
    void copy() override { notBuilt("copy"); }
    void resetAndPaste() override { notBuilt("resetAndPaste"); }
    void paste() override { notBuilt("paste"); }
    void cut() override { notBuilt("cut"); }
    void deleteSelection() override { notBuilt("deleteSelection"); }
    void createCollisionBox(bool) override { notBuilt("createCollisionBox"); }
    void createCollisionSphere(bool) override { notBuilt("createCollisionSphere"); }
    void createCollisionCylinder(bool) override { notBuilt("createCollisionCylinder"); }
    void createCollisionSphyl(bool) override { notBuilt("createCollisionSphyl"); }
    void selectionOperationA() override { notBuilt("selectionOperationA"); }
    void selectionOperationB() override { notBuilt("selectionOperationB"); }
    void useDefaultGround() override { notBuilt("useDefaultGround"); }
    void createMassSphyl(bool) override { notBuilt("createMassSphyl"); }
    void createMassCylinder(bool) override { notBuilt("createMassCylinder"); }
    void createMassSphere(bool) override { notBuilt("createMassSphere"); }
    void createMassBox(bool) override { notBuilt("createMassBox"); }
    void createFluidBox(bool) override { notBuilt("createFluidBox"); }
    void createFluidSphere(bool) override { notBuilt("createFluidSphere"); }
    void createFluidCylinder(bool) override { notBuilt("createFluidCylinder"); }
    void createFluidSphyl(bool) override { notBuilt("createFluidSphyl"); }
    void createHingeJoint() override { notBuilt("createHingeJoint"); }
    void addTemplateCharacter(int) override { notBuilt("addTemplateCharacter"); }
    void createCamera() override { notBuilt("createCamera"); }

    // Selection queries, names and hooks.
    bool isSimulationMode() override;
    bool hasSelectedCollisionObjects() override { notBuilt("hasSelectedCollisionObjects"); }
    bool hasSelectedFluidObjects() override { notBuilt("hasSelectedFluidObjects"); }
    bool hasSelectedMassObjects() override { notBuilt("hasSelectedMassObjects"); }
    bool hasSelectedJoints() override { notBuilt("hasSelectedJoints"); }
    bool hasSelectedEvents() override { notBuilt("hasSelectedEvents"); }
    std::string getSelectedCharacterName() override { notBuilt("getSelectedCharacterName"); }
    std::string getSelectedCharacterExportPath() override { notBuilt("getSelectedCharacterExportPath"); }


protected:
    DefaultImplementation(OrvSModeManager& manager, OrvSEngine& engine) : OrvSMode(manager, engine) {}

    // The viewport input's tools, or null without a renderer or an input.
    ViewportTools* getViewportTools() const;
    [[noreturn]] static void notBuilt(const char* operation);
};

} // namespace OrvSModes
