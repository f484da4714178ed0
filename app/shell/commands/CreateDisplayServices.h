#pragma once

#include "app/shell/commands/CommandServices.h"

#include <string>
#include <vector>

// What the main frame's creation, display, pane and viewport-menu commands
// ask of the current application mode, the engine, the live scene and the
// viewport view. Every call reaches the mode that is current at that moment,
// since the creations switch modes; without a mode, an engine, a scene or a
// view the actions do nothing and the queries answer false, 0 or nothing.
// The program's answers are DocumentCreateDisplayServices; tests put their
// own in its place.
class CreateDisplayServices : public CommandServices {
public:
    // The shapes of the mass, collision and fluid objects.
    enum class Shape { Box, Sphere, Cylinder, Sphyl };

    // A character's position in the scene's character list; the
    // environment has a position of its own.
    static constexpr int kEnvironmentPosition = -1;
    // A pair member that is not in the list.
    static constexpr int kNoPosition = -2;

    // What the viewport menu shows of a character.
    struct SceneCharacter {
        std::string displayName;
        bool visible = true;
        bool operator==(const SceneCharacter&) const = default;
    };

    virtual ~CreateDisplayServices() = default;

    // The current mode: creation. The creations may throw QXException.
    virtual void createEvent(int kind, int startFrame, int endFrame, int row) = 0;
    virtual void createMassObject(Shape shape, bool asChild) = 0;
    virtual void createCollisionObject(Shape shape, bool asChild) = 0;
    virtual void createFluidObject(Shape shape, bool asChild) = 0;
    virtual void createHingeJoint() = 0;
    virtual void createJoint(int kind) = 0;
    virtual void createCamera() = 0;
    virtual void createKey() = 0;

    // The current mode: the rest of its edits.
    virtual bool isStrobeEnabled() = 0;
    virtual void setStrobeEnabled(bool enabled) = 0;
    virtual void resetPose() = 0;
    virtual void useDefaultGround() = 0;
    virtual void selectionOperationA() = 0;
    virtual void selectionOperationB() = 0;

    // The engine: display and selection.
    virtual bool isRenderableTypeVisible(int type) = 0;
    // Inverts the type's visibility.
    virtual void toggleRenderableTypeVisible(int type) = 0;
    virtual void applyRenderableVisibility() = 0;
    // False when there was no character to mirror.
    virtual bool mirror(int operation) = 0;
    virtual void editDisabledCollisionPairs() = 0;
    virtual void selectByName(const std::string& name) = 0;

    // The scene's characters: the environment, and the others in the order
    // of the scene's name-keyed map.
    virtual SceneCharacter getEnvironment() = 0;
    virtual std::vector<SceneCharacter> getCharacters() = 0;
    virtual bool isEditingPair() = 0;
    // Where pair member 0 or 1 stands in the list; kNoPosition for none.
    virtual int getPairMemberPosition(int member) = 0;
    // By position (kEnvironmentPosition: the environment); nothing for a
    // position that holds no character.
    virtual void selectCharacter(int position) = 0;
    virtual void showCharacter(int position) = 0;
    virtual void hideCharacter(int position) = 0;

    // The viewport input: its cameras in the viewport manager's order, the
    // one the active viewport shows, and the viewports written to a file
    // (errors of the writing reach the caller).
    virtual std::vector<std::string> getCameraNames() = 0;
    virtual std::string getActiveCameraName() = 0;
    virtual void saveViewports(const std::string& path) = 0;

    // The viewport view; nothing without one.
    virtual bool isWireframe() = 0;
    virtual void toggleWireframe() = 0;
    virtual void toggleGrid() = 0;
    virtual void toggleCameraTracking() = 0;
};
