/*
 * Gives each command a fixed number that menus, shortcuts and views can share without knowing each
 * other. A command travels as a bare int, as in MainFrameInterface::postCommand, so the number
 * alone decides what is carried out and no two commands may have the same one. Most entries stand
 * for a single command; a few First/Last pairs mark ranges whose offset picks a list entry. The
 * constants are usable as case labels, where a duplicate in one switch fails to compile.
 */
#pragma once

#include "platform/ui/framework/RecentFileList.h"

// Command ids of the main window's commands that keyboard profiles bind and
// the views carry out. The framework's standard commands keep the
// framework's numbers; the others are the program's own, and menus, panels
// and stored profiles depend on them.
namespace CommandIds {
// Values above 32767 do not fit a signed 16-bit integer: stored in one, 57600 would come back as
// -7936. Keep ids in an int or an unsigned type.
inline constexpr int kNewScene = 57600;
inline constexpr int kOpenScene = 57601;
inline constexpr int kSaveScene = 57603;
inline constexpr int kImport = 291;
inline constexpr int kExport = 133;
inline constexpr int kLockLayout = 183;
inline constexpr int kToggleNodeView = 33033;
inline constexpr int kToggleMotionTransferEditor = 33234;
inline constexpr int kToggleDisplayMode = 33130;
// The keyboard's toggle. The toolbar button has its own id further down, so a handler for the
// layout has to answer both.
inline constexpr int kToggleMultipleViewports = 105;
inline constexpr int kToggleGrid = 108;
inline constexpr int kToggleStrobing = 33105;
inline constexpr int kToggleCameraTracking = 33041;
inline constexpr int kToggleActiveCharacter = 33435;
inline constexpr int kPerspectiveView = 111;
inline constexpr int kFrontBackView = 114;
inline constexpr int kLeftRightView = 33131;
inline constexpr int kTopBottomView = 112;
// The four custom views are consecutive, 33135 to 33138, unlike many other numbered families here.
inline constexpr int kCustomView1 = 33135;
inline constexpr int kCustomView2 = 33136;
inline constexpr int kCustomView3 = 33137;
inline constexpr int kCustomView4 = 33138;
inline constexpr int kZoomIn = 116;
inline constexpr int kZoomOut = 117;
inline constexpr int kFocusViewport = 107;
inline constexpr int kResetViewport = 109;
// Entering and leaving full screen are separate commands: 185 here and kLeaveFullScreen, 103,
// below.
inline constexpr int kFullScreen = 185;
// Cut is one above copy, the reverse of their order here. Positions in this list say nothing about
// numeric order, so compare by name.
inline constexpr int kCut = 57635;
inline constexpr int kCopy = 57634;
inline constexpr int kPaste = 57637;
inline constexpr int kDelete = 267;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kToggleCoordinateSystem = 106;
inline constexpr int kSelectionTool = 32804;
inline constexpr int kMoveTool = 32806;
inline constexpr int kRotateTool = 32807;
inline constexpr int kScaleTool = 32922;
inline constexpr int kPoseMove = 33032;
inline constexpr int kPoseRotate = 33029;
inline constexpr int kMirrorLeftToRight = 33226;
inline constexpr int kMirrorRightToLeft = 33227;
inline constexpr int kMirrorSelectedLeftToRight = 33228;
inline constexpr int kMirrorSelectedRightToLeft = 33229;
// Not the same command as kSimulateOrStop, 33171, or kStop, 32776, listed with the playback
// commands.
inline constexpr int kSimulate = 32778;
inline constexpr int kPlayStop = 33172;
// Differs by one letter from kPlayBackward, 32786. They are two ids, and mixing them up compiles
// without a warning.
inline constexpr int kPlayBackwards = 33173;
inline constexpr int kGoToStartFrame = 32784;
inline constexpr int kGoToEndFrame = 32785;
inline constexpr int kGoToNextFrame = 33103;
inline constexpr int kGoToPreviousFrame = 33104;
inline constexpr int kReloadCharacter = 33144;
inline constexpr int kCreateKey = 33080;
inline constexpr int kHelp = 57667;
// The rest of the main window's commands, grouped as its menus are.
// File.
inline constexpr int kSaveSceneAs = 57604;
// The recent-file list's entries, numbered by the list.
inline constexpr int kFirstRecentFile = platform::ui::RecentFileList::kFirstCommandId;
// Both ends come from the list class, so a change of its capacity moves them here as well. Any id
// of this header that fell between them would be taken for a recent file.
inline constexpr int kLastRecentFile = platform::ui::RecentFileList::kLastCommandId;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
// Saving the scene has several ids: kSaveScene, this one, the spare after it and
// kSaveSceneThroughMode. Enabling or handling one does nothing for the others.
inline constexpr int kSaveSceneItem = 33147;
inline constexpr int kSaveSceneSpare = 33148;
inline constexpr int kNewCharacter = 33120;
inline constexpr int kOpenCharacter = 33121;
inline constexpr int kSaveCharacter = 33122;
inline constexpr int kSaveCharacterAs = 33124;
inline constexpr int kExportAll = 33027;
inline constexpr int kExportMovie = 33177;
inline constexpr int kBatchMode = 33028;
inline constexpr int kAviTools = 33053;
// Edit: tools, selection granularity, clipboard and history.
inline constexpr int kCameraTool = 32805;
inline constexpr int kJointTool = 32809;
// The four granularities are not consecutive, so none can be reached by adding to the first:
// kSelectionGranularity1 + 2 is 32790, which is kSelectionGranularity4 and not 3.
inline constexpr int kSelectionGranularity1 = 32788;
inline constexpr int kSelectionGranularity2 = 32791;
inline constexpr int kSelectionGranularity3 = 32799;
inline constexpr int kSelectionGranularity4 = 32790;
inline constexpr int kPasteObjects = 33074;
inline constexpr int kUndoHistory = 33012;
inline constexpr int kActivateSimulationCharacter = 33125;
inline constexpr int kActivateReferenceCharacter = 33126;
// View: panes.
inline constexpr int kTogglePropertyEditor = 218;
inline constexpr int kToggleTimelineEditor = 33054;
inline constexpr int kToggleMainToolbar = 255;
inline constexpr int kToggleSceneNotes = 33170;
inline constexpr int kToggleOutput = 32771;
// View: display of renderable types and display presets.
inline constexpr int kShowMassObjects = 32816;
inline constexpr int kShowCollisionObjects = 32815;
inline constexpr int kShowFluidObjects = 33441;
inline constexpr int kShowGraphicalObjects = 32817;
inline constexpr int kShowBones = 33118;
inline constexpr int kShowJoints = 32814;
inline constexpr int kShowJointLimits = 33116;
inline constexpr int kShowCharacterCubes = 33117;
inline constexpr int kShowMarkers = 32811;
inline constexpr int kShowEvents = 33039;
inline constexpr int kApplyRenderableVisibility = 33061;
inline constexpr int kShadedView = 33128;
inline constexpr int kSkeletalView = 33129;
inline constexpr int kWireframeView = 33040;
inline constexpr int kMassWithSkeletonView = 33442;
inline constexpr int kCollisionWithSkeletonView = 33443;
inline constexpr int kFluidWithSkeletonView = 33444;
inline constexpr int kCharacterDocumentView = 33230;
inline constexpr int kClearSelectionShowProperties = 32998;
inline constexpr int kOrthoLock = 32997;
// The viewport's layout and camera commands.
inline constexpr int kMultiView = 32995;
inline constexpr int kCurrentViewOnly = 32996;
// The toolbar's layout button; the keyboard's toggle is kToggleMultipleViewports.
inline constexpr int kToggleMultipleViewportsButton = 33169;
inline constexpr int kLinkedCameras = 104;
// The fixed cameras run from 33081 to 33088 with a gap at 33084, between side and front. An offset
// from the first is therefore wrong from the front camera on.
inline constexpr int kPerspCamera = 33081;
inline constexpr int kTopCamera = 33082;
inline constexpr int kSideCamera = 33083;
inline constexpr int kFrontCamera = 33085;
inline constexpr int kBottomCamera = 33086;
inline constexpr int kRightCamera = 33087;
inline constexpr int kBackCamera = 33088;
// "cam1" to "cam9" and "cam0": the cameras at list positions 0 to 9.
inline constexpr int kFirstCameraList = 33090;
// Ten ids, both ends included. The position is the id minus kFirstCameraList: "cam1" is 33090 at
// position 0, and "cam0" is 33099 at position 9.
inline constexpr int kLastCameraList = 33099;
// View: layout and viewports.
inline constexpr int kResetLayout = 33013;
inline constexpr int kLeaveFullScreen = 103;
inline constexpr int kToggleSaveLayoutOnExit = 33015;
inline constexpr int kSaveBarState = 33016;
inline constexpr int kRestoreLayout = 33018;
inline constexpr int kLoadViewport = 33069;
inline constexpr int kSaveViewport = 33070;
inline constexpr int kGraphViewProperties = 33058;
// Character.
inline constexpr int kAddCharacter = 33038;
inline constexpr int kCharacterRigSetup = 33204;
inline constexpr int kEditCharacterInScene = 33218;
inline constexpr int kEndCharacterInSceneEdit = 33219;
inline constexpr int kUpgradeCharacter = 33174;
inline constexpr int kCreateActivePoseEvent = 33065;
inline constexpr int kCreateBehaviourEvent = 257;
inline constexpr int kCreateConstraintEvent = 339;
inline constexpr int kCreateForceEvent = 32821;
inline constexpr int kCreateSeverEvent = 344;
inline constexpr int kCreateAnimationEvent = 33150;
inline constexpr int kCreateMotionTransferEvent = 33151;
inline constexpr int kCreateSimulationEvent = 33066;
inline constexpr int kCreateTransitionEvent = 33184;
// Load is one above save here, while for environments load, 280, is below save, 282.
inline constexpr int kLoadPose = 214;
inline constexpr int kSavePose = 213;
inline constexpr int kResetPose = 337;
inline constexpr int kEditDisabledCollisionPairs = 33072;
// Environment: objects, joints, camera, environment files, ground.
inline constexpr int kCreateMassBox = 349;
inline constexpr int kCreateMassSphere = 348;
inline constexpr int kCreateMassCylinder = 350;
inline constexpr int kCreateMassSphyl = 351;
inline constexpr int kCreateChildMassBox = 33024;
inline constexpr int kCreateChildMassSphere = 33023;
inline constexpr int kCreateChildMassCylinder = 33025;
inline constexpr int kCreateChildMassSphyl = 33026;
// The collision shapes run box, cylinder, sphere, sphyl instead. From the mass box to this one is
// 7, but from the mass sphere to the collision sphere is 10, so no single offset converts between
// the families.
inline constexpr int kCreateCollisionBox = 356;
inline constexpr int kCreateCollisionSphere = 358;
inline constexpr int kCreateCollisionCylinder = 357;
inline constexpr int kCreateCollisionSphyl = 359;
inline constexpr int kCreateLooseCollisionBox = 286;
inline constexpr int kCreateLooseCollisionSphere = 285;
inline constexpr int kCreateLooseCollisionCylinder = 287;
inline constexpr int kCreateLooseCollisionSphyl = 288;
// The fluid shapes have gaps between them: 33454, 33456, 33457 and 33461.
inline constexpr int kCreateFluidBox = 33454;
inline constexpr int kCreateFluidSphere = 33456;
inline constexpr int kCreateFluidCylinder = 33457;
inline constexpr int kCreateFluidSphyl = 33461;
inline constexpr int kCreateHingeJoint = 33046;
// The kind numbers do not follow the ids: kind 0 is 33044 and kind 1 is 33043. Translate them with
// a table or a switch, not by subtraction.
inline constexpr int kCreateJointKind0 = 33044;
inline constexpr int kCreateJointKind1 = 33043;
inline constexpr int kCreateJointKind2 = 33051;
inline constexpr int kCreateJointKind3 = 33059;
inline constexpr int kCreateJointKind4 = 33060;
inline constexpr int kIdleJointCommand1 = 33047;
inline constexpr int kIdleJointCommand2 = 33048;
inline constexpr int kIdleJointCommand3 = 33049;
inline constexpr int kCreateCamera = 33101;
inline constexpr int kLoadEnvironment = 280;
inline constexpr int kSaveEnvironment = 282;
inline constexpr int kAddToEnvironment = 33030;
inline constexpr int kUseDefaultGround = 360;
inline constexpr int kSelectionOperationA = 33055;
inline constexpr int kSelectionOperationB = 33056;
// Simulation and playback.
inline constexpr int kClearFrames = 32772;
inline constexpr int kSimulateOrStop = 33171;
inline constexpr int kStop = 32776;
inline constexpr int kSingleStep = 32830;
inline constexpr int kPlayForward = 32781;
inline constexpr int kPlayBackward = 32786;
inline constexpr int kIncreaseStrobeRange = 33106;
inline constexpr int kDecreaseStrobeRange = 33107;
// Options and Help.
inline constexpr int kDisplayOptions = 33110;
inline constexpr int kKeyboardOptions = 33052;
inline constexpr int kVersionControl = 33153;
inline constexpr int kForum = 33185;
inline constexpr int kGettingStarted = 33179;
// Developer commands and the viewport's context menu.
inline constexpr int kStartProfiler = 33062;
inline constexpr int kStressTestTimeRuler = 33202;
inline constexpr int kSelectCamera = 33102;
// A hundred ids, 33235 to 33334, wedged between kToggleMotionTransferEditor, 33234, and the
// show/hide range. It cannot grow at either end without taking another command's number.
inline constexpr int kFirstSelectItem = 33235;
inline constexpr int kLastSelectItem = 33334;
inline constexpr int kFirstShowHideItem = 33335;
// Also a hundred ids, ending right below kToggleActiveCharacter, 33435. Test against both ends
// inclusively: 33334 still selects, 33335 already shows or hides.
inline constexpr int kLastShowHideItem = 33434;
inline constexpr int kSaveSceneThroughMode = 32795;
} // namespace CommandIds
