#pragma once

// Command numbers of the cartoon animator's menus, bars and accelerators.
namespace PelmorraCommand {

constexpr int kExportGif = 32771;
constexpr int kPreviousFrame = 32772;
constexpr int kNextFrame = 32773;
constexpr int kDeleteFrame = 32774;
constexpr int kInsertFrame = 32775;
constexpr int kClearFrame = 32776;
// The tools, in the order of the view's tools: a tool's command is Select
// plus its number.
constexpr int kSelect = 32787;
constexpr int kPencil = 32788;
constexpr int kFill = 32789;
constexpr int kLine = 32790;
constexpr int kPolygon = 32791;
constexpr int kRectangle = 32792;
constexpr int kSolidRectangle = 32793;
constexpr int kEllipse = 32794;
constexpr int kSolidEllipse = 32795;
constexpr int kTracePrevious = 32803;
constexpr int kTraceNext = 32804;
constexpr int kReverse = 32805;
constexpr int kImport = 32813;
constexpr int kInsertBitmap = 32814;
constexpr int kNeighbourMerge = 32815;
// The selection's modes, in the selection's order.
constexpr int kModeScale = 32816;
constexpr int kModeProportionalScale = 32817;
constexpr int kModeRotate = 32818;
constexpr int kModeFree = 32819;
constexpr int kBackTen = 32820;
constexpr int kBackOne = 32821;
constexpr int kForwardOne = 32822;
constexpr int kForwardTen = 32823;
constexpr int kFirstFrame = 32824;
constexpr int kLastFrame = 32825;
constexpr int kScreentone0 = 32826; // screentone n is Screentone0 + n
constexpr int kScreentone7 = 32833;
constexpr int kCopy = 57634;
constexpr int kCut = 57635;
constexpr int kPaste = 57637;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;

} // namespace PelmorraCommand

// Commands and fields of the main window.
namespace PelmorraCommand {

constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kRecentFile1 = 57616; // to RecentFile1 + 3
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kHelpContents = 57666;
constexpr int kExportBmp = 32800;
constexpr int kViewArtBar = 32777;
constexpr int kViewToolbar = 59392;
constexpr int kViewStatusBar = 59393;
constexpr int kZoomDialog = 32778;
constexpr int kTimeInterval = 32779;
constexpr int kPreview = 32780;
constexpr int kPreviewToFrame = 32811;

// The number fields of the bars (their edits' ids).
constexpr int kDelayField = 32786;
constexpr int kZoomField = 32807;
constexpr int kWidthField = 32797;
constexpr int kWidth2Field = 32780;
constexpr int kPreviewFirstField = 32810;
constexpr int kPreviewLastField = 32812;

// Ids that only carry a prompt text: the brush width and the spin buttons
// of the width and delay fields.
constexpr int kBrushWidth = 32796;
constexpr int kWidthSpin = 61204;
constexpr int kDelaySpin = 61205;

} // namespace PelmorraCommand
