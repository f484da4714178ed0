#include "app/shell/frame/MainMenus.h"

#include "app/views/CommandIds.h"

// The items, their order and their texts are those the keyboard profiles and
// the command handlers know by id; a shortcut text after the tab is
// rewritten from the current keyboard profile.

namespace {

// Both menu bars end with the same Help menu.
platform::ui::MenuData::Item mainMenusHelpMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    return MenuData::submenu("&Help", {
                                          MenuData::command("kestrova &Help", kHelp),
                                          MenuData::command("kestrova &Forum", kForum),
                                          MenuData::command("kestrova &Getting Started", kGettingStarted),
                                          MenuData::separatorItem(),
                                          MenuData::command("&About kestrova...", kAbout),
                                      });
}

} // namespace

platform::ui::MenuData MainMenus::sceneMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    MenuData menu;
    menu.items = {
        MenuData::submenu("&File",
                          {
                              MenuData::command("&New Scene...", kNewScene),
                              MenuData::command("&Open Scene...", kOpenScene),
                              MenuData::command("&Save Scene\tCtrl+S", kSaveSceneItem),
                              MenuData::command("Save Scene &As...", kSaveSceneAs),
                              MenuData::separatorItem(),
                              MenuData::command("N&ew Character...", kNewCharacter),
                              MenuData::command("Open &Character...", kOpenCharacter),
                              MenuData::separatorItem(),
                              MenuData::command("&Import...", kImport),
                              MenuData::command("E&xport...", kExport),
                              MenuData::command("Expo&rt All...", kExportAll),
                              MenuData::command("Export &Movie...", kExportMovie),
                              MenuData::separatorItem(),
                              MenuData::command("Recent File", kFirstRecentFile),
                              MenuData::separatorItem(),
                              MenuData::command("Exi&t", kExit),
                          }),
        MenuData::submenu("&Edit",
                          {
                              MenuData::command("&Select", kSelectionTool),
                              MenuData::separatorItem(),
                              MenuData::command("&Move", kMoveTool),
                              MenuData::command("&Rotate", kRotateTool),
                              MenuData::command("S&cale", kScaleTool),
                              MenuData::separatorItem(),
                              MenuData::command("Pose Mo&ve", kPoseMove),
                              MenuData::command("Pose Rot&ate", kPoseRotate),
                              MenuData::separatorItem(),
                              MenuData::command("&Toggle Coordinate System", kToggleCoordinateSystem),
                              MenuData::separatorItem(),
                              MenuData::command("C&ut", kCut),
                              MenuData::command("C&opy", kCopy),
                              MenuData::command("&Paste", kPaste),
                              MenuData::command("&Delete", kDelete),
                              MenuData::separatorItem(),
                              MenuData::command("U&ndo", kUndo),
                              MenuData::command("R&edo", kRedo),
                              MenuData::command("Undo &History...", kUndoHistory),
                          }),
        MenuData::submenu("&View",
                          {
                              MenuData::command("&Property Editor", kTogglePropertyEditor),
                              MenuData::command("Timeline Editor", kToggleTimelineEditor),
                              MenuData::command("Main Toolbar", kToggleMainToolbar),
                              MenuData::command("&Node View", kToggleNodeView),
                              MenuData::command("Motion Transfer Editor", kToggleMotionTransferEditor),
                              MenuData::command("Scene Notes", kToggleSceneNotes),
                              MenuData::command("Output", kToggleOutput),
                              MenuData::separatorItem(),
                              MenuData::command("&Mass Objects", kShowMassObjects),
                              MenuData::command("&Collision Objects", kShowCollisionObjects),
                              MenuData::command("&Fluid Objects", kShowFluidObjects),
                              MenuData::command("&Graphical Objects", kShowGraphicalObjects),
                              MenuData::command("&Bones", kShowBones),
                              MenuData::command("&Joints", kShowJoints),
                              MenuData::separatorItem(),
                              MenuData::command("Joint &Limits", kShowJointLimits),
                              MenuData::command("Character Cubes", kShowCharacterCubes),
                              MenuData::command("Markers", kShowMarkers),
                              MenuData::command("Events", kShowEvents),
                              MenuData::command("Grid", kToggleGrid),
                              MenuData::separatorItem(),
                              MenuData::command("Focus Viewport", kFocusViewport),
                              MenuData::command("Reset Viewport", kResetViewport),
                              MenuData::command("Camera Tracking", kToggleCameraTracking),
                              MenuData::command("Ortho Lock", kOrthoLock),
                              MenuData::separatorItem(),
                              MenuData::command("Lock Layout", kLockLayout),
                              MenuData::command("Reset Layout", kResetLayout),
                              MenuData::command("Full Screen", kFullScreen),
                              MenuData::separatorItem(),
                              MenuData::command("Load Viewport...", kLoadViewport),
                              MenuData::command("Save Viewport...", kSaveViewport),
                          }),
        MenuData::submenu("&Character",
                          {
                              MenuData::command("&Add Character...", kAddCharacter),
                              MenuData::separatorItem(),
                              MenuData::command("&Edit Character In Scene...", kEditCharacterInScene),
                              MenuData::command("Re&load Character...", kReloadCharacter),
                              MenuData::command("&Upgrade Character...", kUpgradeCharacter),
                              MenuData::separatorItem(),
                              MenuData::command("Create Active &Pose Event", kCreateActivePoseEvent),
                              MenuData::command("Create &Behaviour Event", kCreateBehaviourEvent),
                              MenuData::command("Create &Constraint Event", kCreateConstraintEvent),
                              MenuData::command("Create &Force Event", kCreateForceEvent),
                              MenuData::command("Create Se&ver Event", kCreateSeverEvent),
                              MenuData::separatorItem(),
                              MenuData::command("Create A&nimation Event", kCreateAnimationEvent),
                              MenuData::command("Create Motion &Transfer Event", kCreateMotionTransferEvent),
                              MenuData::separatorItem(),
                              MenuData::command("Create Si&mulation Event", kCreateSimulationEvent),
                              MenuData::command("Create Transition Event", kCreateTransitionEvent),
                              MenuData::separatorItem(),
                              MenuData::command("Load Pose...", kLoadPose),
                              MenuData::command("Save Pose...", kSavePose),
                              MenuData::command("Reset Pose", kResetPose),
                              MenuData::separatorItem(),
                              MenuData::command("Create &Key", kCreateKey),
                          }),
        MenuData::submenu("E&nvironment",
                          {
                              MenuData::command("Create Box Mass Object", kCreateMassBox),
                              MenuData::command("Create Sphere Mass Object", kCreateMassSphere),
                              MenuData::command("Create Cylinder Mass Object", kCreateMassCylinder),
                              MenuData::command("Create Sphyl Mass Object", kCreateMassSphyl),
                              MenuData::separatorItem(),
                              MenuData::command("Create Box Collision Object", kCreateCollisionBox),
                              MenuData::command("Create Sphere Collision Object", kCreateCollisionSphere),
                              MenuData::command("Create Cylinder Collision Object", kCreateCollisionCylinder),
                              MenuData::command("Create Sphyl Collision Object", kCreateCollisionSphyl),
                              MenuData::separatorItem(),
                              MenuData::command("Create Box Fluid Object", kCreateFluidBox),
                              MenuData::command("Create Sphere Fluid Object", kCreateFluidSphere),
                              MenuData::command("Create Cylinder Fluid Object", kCreateFluidCylinder),
                              MenuData::command("Create Sphyl Fluid Object", kCreateFluidSphyl),
                              MenuData::separatorItem(),
                              MenuData::command("Create Camera", kCreateCamera),
                              MenuData::separatorItem(),
                              MenuData::command("Load Environment...", kLoadEnvironment),
                              MenuData::command("Save Environment...", kSaveEnvironment),
                              MenuData::command("Add To Environment...", kAddToEnvironment),
                              MenuData::separatorItem(),
                              MenuData::command("Use Default Ground", kUseDefaultGround),
                          }),
        MenuData::submenu("&Simulation",
                          {
                              MenuData::command("&Simulate", kSimulate),
                              MenuData::command("&Play/Stop", kPlayStop),
                              MenuData::command("Play &Backwards", kPlayBackwards),
                              MenuData::command("&Clear Frames", kClearFrames),
                              MenuData::separatorItem(),
                              MenuData::command("Go To &First Frame", kGoToStartFrame),
                              MenuData::command("Go To P&revious Frame", kGoToPreviousFrame),
                              MenuData::command("Go To &Next Frame", kGoToNextFrame),
                              MenuData::command("Go To &Last Frame", kGoToEndFrame),
                          }),
        MenuData::submenu("&Options",
                          {
                              MenuData::command("&Display...", kDisplayOptions),
                              MenuData::command("&Keyboard...", kKeyboardOptions),
                              MenuData::command("&Version Control...", kVersionControl),
                          }),
        mainMenusHelpMenu(),
    };
    return menu;
}

platform::ui::MenuData MainMenus::characterMenu()
{
    using platform::ui::MenuData;
    using namespace CommandIds;
    MenuData menu;
    menu.items = {
        MenuData::submenu("&File",
                          {
                              MenuData::command("&New Character...", kNewCharacter),
                              MenuData::command("&Open Character...", kOpenCharacter),
                              MenuData::command("&Save Character\tCtrl+S", kSaveCharacter),
                              MenuData::command("Save Character &As...", kSaveCharacterAs),
                              MenuData::separatorItem(),
                              MenuData::command("N&ew Scene...", kNewScene),
                              MenuData::command("Open S&cene...", kOpenScene),
                              MenuData::separatorItem(),
                              MenuData::command("&Import...", kImport),
                              MenuData::separatorItem(),
                              MenuData::command("Recent File", kFirstRecentFile),
                              MenuData::separatorItem(),
                              MenuData::command("E&xit", kExit),
                          }),
        MenuData::submenu("&Edit",
                          {
                              MenuData::command("&Toggle Active Character", kToggleActiveCharacter),
                              MenuData::separatorItem(),
                              MenuData::command("&Select", kSelectionTool),
                              MenuData::separatorItem(),
                              MenuData::command("&Move", kMoveTool),
                              MenuData::command("&Rotate", kRotateTool),
                              MenuData::command("S&cale", kScaleTool),
                              MenuData::separatorItem(),
                              MenuData::command("Pose Mo&ve", kPoseMove),
                              MenuData::command("Pose Rot&ate", kPoseRotate),
                              MenuData::separatorItem(),
                              MenuData::command("Toggle &Coordinate System", kToggleCoordinateSystem),
                              MenuData::separatorItem(),
                              MenuData::command("C&ut", kCut),
                              MenuData::command("C&opy", kCopy),
                              MenuData::command("&Paste", kPaste),
                              MenuData::command("&Delete", kDelete),
                              MenuData::separatorItem(),
                              MenuData::command("U&ndo", kUndo),
                              MenuData::command("R&edo", kRedo),
                              MenuData::command("Undo &History...", kUndoHistory),
                          }),
        MenuData::submenu("&View",
                          {
                              MenuData::command("&Property Editor", kTogglePropertyEditor),
                              MenuData::command("Main Toolbar", kToggleMainToolbar),
                              MenuData::command("&Node View", kToggleNodeView),
                              MenuData::command("Motion Transfer Editor", kToggleMotionTransferEditor),
                              MenuData::command("Output", kToggleOutput),
                              MenuData::separatorItem(),
                              MenuData::command("&Mass Objects", kShowMassObjects),
                              MenuData::command("&Collision Objects", kShowCollisionObjects),
                              MenuData::command("&Graphical Objects", kShowGraphicalObjects),
                              MenuData::command("&Bones", kShowBones),
                              MenuData::command("&Joints", kShowJoints),
                              MenuData::separatorItem(),
                              MenuData::command("Joint &Limits", kShowJointLimits),
                              MenuData::command("Character Cubes", kShowCharacterCubes),
                              MenuData::command("Markers", kShowMarkers),
                              MenuData::command("Events", kShowEvents),
                              MenuData::command("Grid", kToggleGrid),
                              MenuData::separatorItem(),
                              MenuData::command("Focus Viewport", kFocusViewport),
                              MenuData::command("Reset Viewport", kResetViewport),
                              MenuData::command("Ortho Lock", kOrthoLock),
                              MenuData::separatorItem(),
                              MenuData::command("Lock Layout", kLockLayout),
                              MenuData::command("Reset Layout", kResetLayout),
                              MenuData::command("Full Screen", kFullScreen),
                              MenuData::separatorItem(),
                              MenuData::command("Load Viewport...", kLoadViewport),
                              MenuData::command("Save Viewport...", kSaveViewport),
                          }),
        MenuData::submenu("&Character",
                          {
                              MenuData::command("Create &Box Collision Object", kCreateCollisionBox),
                              MenuData::command("Create &Sphere Collision Object", kCreateCollisionSphere),
                              MenuData::command("Create &Cylinder Collision Object", kCreateCollisionCylinder),
                              MenuData::command("Create Sp&hyl Collision Object", kCreateCollisionSphyl),
                              MenuData::separatorItem(),
                              MenuData::command("Create Box Fluid Object", kCreateFluidBox),
                              MenuData::command("Create Sphere Fluid Object", kCreateFluidSphere),
                              MenuData::command("Create Cylinder Fluid Object", kCreateFluidCylinder),
                              MenuData::command("Create Sphyl Fluid Object", kCreateFluidSphyl),
                              MenuData::separatorItem(),
                              MenuData::command("&Reload Character...", kReloadCharacter),
                              MenuData::command("&Upgrade Character...", kUpgradeCharacter),
                              MenuData::separatorItem(),
                              MenuData::command("&Mirror Left to Right", kMirrorLeftToRight),
                              MenuData::command("Mirror Right to Left", kMirrorRightToLeft),
                              MenuData::command("Mirror Selected Left To Right", kMirrorSelectedLeftToRight),
                              MenuData::command("Mirror Selected Right To Left", kMirrorSelectedRightToLeft),
                              MenuData::separatorItem(),
                              MenuData::command("Load &Pose...", kLoadPose),
                              MenuData::command("Save Pose...", kSavePose),
                              MenuData::command("Reset Pose", kResetPose),
                          }),
        MenuData::submenu("&Options",
                          {
                              MenuData::command("&Display...", kDisplayOptions),
                              MenuData::command("&Keyboard...", kKeyboardOptions),
                              MenuData::command("&Version Control...", kVersionControl),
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
