#pragma once

#include "runtime/modes/DefaultImplementation.h"

#include <functional>

class RuntimeEngine;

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
    // The same for the render objects alone: the renderer and the recorded
    // frames stay.
    void rebuildRenderObjects() override;

    bool isEditMode() override;

    // Through SimulationMode: leaving this mode stores the poses and empties
    // the history before the environment is replaced.
    void loadEnvironment(const std::string& path) override;

    // Each edit runs suspended, with the selection tool current, the undo
    // history emptied and the scene edit of the tool engine around the work;
    // the tool current before comes back unless said otherwise.
    // Nothing without a selection.
    void copy() override;
    void resetAndPaste() override;
    void paste() override;
    // Nothing without a selection.
    void cut() override;
    // Under the renderer's lock; the selection tool stays, nothing selected.
    void deleteSelection() override;
    // The shapes: as a child the smaller preset, and the flag of the scene
    // edit is the as-child flag.
    void createCollisionBox(bool asChild) override;
    void createCollisionSphere(bool asChild) override;
    void createCollisionCylinder(bool asChild) override;
    void createCollisionSphyl(bool asChild) override;
    void selectionOperationA() override;
    void selectionOperationB() override;
    // Removes the default ground when the scene uses it, adds it otherwise.
    void useDefaultGround() override;
    void createMassSphyl(bool asChild) override;
    void createMassCylinder(bool asChild) override;
    void createMassSphere(bool asChild) override;
    void createMassBox(bool asChild) override;
    void createFluidBox(bool asChild) override;
    void createFluidSphere(bool asChild) override;
    void createFluidCylinder(bool asChild) override;
    void createFluidSphyl(bool asChild) override;
    // Neither selects nor restores a tool.
    void createHingeJoint() override;
    // The tool engine makes no joints of the numbered kinds: nothing
    // changes, and the history and the tool stay as they are.
    void createJoint(int kind) override;
    // Imported through the current mode's importFile; the tool stays.
    void addTemplateCharacter(int templateIndex) override;
    void createCamera() override;

    // Stops the runtime and empties the undo history.
    void enter() override;
    // Empties the undo history, stores every character's pose in the scene
    // and makes the selection tool current.
    void leave() override;

private:
    // How the edit wrapper treats one operation.
    struct EditSteps {
        bool beginFlag = true;
        bool markModified = true;
        bool selectTool = true;
        bool restoreTool = true;
        bool suspend = true;
        bool underRendererLock = false;
    };
    template <class Work>
    void runEdit(EditSteps steps, Work&& work);

    void startPlayback(bool forward);
    // Stopped and suspended, the graphics remade by `remake`, then, inside
    // the tools' scene edit when `asSceneEdit`, every type's visibility
    // handed to the renderer; then the scene's views told.
    void rebuildGraphicsThrough(const std::function<void(RuntimeEngine&)>& remake, bool asSceneEdit);
    // Inside a suspension that asks for a look-ahead: the history emptied,
    // then the jump.
    template <class Jump>
    void navigate(Jump&& jump);
};

} // namespace OrvSModes
