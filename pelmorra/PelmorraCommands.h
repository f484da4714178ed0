#pragma once

// Command numbers of the cartoon animator's menus, bars and accelerators.
namespace PelmorraCommand {

constexpr int ExportGif = 32771;
constexpr int PreviousFrame = 32772;
constexpr int NextFrame = 32773;
constexpr int DeleteFrame = 32774;
constexpr int InsertFrame = 32775;
constexpr int ClearFrame = 32776;
// The tools, in the order of the view's tools: a tool's command is Select
// plus its number.
constexpr int Select = 32787;
constexpr int Pencil = 32788;
constexpr int Fill = 32789;
constexpr int Line = 32790;
constexpr int Polygon = 32791;
constexpr int Rectangle = 32792;
constexpr int SolidRectangle = 32793;
constexpr int Ellipse = 32794;
constexpr int SolidEllipse = 32795;
constexpr int TracePrevious = 32803;
constexpr int TraceNext = 32804;
constexpr int Reverse = 32805;
constexpr int Import = 32813;
constexpr int InsertBitmap = 32814;
constexpr int NeighbourMerge = 32815;
// The selection's modes, in the selection's order.
constexpr int ModeScale = 32816;
constexpr int ModeProportionalScale = 32817;
constexpr int ModeRotate = 32818;
constexpr int ModeFree = 32819;
constexpr int BackTen = 32820;
constexpr int BackOne = 32821;
constexpr int ForwardOne = 32822;
constexpr int ForwardTen = 32823;
constexpr int FirstFrame = 32824;
constexpr int LastFrame = 32825;
constexpr int Screentone0 = 32826; // screentone n is Screentone0 + n
constexpr int Screentone7 = 32833;
constexpr int Copy = 57634;
constexpr int Cut = 57635;
constexpr int Paste = 57637;
constexpr int Undo = 57643;
constexpr int Redo = 57644;

} // namespace PelmorraCommand

// Commands and fields of the main window.
namespace PelmorraCommand {

constexpr int FileNew = 57600;
constexpr int FileOpen = 57601;
constexpr int FileSave = 57603;
constexpr int FileSaveAs = 57604;
constexpr int RecentFile1 = 57616; // to RecentFile1 + 3
constexpr int AppAbout = 57664;
constexpr int AppExit = 57665;
constexpr int HelpContents = 57666;
constexpr int ExportBmp = 32800;
constexpr int ViewArtBar = 32777;
constexpr int ViewToolbar = 59392;
constexpr int ViewStatusBar = 59393;
constexpr int ZoomDialog = 32778;
constexpr int TimeInterval = 32779;
constexpr int Preview = 32780;
constexpr int PreviewToFrame = 32811;

// The number fields of the bars (their edits' ids).
constexpr int DelayField = 32786;
constexpr int ZoomField = 32807;
constexpr int WidthField = 32797;
constexpr int Width2Field = 32780;
constexpr int PreviewFirstField = 32810;
constexpr int PreviewLastField = 32812;

// Ids that only carry a prompt text: the brush width and the spin buttons
// of the width and delay fields.
constexpr int BrushWidth = 32796;
constexpr int WidthSpin = 61204;
constexpr int DelaySpin = 61205;

} // namespace PelmorraCommand
