#pragma once

#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/TStickman.h"

#include "tarnock/ExportProgress.h"
#include "tarnock/MainFormBase.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnocklite {

class TPreviewForm;

inline constexpr const char* kNoFramesToPreview = "There are no frames to preview";

// Windows and parts of the program that are not the main window
// (TMainForm::Links); each is optional.
struct LiteMainFormLinks {
    std::function<void()> ShowOptions;
    std::function<void()> ShowAbout;
    std::function<void()> Close;
    // The GIF options form, given the base name chosen in the save dialog.
    std::function<void(const std::string&)> ShowGifOptions;
    // The progress form of the exports.
    ExportProgress Progress;
};

// The main window without any window system: the current frame and what a
// press, drag, release, wheel turn, size-bar change or button does to it, the
// stored frames with their thumbnails, and the project, background and
// option commands. The view in tarnock/lite/gui forwards every event to the
// handler of the same name and then shows what the state says.
class TMainForm : public MainFormBase<LiteMainFormLinks> {
public:
    static constexpr const char* kCaption = "Tarnock";
    static constexpr const char* kOpenFilter = "Tarnock File (*.tnk)|*.tnk";
    static constexpr const char* kPictureFilter = "Bitmaps (*.bmp)|*.bmp";
    static constexpr int kTimelineHeight = 81;

    // `dataFolder` holds the "animations" folder the open dialog starts in
    // (the suite's data folder, which ships it); empty for none.
    explicit TMainForm(std::filesystem::path dataFolder = {});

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

    // ---- menus. None of them asks about unsaved work.
    void Open1Click();
    // With no stored frame does nothing; otherwise the save dialog: the
    // project file as named or a GIF named after it with ".gif" (each asking
    // before replacing a file), or numbered bitmaps, by the chosen filter.
    void SaveAnimation1Click();
    // The chosen BMP becomes the background and gives the animation its size.
    void LoadBackground1Click();

    // Reads the whole file first; a file that cannot be read is reported and
    // the current project stays. False when nothing was loaded.
    bool LoadProject(const std::filesystem::path& file);
    // Writes to `file` exactly as named; false (with the error shown) on
    // failure.
    bool SaveProject(const std::filesystem::path& file);

    // ---- the Options form
    int AnimationWidth() const override { return m_project.AnimationWidth; }
    int AnimationHeight() const override { return m_project.AnimationHeight; }
    int FrameCount() const override { return static_cast<int>(m_project.Frames.size()); }
    std::optional<std::string> SizeRefusal(int width, int height) const override;
    // The shape with the pose being made stored, when no frame is: the
    // least a project has when it is saved.
    LiteShape WithAFrameToSave(LiteShape shape) const;
    void ResizeAnimation(int width, int height) override;
    bool SizeBoxesEnabled() const override { return m_backgroundCommands; }

    // ---- what the window shows
    // The editing view: the ghost, then every stickman with its handles.
    const platform::ui::Image& EditImage() const;
    Rect ThumbnailRect(int frame) const override;

    // ---- the exports
    void DrawExportFrame(platform::ui::Canvas& canvas, int index) const override;

    // What shows through behind the current frame: the plain background when
    // `GhostPlain`, else `GhostFrame` in silver.
    bool GhostPlain() const { return m_ghostPlain; }
    const TStickmanFrame& GhostFrame() const { return m_ghost; }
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
    platform::ui::Image Thumbnail(const TStickmanFrame& frame) const;
    void RebuildThumbnails();
    void CentreStickmen();
    // Shows the selected stickman's size without acting on the change.
    void ShowSelectedSize();
    // Another frame became current: first stickman selected, the figure
    // commands and the size bar follow it.
    void FollowCurrentFrame();

    LiteProject m_project;
    TStickmanFrame m_current;
    int m_selected = 0;
    int m_sizeBar = kDefaultSize;
    bool m_figureControls = false;
    bool m_ghostPlain = true;
    TStickmanFrame m_ghost{};
    bool m_backgroundCommands = true;
    int m_held = -1; // slot whose handle is held
    DragAnchor m_anchor{};

    std::filesystem::path m_dataFolder;
    mutable platform::ui::Image m_ghostImage;
    mutable platform::ui::Image m_editImage;
};

} // namespace tarnocklite
