/*
 * Builds the contents of both menu bars from plain lists of numbers. Each list goes through one
 * helper that turns it into a titled submenu, and the two bar functions put these submenus side by
 * side in display order. The Edit and Help menus have builders of their own, shared by both bars,
 * while load() only picks a bar by its resource id. No state is kept between calls, so a change a
 * caller makes to one result does not show up in the next.
 */
#include "app/shell/frame/MainMenus.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"

#include <initializer_list>
#include <vector>

// The menus list command ids, a separator as kMenuSeparator; their labels
// are the command table's (MainCommandMap). A shortcut text after the tab is
// rewritten from the current keyboard profile.

namespace {

// Zero is taken out of the id range by this: a command numbered 0 could not be listed, as it would
// turn into a separator.
constexpr int kMenuSeparator = 0;

// The characterMenu flag goes to the label lookup and nowhere else. It lets the same id read
// differently in the two bars, but it filters nothing: what a bar contains is decided by the list
// passed in.
platform::ui::MenuData::Item mainMenusSubmenu(const char* title, const std::vector<int>& ids, bool characterMenu)
{
    using platform::ui::MenuData;
    std::vector<MenuData::Item> items;
    // Every entry gives exactly one item, in list order, and neighbouring or trailing separators
    // are not merged. The Help list, for instance, has five entries and gives five items, the
    // fourth of them a separator.
    for (int id : ids)
        items.push_back(id == kMenuSeparator ? MenuData::separatorItem()
                                             : MenuData::command(MainCommandMap::menuLabel(id, characterMenu), id));
    return MenuData::submenu(title, std::move(items));
}

// The Edit menu of both bars; the character bar's begins with the toggle of
// the edited pair's active member.
platform::ui::MenuData::Item mainMenusEditMenu(bool characterMenu)
{
    using namespace CommandIds;
    // A vector rather than a braced argument, because the character bar still has to add to it.
    // These 19 entries are the whole Edit menu of the scene bar.
    std::vector<int> ids = {kSelectionTool, kMenuSeparator,
                            kMoveTool, kRotateTool, kScaleTool, kMenuSeparator,
                            kPoseMove, kPoseRotate, kMenuSeparator,
                            kToggleCoordinateSystem, kMenuSeparator,
                            kCut, kCopy, kPaste, kDelete, kMenuSeparator,
                            kUndo, kRedo, kUndoHistory};
    // Both entries go in with one insert at the front, so the toggle lands at index 0, its
    // separator at 1, and kSelectionTool moves from 0 to 2. The character bar's Edit menu thus has
    // 21 entries.
    if (characterMenu)
        ids.insert(ids.begin(), {kToggleActiveCharacter, kMenuSeparator});
    return mainMenusSubmenu("&Edit", ids, characterMenu);
}

// Both menu bars end with the same Help menu.
platform::ui::MenuData::Item mainMenusHelpMenu()
{
    using namespace CommandIds;
    // The false is passed for both bars, so the Help labels are looked up the same way even when
    // the character bar is being built.
    return mainMenusSubmenu("&Help", {kHelp, kForum, kGettingStarted, kMenuSeparator, kAbout}, false);
}

} // namespace

// The position of a submenu in the list below is its position on the bar. Here there are eight,
// with Options at index 6 counted from 0; in the character bar it is at index 4, so code that
// finds a menu by position has to know which bar it holds.
platform::ui::MenuData MainMenus::sceneMenu()
{
    using namespace CommandIds;
    // Fixes the label flag for the whole bar, so that no single submenu can ask for the other
    // bar's labels. The parameter type is spelled out because a braced list cannot be deduced for
    // an auto parameter.
    const auto submenu = [](const char* title, std::initializer_list<int> ids) {
        return mainMenusSubmenu(title, ids, false);
    };
    platform::ui::MenuData menu;
    // The File menu lists a single recent-file entry, kFirstRecentFile, however many recent files
    // the application has; no further ones are made here.
    menu.items = {
        submenu("&File",
            {kNewScene, kOpenScene, kSaveSceneItem, kSaveSceneAs, kMenuSeparator,
             kNewCharacter, kOpenCharacter, kMenuSeparator,
             kImport, kExport, kExportAll, kExportMovie, kMenuSeparator,
             kBatchMode, kAviTools, kMenuSeparator,
             kFirstRecentFile, kMenuSeparator,
             kExit}),
        mainMenusEditMenu(false),
        submenu("&View",
            {kTogglePropertyEditor, kToggleTimelineEditor, kToggleMainToolbar, kToggleNodeView,
             kToggleMotionTransferEditor, kToggleSceneNotes, kToggleOutput, kMenuSeparator,
             kShowMassObjects, kShowCollisionObjects, kShowFluidObjects, kShowGraphicalObjects, kShowBones,
             kShowJoints, kMenuSeparator,
             kShowJointLimits, kShowCharacterCubes, kShowMarkers, kShowEvents, kToggleGrid, kMenuSeparator,
             kFocusViewport, kResetViewport, kToggleCameraTracking, kOrthoLock, kMenuSeparator,
             kLockLayout, kResetLayout, kFullScreen, kMenuSeparator,
             kLoadViewport, kSaveViewport}),
        submenu("&Character",
            {kAddCharacter, kMenuSeparator,
             kEditCharacterInScene, kReloadCharacter, kUpgradeCharacter, kMenuSeparator,
             kCreateActivePoseEvent, kCreateBehaviourEvent, kCreateConstraintEvent, kCreateForceEvent,
             kCreateSeverEvent, kMenuSeparator,
             kCreateAnimationEvent, kCreateMotionTransferEvent, kMenuSeparator,
             kCreateSimulationEvent, kCreateTransitionEvent, kMenuSeparator,
             kLoadPose, kSavePose, kResetPose, kMenuSeparator,
             kCreateKey}),
        submenu("E&nvironment",
            {kCreateMassBox, kCreateMassSphere, kCreateMassCylinder, kCreateMassSphyl, kMenuSeparator,
             kCreateCollisionBox, kCreateCollisionSphere, kCreateCollisionCylinder, kCreateCollisionSphyl,
             kMenuSeparator,
             kCreateFluidBox, kCreateFluidSphere, kCreateFluidCylinder, kCreateFluidSphyl, kMenuSeparator,
             kCreateCamera, kMenuSeparator,
             kLoadEnvironment, kSaveEnvironment, kAddToEnvironment, kMenuSeparator,
             kUseDefaultGround}),
        submenu("&Simulation",
            {kSimulate, kPlayStop, kPlayBackwards, kClearFrames, kMenuSeparator,
             kGoToStartFrame, kGoToPreviousFrame, kGoToNextFrame, kGoToEndFrame}),
        submenu("&Options",
            {kDisplayOptions, kKeyboardOptions, kVersionControl}),
        mainMenusHelpMenu(),
    };
    return menu;
}

platform::ui::MenuData MainMenus::characterMenu()
{
    using namespace CommandIds;
    // Same helper as in sceneMenu(), with the flag set to true for this bar's labels.
    const auto submenu = [](const char* title, std::initializer_list<int> ids) {
        return mainMenusSubmenu(title, ids, true);
    };
    platform::ui::MenuData menu;
    // Six submenus: Environment and Simulation are absent, and the collision and fluid shapes are
    // created from the Character menu instead. The View menu has no toggles for the timeline and
    // the scene notes, which matches MainPanes::showForDocumentKind() hiding both panes for a
    // character document.
    menu.items = {
        submenu("&File",
            {kNewCharacter, kOpenCharacter, kSaveCharacter, kSaveCharacterAs, kMenuSeparator,
             kNewScene, kOpenScene, kMenuSeparator,
             kImport, kMenuSeparator,
             kFirstRecentFile, kMenuSeparator,
             kExit}),
        mainMenusEditMenu(true),
        submenu("&View",
            {kTogglePropertyEditor, kToggleMainToolbar, kToggleNodeView, kToggleMotionTransferEditor, kToggleOutput,
             kMenuSeparator,
             kShowMassObjects, kShowCollisionObjects, kShowGraphicalObjects, kShowBones, kShowJoints, kMenuSeparator,
             kShowJointLimits, kShowCharacterCubes, kShowMarkers, kShowEvents, kToggleGrid, kMenuSeparator,
             kFocusViewport, kResetViewport, kOrthoLock, kMenuSeparator,
             kLockLayout, kResetLayout, kFullScreen, kMenuSeparator,
             kLoadViewport, kSaveViewport}),
        submenu("&Character",
            {kCreateCollisionBox, kCreateCollisionSphere, kCreateCollisionCylinder, kCreateCollisionSphyl,
             kMenuSeparator,
             kCreateFluidBox, kCreateFluidSphere, kCreateFluidCylinder, kCreateFluidSphyl, kMenuSeparator,
             kReloadCharacter, kUpgradeCharacter, kMenuSeparator,
             kMirrorLeftToRight, kMirrorRightToLeft, kMirrorSelectedLeftToRight, kMirrorSelectedRightToLeft,
             kMenuSeparator,
             kLoadPose, kSavePose, kResetPose}),
        submenu("&Options",
            {kDisplayOptions, kKeyboardOptions, kVersionControl}),
        mainMenusHelpMenu(),
    };
    return menu;
}

platform::ui::MenuData MainMenus::load(int resourceId)
{
    if (resourceId == kSceneMenuResource)
        return sceneMenu();
    if (resourceId == kCharacterMenuResource)
        return characterMenu();
    // An unknown id raises no error, so a caller that needs a real bar has to look at whether the
    // result has items.
    return {};
}
