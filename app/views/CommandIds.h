#pragma once

// Command ids of the main window's commands that keyboard profiles bind and
// the views carry out. The framework's standard commands keep the
// framework's numbers; the others are the program's own, and menus, panels
// and stored profiles depend on them.
namespace CommandIds {
inline constexpr int kNewScene = 57600;
inline constexpr int kOpenScene = 57601;
inline constexpr int kSaveScene = 57603;
inline constexpr int kImport = 291;
inline constexpr int kExport = 133;
inline constexpr int kLockLayout = 183;
inline constexpr int kToggleNodeView = 33033;
inline constexpr int kToggleMotionTransferEditor = 33234;
inline constexpr int kToggleDisplayMode = 33130;
inline constexpr int kToggleMultipleViewports = 105;
inline constexpr int kToggleGrid = 108;
inline constexpr int kToggleStrobing = 33105;
inline constexpr int kToggleCameraTracking = 33041;
inline constexpr int kToggleActiveCharacter = 33435;
inline constexpr int kPerspectiveView = 111;
inline constexpr int kFrontBackView = 114;
inline constexpr int kLeftRightView = 33131;
inline constexpr int kTopBottomView = 112;
inline constexpr int kCustomView1 = 33135;
inline constexpr int kCustomView2 = 33136;
inline constexpr int kCustomView3 = 33137;
inline constexpr int kCustomView4 = 33138;
inline constexpr int kZoomIn = 116;
inline constexpr int kZoomOut = 117;
inline constexpr int kFocusViewport = 107;
inline constexpr int kResetViewport = 109;
inline constexpr int kFullScreen = 185;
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
inline constexpr int kSimulate = 32778;
inline constexpr int kPlayStop = 33172;
inline constexpr int kPlayBackwards = 33173;
inline constexpr int kGoToStartFrame = 32784;
inline constexpr int kGoToEndFrame = 32785;
inline constexpr int kGoToNextFrame = 33103;
inline constexpr int kGoToPreviousFrame = 33104;
inline constexpr int kReloadCharacter = 33144;
inline constexpr int kCreateKey = 33080;
inline constexpr int kHelp = 57667;
} // namespace CommandIds
