#pragma once

// Command numbers of the cartoon animator's menus, bars and accelerators.
namespace PelmorraCommand {

constexpr int ExportGif = 32771;
constexpr int PreviousFrame = 32772;
constexpr int NextFrame = 32773;
constexpr int DeleteFrame = 32774;
constexpr int InsertFrame = 32775;
constexpr int ClearFrame = 32776;
constexpr int Select = 32787;
constexpr int Pencil = 32788;   // the drawing tools follow in order:
constexpr int SolidEllipse = 32795; // pencil, fill, line, polygon, rectangle, solid rectangle, ellipse, solid ellipse
constexpr int TracePrevious = 32803;
constexpr int TraceNext = 32804;
constexpr int Reverse = 32805;
constexpr int Import = 32813;
constexpr int InsertBitmap = 32814;
constexpr int NeighbourMerge = 32815;
constexpr int ModeScale = 32816; // then proportional scale, rotate, free transform
constexpr int ModeFree = 32819;
constexpr int BackTen = 32820;
constexpr int BackOne = 32821;
constexpr int ForwardOne = 32822;
constexpr int ForwardTen = 32823;
constexpr int FirstFrame = 32824;
constexpr int LastFrame = 32825;
constexpr int Screentone0 = 32826; // to Screentone0 + 7
constexpr int Screentone7 = 32833;
constexpr int Copy = 57634;
constexpr int Cut = 57635;
constexpr int Paste = 57637;
constexpr int Undo = 57643;
constexpr int Redo = 57644;

} // namespace PelmorraCommand
