#pragma once

#include "app/shell/commands/CommandWindow.h"
#include "app/shell/commands/CreateDisplayRule.h"
#include "app/shell/commands/CreateDisplayServices.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SceneFileCommands;
namespace platform::ui {
class Menu;
}

// The creation, display and viewport-menu commands of the main window. They
// reach the current mode, the engine, the live scene and the view through
// CreateDisplayServices, asked anew at each call.
class CreateDisplayCommands {
public:
    // The frames an event created now spans: from the current frame, and
    // to 0 (open) for the point-like kinds. New events go into row 0.
    static constexpr int kEventSpan = 60;
    static constexpr int kTransitionEventSpan = 15;
    static constexpr int kOpenEventEnd = 0;
    static constexpr int kNewEventRow = 0;
    // The texts of the viewport menu and the mirror commands.
    static constexpr const char* kSelectEntryPrefix = "Select ";
    static constexpr const char* kShowEntryPrefix = "Show ";
    static constexpr const char* kHideEntryPrefix = "Hide ";
    static constexpr const char* kSelectCharacterMenu = "Select Character";
    static constexpr const char* kShowCharacterMenu = "Show Character";
    static constexpr const char* kHideCharacterMenu = "Hide Character";
    static constexpr const char* kDisplayMenu = "Display";
    static constexpr const char* kViewportMenu = "Viewport";
    static constexpr const char* kMirrorWithoutCharacter = "Please select the character to be mirrored.";
    // The named cameras the Viewport submenu lists at most.
    static constexpr int kListedCameras = 10;

    // "Save Viewport..." asks for its file through the scene file commands;
    // `caption` gives a command's caption in the viewport menu (its row's).
    CreateDisplayCommands(CreateDisplayServices& services, CommandWindow& window, SceneFileCommands& sceneFiles,
                          std::function<std::string(int id)> caption);

    // A creation or display command: what its row's rule says is made or
    // shown. Mass and collision objects, joints, events and mirrors run in
    // the creation guard: a QXException is shown once, in a plain message
    // box, and what the mode did before it threw stays. A new fluid object
    // is never hidden: fluid objects are made visible.
    void run(const CreateDisplayRule& rule);
    // The hinge joint and cameras run in the creation guard too.
    void OnCreateHingeJoint();
    void OnCreateCamera();
    // The commands below show a QXException as the creation guard does.
    void OnCreateKey();
    void OnToggleStrobing();
    void OnResetPose();
    void OnUseDefaultGround();
    void OnEditDisabledCollisionPairs();
    void OnSelectionOperationA();
    void OnSelectionOperationB();

    // Joints and bones shown, mass, collision, graphical and fluid objects
    // hidden.
    bool isSkeletonOnlyDisplay();
    // The shaded preset from the skeleton-only display, else the skeletal.
    void OnToggleDisplayMode(const CreateDisplayRules::Preset& shaded, const CreateDisplayRules::Preset& skeletal);
    void OnToggleGrid();
    void OnToggleCameraTracking();
    void OnApplyRenderableVisibility();
    void OnClearSelectionShowProperties();

    // The viewport's context menu, built from the scene as it is now.
    void buildViewportMenu(platform::ui::Menu& menu);
    // Fills the empty popup with the display items and appends it to the
    // parent as "Display"; the events item in a scene document only.
    void appendDisplayMenu(platform::ui::Menu& parent, std::unique_ptr<platform::ui::Menu> popup);
    void appendSelectCharacterItems(platform::ui::Menu& menu, std::unique_ptr<platform::ui::Menu> submenu);
    void appendShowHideItems(platform::ui::Menu& menu, std::unique_ptr<platform::ui::Menu> visibleSubmenu,
                             std::unique_ptr<platform::ui::Menu> hiddenSubmenu);
    void appendViewportMenu(platform::ui::Menu& menu, std::unique_ptr<platform::ui::Menu> submenu);
    // The dynamic entries' handlers; nothing when the id names no character
    // of the scene now.
    void OnSelectCharacter(int id);
    void OnShowHideCharacter(int id);
    // Selects the scene camera the active viewport shows, if it shows one.
    void OnSelectCamera();
    // "Save Viewport...": the viewports written to a chosen file, its folder
    // kept as the viewport files' folder.
    void OnSaveViewport();

private:
    // The commands' items, captioned from their rows.
    void addItems(platform::ui::Menu& menu, const int* first, const int* last);
    void apply(const CreateDisplayRules::Event& event);
    void apply(const CreateDisplayRules::Object& object);
    void apply(const CreateDisplayRules::Joint& joint);
    // "Please select the character to be mirrored." when there is none.
    void apply(const CreateDisplayRules::Mirror& mirror);
    void apply(const CreateDisplayRules::ToggleRenderable& toggle);
    // The wireframe flag first (with a view), then the types in order.
    void apply(const CreateDisplayRules::Preset& preset);
    // Shows or hides the type when it is not so yet, and refreshes the
    // node view after a change.
    void setRenderableTypeShown(int type, bool shown);
    // The list position a dynamic entry's id names (kEnvironmentPosition
    // for the environment), from the first id of its range.
    int characterPositionOf(int id, int firstId);
    // The list positions of the edited pair's members that have a character
    // and an id in the range firstId..lastId.
    std::vector<int> listedPairPositions(int firstId, int lastId, std::size_t characterCount);

    CreateDisplayServices& m_services;
    CommandWindow& m_window;
    SceneFileCommands& m_sceneFiles;
    std::function<std::string(int id)> m_caption;
};
