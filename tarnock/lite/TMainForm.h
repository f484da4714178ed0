#pragma once

#include "LiteProject.h"
#include "TStickman.h"

namespace tarnocklite {

// The main window's editing state and its figure commands: what a press,
// drag, release, wheel turn, size-bar change or button does to the current
// frame. The view draws after each call.
class TPreviewForm;

inline constexpr const char* NoFramesToPreview = "There are no frames to preview";

class TMainForm {
public:
    TMainForm();

    // New: default size, no frames, white background, one stickman placed
    // in slot 0 and selected. Asks nothing.
    void New1Click();

    // Places a new stickman of base size in `slot`, its hip at the middle
    // of the drawing area; the size bar shows 50 without acting on it.
    void InitializeFigure(int slot);

    void AddFigureButtonClick();
    void DeleteButtonClick();
    void CenterButtonClick();
    // The user moved the size bar to `position`.
    void ScrollBar1Change(int position);

    void ImageMouseDown(TPoint p);
    void ImageMouseMove(TPoint p);
    void ImageMouseUp();
    // Wheel down selects the previous stickman, up the next, wrapping.
    void MouseWheel(bool down);

    // The frame list, on whole frame records. Next Frame stores the current
    // frame at the end, or back into the frame being revisited.
    void NextFrameButtonClick();
    void FrameClick(int k);
    // Inserts a copy before stored frame `p` and edits it.
    void Insert1Click(int p);
    void Delete1Click(int p);

    // "Preview": with no stored frame says so and returns false; otherwise
    // opens `preview` on the stored frames and returns true (the view then
    // shows it modeless).
    bool PreviewButtonClick(TPreviewForm& preview);

    // What shows through behind the current frame: the plain background when
    // `GhostPlain`, else `GhostFrame` in silver.
    bool GhostPlain() const { return m_ghostPlain; }
    const TStickmanFrame& GhostFrame() const { return m_ghost; }
    int EditedFrame() const { return m_edited; }
    // "Load Background" and the size boxes: only while nothing is stored.
    bool BackgroundCommandsEnabled() const { return m_backgroundCommands; }

    const LiteProject& Project() const { return m_project; }
    const TStickmanFrame& Current() const { return m_current; }
    int Selected() const { return m_selected; }
    int SizeBarPosition() const { return m_sizeBar; }
    bool FigureControlsEnabled() const { return m_figureControls; }
    int DrawingWidth() const { return m_project.AnimationWidth; }
    int DrawingHeight() const { return m_project.AnimationHeight; }

private:
    TPoint Middle() const;
    // Shows the selected stickman's size without acting on the change.
    void ShowSelectedSize();
    // Another frame became current: first stickman selected, the figure
    // commands and the size bar follow it.
    void FollowCurrentFrame();

    LiteProject m_project;
    TStickmanFrame m_current;
    int m_selected = 0;
    int m_sizeBar = DefaultSize;
    bool m_figureControls = false;
    int m_edited = -1;
    bool m_ghostPlain = true;
    TStickmanFrame m_ghost{};
    bool m_backgroundCommands = true;
    int m_held = -1; // slot whose handle is held
    DragAnchor m_anchor{};
};

} // namespace tarnocklite
