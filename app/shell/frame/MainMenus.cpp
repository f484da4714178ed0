#include "app/shell/frame/MainMenus.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"

// The menus list command ids; their labels are the command table's
// (MainCommandMap). A shortcut text after the tab is rewritten from the
// current keyboard profile.

namespace {

platform::ui::MenuData::Item mainMenusItem(int id, bool characterMenu)
{
    return platform::ui::MenuData::command(MainCommandMap::menuLabel(id, characterMenu), id);
}

// Both menu bars end with the same Help menu.
platform::ui::MenuData::Item mainMenusHelpMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    const auto item = [](int id) { return mainMenusItem(id, false); };
    return MenuData::submenu("&Help", {
                                          item(kHelp),
                                          item(kForum),
                                          item(kGettingStarted),
                                          MenuData::separatorItem(),
                                          item(kAbout),
                                      });
}

} // namespace

platform::ui::MenuData MainMenus::sceneMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    const auto item = [](int id) { return mainMenusItem(id, false); };
    MenuData menu;
    menu.items = {
        MenuData::submenu("&File",
                          {
                              item(kNewScene),
                              item(kOpenScene),
                              item(kSaveSceneItem),
                              item(kSaveSceneAs),
                              MenuData::separatorItem(),
                              item(kNewCharacter),
                              item(kOpenCharacter),
                              MenuData::separatorItem(),
                              item(kImport),
                              item(kExport),
                              item(kExportAll),
                              item(kExportMovie),
                              MenuData::separatorItem(),
                              item(kFirstRecentFile),
                              MenuData::separatorItem(),
                              item(kExit),
                          }),
        MenuData::submenu("&Edit",
                          {
                              item(kSelectionTool),
                              MenuData::separatorItem(),
                              item(kMoveTool),
                              item(kRotateTool),
                              item(kScaleTool),
                              MenuData::separatorItem(),
                              item(kPoseMove),
                              item(kPoseRotate),
                              MenuData::separatorItem(),
                              item(kToggleCoordinateSystem),
                              MenuData::separatorItem(),
                              item(kCut),
                              item(kCopy),
                              item(kPaste),
                              item(kDelete),
                              MenuData::separatorItem(),
                              item(kUndo),
                              item(kRedo),
                              item(kUndoHistory),
                          }),
        MenuData::submenu("&View",
                          {
                              item(kTogglePropertyEditor),
                              item(kToggleTimelineEditor),
                              item(kToggleMainToolbar),
                              item(kToggleNodeView),
                              item(kToggleMotionTransferEditor),
                              item(kToggleSceneNotes),
                              item(kToggleOutput),
                              MenuData::separatorItem(),
                              item(kShowMassObjects),
                              item(kShowCollisionObjects),
                              item(kShowFluidObjects),
                              item(kShowGraphicalObjects),
                              item(kShowBones),
                              item(kShowJoints),
                              MenuData::separatorItem(),
                              item(kShowJointLimits),
                              item(kShowCharacterCubes),
                              item(kShowMarkers),
                              item(kShowEvents),
                              item(kToggleGrid),
                              MenuData::separatorItem(),
                              item(kFocusViewport),
                              item(kResetViewport),
                              item(kToggleCameraTracking),
                              item(kOrthoLock),
                              MenuData::separatorItem(),
                              item(kLockLayout),
                              item(kResetLayout),
                              item(kFullScreen),
                              MenuData::separatorItem(),
                              item(kLoadViewport),
                              item(kSaveViewport),
                          }),
        MenuData::submenu("&Character",
                          {
                              item(kAddCharacter),
                              MenuData::separatorItem(),
                              item(kEditCharacterInScene),
                              item(kReloadCharacter),
                              item(kUpgradeCharacter),
                              MenuData::separatorItem(),
                              item(kCreateActivePoseEvent),
                              item(kCreateBehaviourEvent),
                              item(kCreateConstraintEvent),
                              item(kCreateForceEvent),
                              item(kCreateSeverEvent),
                              MenuData::separatorItem(),
                              item(kCreateAnimationEvent),
                              item(kCreateMotionTransferEvent),
                              MenuData::separatorItem(),
                              item(kCreateSimulationEvent),
                              item(kCreateTransitionEvent),
                              MenuData::separatorItem(),
                              item(kLoadPose),
                              item(kSavePose),
                              item(kResetPose),
                              MenuData::separatorItem(),
                              item(kCreateKey),
                          }),
        MenuData::submenu("E&nvironment",
                          {
                              item(kCreateMassBox),
                              item(kCreateMassSphere),
                              item(kCreateMassCylinder),
                              item(kCreateMassSphyl),
                              MenuData::separatorItem(),
                              item(kCreateCollisionBox),
                              item(kCreateCollisionSphere),
                              item(kCreateCollisionCylinder),
                              item(kCreateCollisionSphyl),
                              MenuData::separatorItem(),
                              item(kCreateFluidBox),
                              item(kCreateFluidSphere),
                              item(kCreateFluidCylinder),
                              item(kCreateFluidSphyl),
                              MenuData::separatorItem(),
                              item(kCreateCamera),
                              MenuData::separatorItem(),
                              item(kLoadEnvironment),
                              item(kSaveEnvironment),
                              item(kAddToEnvironment),
                              MenuData::separatorItem(),
                              item(kUseDefaultGround),
                          }),
        MenuData::submenu("&Simulation",
                          {
                              item(kSimulate),
                              item(kPlayStop),
                              item(kPlayBackwards),
                              item(kClearFrames),
                              MenuData::separatorItem(),
                              item(kGoToStartFrame),
                              item(kGoToPreviousFrame),
                              item(kGoToNextFrame),
                              item(kGoToEndFrame),
                          }),
        MenuData::submenu("&Options",
                          {
                              item(kDisplayOptions),
                              item(kKeyboardOptions),
                              item(kVersionControl),
                          }),
        mainMenusHelpMenu(),
    };
    return menu;
}

platform::ui::MenuData MainMenus::characterMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    const auto item = [](int id) { return mainMenusItem(id, true); };
    MenuData menu;
    menu.items = {
        MenuData::submenu("&File",
                          {
                              item(kNewCharacter),
                              item(kOpenCharacter),
                              item(kSaveCharacter),
                              item(kSaveCharacterAs),
                              MenuData::separatorItem(),
                              item(kNewScene),
                              item(kOpenScene),
                              MenuData::separatorItem(),
                              item(kImport),
                              MenuData::separatorItem(),
                              item(kFirstRecentFile),
                              MenuData::separatorItem(),
                              item(kExit),
                          }),
        MenuData::submenu("&Edit",
                          {
                              item(kToggleActiveCharacter),
                              MenuData::separatorItem(),
                              item(kSelectionTool),
                              MenuData::separatorItem(),
                              item(kMoveTool),
                              item(kRotateTool),
                              item(kScaleTool),
                              MenuData::separatorItem(),
                              item(kPoseMove),
                              item(kPoseRotate),
                              MenuData::separatorItem(),
                              item(kToggleCoordinateSystem),
                              MenuData::separatorItem(),
                              item(kCut),
                              item(kCopy),
                              item(kPaste),
                              item(kDelete),
                              MenuData::separatorItem(),
                              item(kUndo),
                              item(kRedo),
                              item(kUndoHistory),
                          }),
        MenuData::submenu("&View",
                          {
                              item(kTogglePropertyEditor),
                              item(kToggleMainToolbar),
                              item(kToggleNodeView),
                              item(kToggleMotionTransferEditor),
                              item(kToggleOutput),
                              MenuData::separatorItem(),
                              item(kShowMassObjects),
                              item(kShowCollisionObjects),
                              item(kShowGraphicalObjects),
                              item(kShowBones),
                              item(kShowJoints),
                              MenuData::separatorItem(),
                              item(kShowJointLimits),
                              item(kShowCharacterCubes),
                              item(kShowMarkers),
                              item(kShowEvents),
                              item(kToggleGrid),
                              MenuData::separatorItem(),
                              item(kFocusViewport),
                              item(kResetViewport),
                              item(kOrthoLock),
                              MenuData::separatorItem(),
                              item(kLockLayout),
                              item(kResetLayout),
                              item(kFullScreen),
                              MenuData::separatorItem(),
                              item(kLoadViewport),
                              item(kSaveViewport),
                          }),
        MenuData::submenu("&Character",
                          {
                              item(kCreateCollisionBox),
                              item(kCreateCollisionSphere),
                              item(kCreateCollisionCylinder),
                              item(kCreateCollisionSphyl),
                              MenuData::separatorItem(),
                              item(kCreateFluidBox),
                              item(kCreateFluidSphere),
                              item(kCreateFluidCylinder),
                              item(kCreateFluidSphyl),
                              MenuData::separatorItem(),
                              item(kReloadCharacter),
                              item(kUpgradeCharacter),
                              MenuData::separatorItem(),
                              item(kMirrorLeftToRight),
                              item(kMirrorRightToLeft),
                              item(kMirrorSelectedLeftToRight),
                              item(kMirrorSelectedRightToLeft),
                              MenuData::separatorItem(),
                              item(kLoadPose),
                              item(kSavePose),
                              item(kResetPose),
                          }),
        MenuData::submenu("&Options",
                          {
                              item(kDisplayOptions),
                              item(kKeyboardOptions),
                              item(kVersionControl),
                          }),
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
    return {};
}
