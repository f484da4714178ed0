#pragma once

#include "events/ApplicationMode.h"

#include <string>
#include <vector>

namespace QXData {
class CharacterData;
class TriggeredEventData;
} // namespace QXData
class ObjectNode;
class OrvSEngine;
class OrvSModeManager;
class FileIOInterface;

// How a pose file is applied to a character: which of the pose's
// translations and orientations reach the character and its root.
struct PoseLoadOptions {
    bool characterTranslation = true;
    bool characterOrientation = true;
    bool rootTranslation = true;
    bool rootOrientation = true;
};

// What a command of the user interface means in the application's current
// state. Every command reaches the engine through the current mode, which
// ignores it, answers a fixed value, switches to another mode and hands the
// call on, or carries it out. The operations keep their fixed order. The
// events and their commands reach the current mode as an ApplicationMode.
class OrvSMode : public ApplicationMode {
public:
    // Document, files and the runtime.
    virtual void loadRuntimeEngine() = 0;
    virtual void prepareForSave() = 0;
    virtual void loadPose(const std::string& path, PoseLoadOptions options) = 0;
    virtual void savePose(const std::string& path) = 0;
    virtual void resetPose() = 0;
    virtual void loadEnvironment(const std::string& path) = 0;
    virtual void saveEnvironment(const std::string& path) = 0;
    virtual void addToEnvironment(const std::string& path) = 0;
    virtual void importFile(const std::vector<std::string>& paths, FileIOInterface& fileIO, int startFrame,
                            int eventPriority) = 0;
    virtual void importAsAnimationEvent(const std::vector<std::string>& paths, FileIOInterface& fileIO, int startFrame,
                                        int eventPriority) = 0;
    virtual void exportFile(const std::string& path, FileIOInterface& fileIO, int characterIndex) = 0;
    virtual void exportAllCharacters(const std::string& path, FileIOInterface& fileIO, bool oneFile) = 0;

    // Simulation, evolution and playback. A tick count of 0 runs until
    // stopped.
    virtual void simulate(int ticks) = 0;
    virtual void simulateTicks(int ticks) = 0;
    virtual void stepSimulation() = 0;
    virtual void setStepTicks(int ticks) = 0;
    virtual void startEvolution() = 0;
    virtual void stopEvolution() = 0;
    virtual void resumeEvolution() = 0;
    virtual void playForward() = 0;
    virtual void playBackward() = 0;
    virtual void goToFrame(int frameIndex) = 0;
    virtual void goToPlaybackStartFrame() = 0;
    virtual void goToPlaybackEndFrame() = 0;
    virtual void goToFirstFrame() = 0;
    virtual void goToLastFrame() = 0;
    // False, with nothing written, where the mode has no strobe settings.
    virtual bool getStrobeRange(int& range) = 0;
    virtual void setStrobeRange(int range) = 0;
    virtual bool getStrobeInterval(int& interval) = 0;
    virtual void setStrobeInterval(int interval) = 0;
    virtual bool isStrobeEnabled() = 0;
    virtual void setStrobeEnabled(bool enabled) = 0;
    virtual bool isRunning() = 0;
    virtual bool isPlayingBack() = 0;
    virtual void stop() = 0;
    virtual void clearFrames() = 0;
    virtual bool onIdle() = 0;
    virtual void fireEngineEvent(int event) = 0;
    virtual int getCurrentFrame() = 0;
    virtual int getLastFrame() = 0;
    virtual int getViewportInputMode() = 0;
    virtual void rebuildGraphics() = 0;
    // The graphics made again as rebuildGraphics makes them, the recorded
    // frames kept: after a change of how the renderer draws the shapes.
    virtual void rebuildRenderObjects() = 0;

    // Tools, selection, timeline events and character editing.
    virtual void selectForceTool() = 0;
    virtual void selectPoseTool() = 0;
    virtual void selectJointTool() = 0;
    virtual void selectResizeTool() = 0;
    virtual void selectPoseMoveTool() = 0;
    virtual void selectPoseRotateTool() = 0;
    virtual void selectRotateTool() = 0;
    virtual void selectTranslateTool() = 0;
    virtual void selectReshapeTool() = 0;
    virtual void selectSelectionTool() = 0;
    virtual void selectCameraTool() = 0;
    // Granularity 1 to 4.
    virtual void setSelectionGranularity(int granularity) = 0;
    virtual QXData::TriggeredEventData* createEvent(int kind, int startFrame, int endFrame, int priority) = 0;
    // displayName may be null.
    virtual QXData::TriggeredEventData* createAndSelectEvent(QXData::CharacterData* character, int kind,
                                                             int startFrame, int endFrame, int priority,
                                                             const char* displayName) = 0;
    virtual void selectObject(ObjectNode* object) = 0;
    virtual void endSecondarySelection() = 0;
    virtual bool editCharacter(QXData::CharacterData* character) = 0;
    virtual void leaveCharacterEditing() = 0;

    // Queries and keys.
    virtual bool canSelectCameraTool() = 0;
    virtual bool canSelectSelectionTool() = 0;
    virtual bool canSelectJointTool() = 0;
    virtual bool canResetPose() = 0;
    virtual bool isCharacterSelectionEmpty() = 0;
    // False without a selected character; otherwise whether the first
    // selected character is one of the scene document's, its environment
    // included.
    virtual bool isSelectedCharacterInScene() = 0;
    virtual bool selectedCharacterHasSimulationEvent() = 0;
    virtual bool canEditPlaybackSettings() = 0;
    virtual bool canImport() = 0;
    virtual bool canEditStrobeSettings() = 0;
    virtual bool hasMultipleFrames() = 0;
    // Nothing runs, so the frames may be stepped; false in the modes that
    // have no runtime engine.
    virtual bool canStepFrames() { return false; }
    virtual void createKey() = 0;
    virtual void createSingleKey(ObjectNode* node) = 0;
    virtual void createAllKeys(ObjectNode* node, int fromFrame) = 0;
    virtual void deleteKeys(ObjectNode* node, int fromFrame, int toFrame) = 0;
    virtual bool isEditMode() = 0;
    virtual bool canCut() = 0;
    virtual bool canCopy() = 0;
    virtual bool canPaste() = 0;
    virtual bool canPasteSpecial() = 0;
    virtual bool canDelete() = 0;

    // Clipboard and creation.
    virtual void copy() = 0;
    virtual void resetAndPaste() = 0;
    virtual void paste() = 0;
    virtual void cut() = 0;
    virtual void deleteSelection() = 0;
    virtual void createCollisionBox(bool asChild) = 0;
    virtual void createCollisionSphere(bool asChild) = 0;
    virtual void createCollisionCylinder(bool asChild) = 0;
    virtual void createCollisionSphyl(bool asChild) = 0;
    virtual void selectionOperationA() = 0;
    virtual void selectionOperationB() = 0;
    virtual void useDefaultGround() = 0;
    virtual void createMassSphyl(bool asChild) = 0;
    virtual void createMassCylinder(bool asChild) = 0;
    virtual void createMassSphere(bool asChild) = 0;
    virtual void createMassBox(bool asChild) = 0;
    virtual void createFluidBox(bool asChild) = 0;
    virtual void createFluidSphere(bool asChild) = 0;
    virtual void createFluidCylinder(bool asChild) = 0;
    virtual void createFluidSphyl(bool asChild) = 0;
    virtual void createHingeJoint() = 0;
    // The joints of the five numbered kinds (kFirstJointKind to
    // kLastJointKind). Nothing in the modes without a runtime engine.
    static constexpr int kFirstJointKind = 0;
    static constexpr int kLastJointKind = 4;
    virtual void createJoint(int kind) { static_cast<void>(kind); }
    // Template index 0 to 4.
    virtual void addTemplateCharacter(int templateIndex) = 0;
    virtual void createCamera() = 0;

    // Selection queries, names and hooks.
    virtual bool isSimulationMode() = 0;
    virtual bool hasSelectedCollisionObjects() = 0;
    virtual bool hasSelectedFluidObjects() = 0;
    virtual bool hasSelectedMassObjects() = 0;
    virtual bool hasSelectedJoints() = 0;
    virtual bool hasSelectedEvents() = 0;
    virtual std::string getSelectedCharacterName() = 0;
    virtual std::string getSelectedCharacterExportPath() = 0;
    virtual ~OrvSMode() = default;
    // Run by the mode manager when the mode becomes current, and when it
    // stops being current (the mode is still current while it leaves).
    virtual void enter() = 0;
    virtual void leave() = 0;

protected:
    // Neither is owned; both outlive the mode.
    OrvSMode(OrvSModeManager& manager, OrvSEngine& engine) : m_manager(manager), m_engine(engine) {}
    OrvSMode(const OrvSMode&) = delete;
    OrvSMode& operator=(const OrvSMode&) = delete;

    OrvSModeManager& m_manager;
    OrvSEngine& m_engine;
};
