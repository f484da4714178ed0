#pragma once

#include "runtime/modes/DefaultImplementation.h"

namespace OrvSModes {

// Mode 1: editing the scene at the current frame, the normal state. It
// carries out the commands the other modes hand on to it.
class EditMode : public DefaultImplementation {
public:
    EditMode(OrvSModeManager& manager, OrvSEngine& engine) : DefaultImplementation(manager, engine) {}

    // Plays the recording from the visible frame, when there is more than
    // one frame.
    void playForward() override;
    void playBackward() override;
    // Each navigation empties the undo history: edits belong to the frame
    // they were made at. Going to the current frame does nothing at all.
    void goToFrame(int frameIndex) override;
    void goToPlaybackStartFrame() override;
    void goToPlaybackEndFrame() override;
    void goToFirstFrame() override;
    void goToLastFrame() override;
    // A new renderer for the scene as it stands; the tools keep their flag
    // and the renderer gets the view's visibility set.
    void rebuildGraphics() override;

    bool isEditMode() override;

    // Through SimulationMode: leaving this mode stores the poses and empties
    // the history before the environment is replaced.
    void loadEnvironment(const std::string& path) override;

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

    // Stops the runtime and empties the undo history.
    void enter() override;
    // Empties the undo history, stores every character's pose in the scene
    // and makes the selection tool current.
    void leave() override;

private:
    void startPlayback(bool forward);
    // Inside a suspension that asks for a look-ahead: the history emptied,
    // then the jump.
    template <class Jump>
    void navigate(Jump&& jump);
};

} // namespace OrvSModes
