#pragma once

#include "runtime/modes/OrvSMode.h"
#include "runtime/modes/OrvSModeManager.h"

class TriggeredEventObserver;
class ViewportTools;

namespace OrvSModes {

// What the edit and simulation modes share: most editing commands switch
// to the mode that carries them out and hand the call on. It leaves enter
// and leave to the modes. Operations whose behaviour this build does not
// have yet refuse with a QXException naming the operation.
class DefaultImplementation : public OrvSMode {
public:
    // What the user is told when a pose command finds no selected character.
    static constexpr const char* kPoseImportErrorTitle = "Pose Import Error";
    static constexpr const char* kPoseImportErrorText = "Please select a character to import pose onto";
    static constexpr const char* kPoseExportErrorTitle = "Pose Export Error";
    static constexpr const char* kPoseExportErrorText = "Please select a character to export pose from.";
    // Viewport tool numbers.
    static constexpr int kCameraTool = 0;
    static constexpr int kSelectionTool = 1;
    static constexpr int kTranslateTool = 2;
    static constexpr int kRotateTool = 3;
    static constexpr int kResizeTool = 4;
    static constexpr int kJointTool = 5;
    static constexpr int kPoseTool = 6;
    static constexpr int kForceTool = 7;
    static constexpr int kReshapeTool = 9;
    // What the viewport input is told to do in every mode.
    static constexpr int kViewportInputMode = 0;
    // The viewport message while a simulation runs.
    static constexpr const char* kSimulatingMessage = "Simulating...";
    // The same, when starting the simulation emptied the undo history.
    static constexpr const char* kSimulatingHistoryClearedMessage =
        "Simulating... The undo history was cleared.";
    // The console line of a failed clearFrames, before the error's text.
    static constexpr const char* kResetErrorLine = "Error during reset: ";
    // The undoable step of createAndSelectEvent.
    static constexpr const char* kCreateAndSelectEventMacro = "Create and select triggered event";
    // Seconds by which a key range is widened on both sides, so that keys
    // at the range's frames are caught despite rounding.
    static constexpr double kKeyTimeTolerance = 0.00001;

    // Document, files and the runtime.
    void loadRuntimeEngine() override;
    // Stores the characters' poses and the viewport layout into the scene
    // document and writes the project's loaded files, from the live frame.
    void prepareForSave() override;
    // The pose file applied at the visible frame to the first selected
    // character; a false option keeps the character's current value for
    // that part. Without a selected character the user is told so.
    void loadPose(const std::string& path, PoseLoadOptions options) override;
    // The first selected character's pose at the visible frame, to the file.
    void savePose(const std::string& path) override;
    // The selected (or edited) characters back to their stored poses, at
    // frame 0 or with the pose tool; the tool current before comes back.
    void resetPose() override;
    // The environment replaced by the file (named "background"), then the
    // graphics rebuilt in EditMode.
    void loadEnvironment(const std::string& path) override;
    // The environment as it is at the live frame, written to the path
    // (folders made); the shown frame stays.
    void saveEnvironment(const std::string& path) override;
    // The file's character merged into the environment; ends in EditMode.
    void addToEnvironment(const std::string& path) override;
    // Import and export through a configured file IO object. The
    // suspension and the renderer locks are released on every exit; errors
    // of the readers and writers reach the caller.
    static constexpr const char* kImportErrorTitle = "File Import Error";
    static constexpr const char* kSelectCharacterMessage = "Please select a character.";
    static constexpr const char* kExportCreatorText = "Tavolant Export";
    static constexpr const char* kTransferringAnimationText = "Transferring animation...";
    void importFile(const std::vector<std::string>& paths, FileIOInterface& fileIO, int startFrame,
                    int eventPriority) override;
    // The motion becomes an animation event of the selected (or the
    // imported) character, made with its simulation events as one undoable
    // step.
    void importAsAnimationEvent(const std::vector<std::string>& paths, FileIOInterface& fileIO, int startFrame,
                                int eventPriority) override;
    // The first selected character, else the World's character at the index
    // (0 is the environment). The character keeps the path it was written
    // to.
    void exportFile(const std::string& path, FileIOInterface& fileIO, int characterIndex) override;
    // One file for every character when the format writes them all at once
    // and oneFile is set; otherwise a file per character, numbered from 1.
    void exportAllCharacters(const std::string& path, FileIOInterface& fileIO, bool oneFile) override;

    void simulate(int ticks) override;
    void simulateTicks(int ticks) override
    {
        forwardTo(OrvSModeManager::SIMULATION_MODE, [&](OrvSMode& mode) { mode.simulateTicks(ticks); });
    }
    void stepSimulation() override
    {
        forwardTo(OrvSModeManager::SIMULATION_MODE, [&](OrvSMode& mode) { mode.stepSimulation(); });
    }
    void setStepTicks(int ticks) override;
    void startEvolution() override
    {
        forwardTo(OrvSModeManager::RUN_EVOLUTION_MODE, [&](OrvSMode& mode) { mode.startEvolution(); });
    }
    void stopEvolution() override;
    void resumeEvolution() override
    {
        forwardTo(OrvSModeManager::RUN_EVOLUTION_MODE, [&](OrvSMode& mode) { mode.resumeEvolution(); });
    }
    void playForward() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.playForward(); });
    }
    void playBackward() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.playBackward(); });
    }
    void goToFrame(int frameIndex) override;
    void goToPlaybackStartFrame() override;
    void goToPlaybackEndFrame() override;
    void goToFirstFrame() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.goToFirstFrame(); });
    }
    void goToLastFrame() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.goToLastFrame(); });
    }
    bool getStrobeRange(int& range) override;
    void setStrobeRange(int range) override;
    bool getStrobeInterval(int& interval) override;
    void setStrobeInterval(int interval) override;
    bool isStrobeEnabled() override;
    void setStrobeEnabled(bool enabled) override;
    bool isRunning() override;
    bool isPlayingBack() override;
    void stop() override;
    void clearFrames() override;
    bool onIdle() override;
    void fireEngineEvent(int event) override;
    int getCurrentFrame() override;
    int getLastFrame() override;
    int getViewportInputMode() override;
    void rebuildGraphics() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.rebuildGraphics(); });
    }
    void rebuildRenderObjects() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.rebuildRenderObjects(); });
    }

    // Tools, selection, timeline events and character editing.
    void selectForceTool() override;
    void selectPoseTool() override;
    void selectJointTool() override;
    void selectResizeTool() override;
    void selectPoseMoveTool() override;
    void selectPoseRotateTool() override;
    void selectRotateTool() override;
    void selectTranslateTool() override;
    void selectReshapeTool() override;
    void selectSelectionTool() override;
    void selectCameraTool() override;
    void setSelectionGranularity(int granularity) override;
    // The event of the kind for the first selected character that takes
    // it; with nothing selected, for the one character that takes it; else
    // for the environment when it takes the kind; null without a target.
    // Made as createAndSelectEvent makes it, without a display name.
    QXData::TriggeredEventData* createEvent(int kind, int startFrame, int endFrame, int priority) override;
    // In EditMode with the selection tool, the event made for the character
    // in one undoable step, named when a name is given; null without a
    // character.
    QXData::TriggeredEventData* createAndSelectEvent(QXData::CharacterData* character, int kind, int startFrame,
                                                     int endFrame, int priority, const char* displayName) override;
    // In EditMode, the object alone selected.
    void selectObject(ObjectNode* object) override;
    // In EditMode.
    void endSecondarySelection() override;
    bool editCharacter(QXData::CharacterData* character) override;
    void leaveCharacterEditing() override;

    // Queries and keys.
    bool canSelectCameraTool() override;
    bool canSelectSelectionTool() override;
    bool canSelectJointTool() override;
    bool canResetPose() override;
    bool isCharacterSelectionEmpty() override;
    bool isSelectedCharacterInScene() override;
    // The first selected character has a simulation event.
    bool selectedCharacterHasSimulationEvent() override;
    bool canEditPlaybackSettings() override;
    bool canImport() override;
    bool canEditStrobeSettings() override;
    bool hasMultipleFrames() override;
    bool canStepFrames() override;
    // Keys of the node subtree's channels in the scene's channel set; each
    // does nothing for a null node. Frames become times at the World's
    // frame rate.
    void createKey() override;
    void createSingleKey(ObjectNode* node) override;
    // From frame 0 the subtree's channels are made anew and key every
    // buffered frame; otherwise the keys from the frame on are replaced.
    void createAllKeys(ObjectNode* node, int fromFrame) override;
    // From 0 to -1 every key; to negative: from the frame on; otherwise the
    // frames' keys widened by keyTimeTolerance on both sides.
    void deleteKeys(ObjectNode* node, int fromFrame, int toFrame) override;
    bool isEditMode() override;
    // The selection is not empty.
    bool canCut() override;
    bool canCopy() override;
    bool canDelete() override;
    // The clipboard holds an object.
    bool canPaste() override;
    bool canPasteSpecial() override;

    // Clipboard and creation.
    void copy() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.copy(); });
    }
    void resetAndPaste() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.resetAndPaste(); });
    }
    void paste() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.paste(); });
    }
    void cut() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.cut(); });
    }
    void deleteSelection() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.deleteSelection(); });
    }
    void createCollisionBox(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createCollisionBox(asChild); });
    }
    void createCollisionSphere(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createCollisionSphere(asChild); });
    }
    void createCollisionCylinder(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createCollisionCylinder(asChild); });
    }
    void createCollisionSphyl(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createCollisionSphyl(asChild); });
    }
    void selectionOperationA() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.selectionOperationA(); });
    }
    void selectionOperationB() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.selectionOperationB(); });
    }
    void useDefaultGround() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.useDefaultGround(); });
    }
    void createMassSphyl(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createMassSphyl(asChild); });
    }
    void createMassCylinder(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createMassCylinder(asChild); });
    }
    void createMassSphere(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createMassSphere(asChild); });
    }
    void createMassBox(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createMassBox(asChild); });
    }
    void createFluidBox(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createFluidBox(asChild); });
    }
    void createFluidSphere(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createFluidSphere(asChild); });
    }
    void createFluidCylinder(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createFluidCylinder(asChild); });
    }
    void createFluidSphyl(bool asChild) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createFluidSphyl(asChild); });
    }
    void createHingeJoint() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createHingeJoint(); });
    }
    void createJoint(int kind) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createJoint(kind); });
    }
    void addTemplateCharacter(int templateIndex) override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.addTemplateCharacter(templateIndex); });
    }
    void createCamera() override
    {
        forwardTo(OrvSModeManager::EDIT_MODE, [&](OrvSMode& mode) { mode.createCamera(); });
    }

    // Selection queries, names and hooks.
    bool isSimulationMode() override;
    // The tool engine's selection view of that kind holds an object.
    bool hasSelectedCollisionObjects() override;
    bool hasSelectedFluidObjects() override;
    bool hasSelectedMassObjects() override;
    bool hasSelectedJoints() override;
    bool hasSelectedEvents() override;
    // The first selected character's display name; empty without one.
    std::string getSelectedCharacterName() override;
    // The first selected character's file path; empty without one.
    std::string getSelectedCharacterExportPath() override;

    // The viewport input while a renderer has one.
    TriggeredEventObserver* getEventObserver() override;

protected:
    DefaultImplementation(OrvSModeManager& manager, OrvSEngine& engine) : OrvSMode(manager, engine) {}

    // Switches to the mode and makes the call on the mode then current.
    template <class Call>
    void forwardTo(int mode, Call&& call)
    {
        m_manager.setMode(mode);
        call(*m_manager.getCurrentMode());
    }
    // The viewport input's tools, or null without a renderer or an input.
    ViewportTools* getViewportTools() const;
    // Makes the tool current when there is a viewport input.
    void selectViewportTool(int number);
    // The pose tools: the pose tool in the setting.
    void selectPoseToolWith(int setting);

private:
    // The tool engine's selected characters; none without a tool engine.
    std::vector<QXData::CharacterData*> getSelectedCharacters() const;
    // The tool engine's selection holds an object.
    bool hasSelection() const;
    int getClipboardSize() const;
};

} // namespace OrvSModes
