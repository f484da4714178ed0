#pragma once

#include "tarnock/ExportProgress.h"
#include "tarnock/MainFormBase.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TarnockProject.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Windows and parts of the program that are not the animation editor's main
// window (TMainForm::Links). Each is optional; a command whose part is
// missing says so instead of acting.
struct TMainFormLinks {
    std::function<void()> ShowOptions;
    std::function<void()> ShowAbout;
    std::function<void()> Close;
    // The figure builder: shown as it was left, shown with a type to edit
    // (already placed in table entry 0), or opening a figure-type file.
    std::function<void()> ShowFigureBuilder;
    std::function<void()> EditFigureType;
    std::function<void(const std::filesystem::path&)> OpenFigureInBuilder;
    // The GIF options form, given the base name chosen in the save dialog.
    std::function<void(const std::string&)> ShowGifOptions;
    // The progress form of the bitmap export.
    ExportProgress Progress;
    // Hourglass cursor over the drawing area while a command works.
    std::function<void(bool)> SetBusy;
};

// The animation editor's main window, without any window system: the current
// frame and its figures, the stored frames with their thumbnails, posing with
// the mouse, playback, and the project, background, figure-type and option
// commands. The window in tarnock/gui forwards every event to the handler of
// the same name and then shows what the state says.
class TMainForm : public MainFormBase<TMainFormLinks> {
public:
    // What a mouse button holds in the drawing area.
    enum class Hold { Nothing, Root, Segment };

    // Texts of the window.
    static constexpr const char* kCaption = "Tarnock: Hotkeys";
    static constexpr const char* kTnkFilter = "Tarnock File (*.tnk)|*.tnk";
    static constexpr const char* kPictureFilter = "Bitmap Image (*.bmp)|*.bmp|JPeg Image (*.jpg)|*.jpg;*.jpeg";
    static constexpr const char* kStkFilter = "Stick Figure File (*.stk)|*.stk";
    static constexpr const char* kAskSave = "Would you like to save the current project?";
    static constexpr const char* kAskChangeAll = "This will change all frames in the animation. Do you wish to continue?";
    static constexpr const char* kNeedOneFrame = "You must create at least 1 frame before saving an animation";
    static constexpr const char* kNotTnkOrStk = "that is not a tnk or stk file";
    static constexpr const char* kReadMeMissing = "ReadMe file not found in executable folder";
    static constexpr const char* kBuilderMissing = "The figure builder is not part of this build of Tarnock";
    static constexpr const char* kExportMissing = "This build of Tarnock cannot export GIF files or bitmaps yet";

    static constexpr int kDefaultTimerInterval = 50;
    // The scale box, in hundredths of the figure's scale.
    static constexpr int kMaxScaleEdit = static_cast<int>(TFigure::kMaxScale) * 100;

    // `programFolder` holds "ReadMe.txt" and, unless SetDataFolder names
    // another folder, "animations" and "stick figures"; `arguments` are the
    // command-line arguments after the program's name.
    explicit TMainForm(std::filesystem::path programFolder, std::vector<std::string> arguments = {});

    // ---- window events
    void FormCreate();
    void FormActivate();
    // False when the user cancelled the save prompt: the window stays open.
    bool FormClose();
    // Wheel over the window: positive delta up (next figure), negative down.
    void FormMouseWheel(int delta);

    // ---- figure commands
    void AddFigureButtonClick();
    void DeleteButtonClick();
    void EditButtonClick();
    void CenterButtonClick();
    void FlipButtonClick();
    void ColourButtonClick();
    // A change the user made to the scale box; nothing for an empty box.
    void ScaleEditChange(std::optional<int> value);
    void FrontButtonClick();
    void BackButtonClick();
    // The figure-type list's selection (item i is table entry i + 1).
    void FigureTypeListChange(int item);

    // ---- mouse in the drawing area (image pixels)
    void EditImageMouseDown(int x, int y);
    void EditImageMouseMove(int x, int y);
    void EditImageMouseUp(int x, int y);

    // ---- frames
    void NextFrameButtonClick();
    void FrameClick(int frame);
    void FramePopup(int frame);
    void Insert1Click();
    void Delete1Click();

    // ---- playback
    void PlayButtonClick();
    void StopButtonClick();
    void PlayTimerTimer();
    void RepeatCheckBoxClick(bool checked);
    void FrameRateScrollBarChange(int position);

    // ---- menus
    void New1Click();
    void OpenAnimation1Click();
    void SaveAnimation1Click();
    void LoadBackground1Click();
    void ClearBackground1Click();
    void LoadFigure1Click();
    void CreateFigureType1Click();
    void ViewReadMe1Click();
    // Where View ReadMe finds "ReadMe.txt" when it is not in the program's
    // folder (an installed program keeps it among the suite's documents).
    void SetReadMeFolder(std::filesystem::path folder) { m_readMeFolder = std::move(folder); }
    // Where Open and Load Figure Type find the folders they start in,
    // "animations" and "stick figures": the suite's data folder, which ships
    // them.
    void SetDataFolder(std::filesystem::path folder) { m_dataFolder = std::move(folder); }

    // ---- project steps
    void NewProject();
    // Closes the project after the save prompt; false (and nothing freed)
    // when the user cancelled it.
    bool DestroyProject();
    // The save prompt; false (the project still unsaved) when the user
    // dismissed the question with Escape or its close button, or chose to
    // save and then cancelled the file dialog, declined to replace an
    // existing file, or the save failed.
    bool SaveProjectAsTnk();
    // Reads the whole file first; a file that cannot be read leaves the
    // current project as it was. A save prompt that writes the project over
    // the same file has the file read again. False when nothing was loaded.
    bool LoadProject(const std::filesystem::path& file);
    // Writes `baseName` + ".tnk"; false (with the error shown) on failure.
    bool SaveProject(const std::string& baseName);
    void RedrawTimelineImages();
    // The Options form's new animation size (see TOptionsForm).
    std::optional<std::string> SizeRefusal(int width, int height) const override;
    // The change with the frame being made stored, when no frame is: the
    // least a project has when it is saved.
    ProjectChange WithAFrameToSave(ProjectChange change) const;
    void ResizeAnimation(int width, int height) override;

    static std::string RemoveExtention(const std::string& name);
    static std::string FileName(const std::string& path, bool keepExtension);

    // ---- state the window shows
    const TarnockProject& Project() const { return m_project; }
    int AnimationWidth() const override { return m_project.AnimationWidth; }
    int AnimationHeight() const override { return m_project.AnimationHeight; }
    const TFigures& CurrentFrame() const { return m_current; }
    int SelectedFigure() const { return m_selected; }
    int PopupFrame() const { return m_popup; }
    int FrameCount() const override { return static_cast<int>(m_project.Frames.size()); }
    bool Saved() const { return m_saved; }
    Hold MouseHold() const { return m_hold; }
    int HeldSegment() const { return m_heldSegment; }

    const platform::ui::Image& EditImage() const { return m_editImage; }
    const platform::ui::Image& Ghost() const { return m_ghost; }
    Rect ThumbnailRect(int frame) const override;

    std::vector<std::string> FigureTypeNames() const;
    // The figure builder's Add To Animation: appends `type` under `name`,
    // selects it in the list and places a figure of it in the current frame.
    // Throws FigureTypeTableFull when the table is full.
    void AddBuiltFigureType(const TFigureType& type, const std::string& name);
    int FigureTypeItem() const { return m_typeItem; }

    bool FigureControlsEnabled() const { return m_figureControls; }
    bool EditingEnabled() const { return !m_playing; } // drawing area, Add Figure, Next Frame
    bool ClearBackgroundEnabled() const { return m_project.Back.Present; }
    int ScaleEditValue() const { return m_scaleEdit; }
    platform::ui::Color ColourDialogColour() const { return m_colourDialog; }

    bool Playing() const { return m_playing; }
    int PlaybackFrame() const { return m_playbackFrame; }
    int TimerInterval() const { return m_timerInterval; }
    bool Repeat() const { return m_repeat; }
    void DrawExportFrame(platform::ui::Canvas& canvas, int index) const override;

private:
    void StopPlayback();
    void DrawFigures();
    void MakeGhost(const TFigures* frame);
    void SetFigureControls(int index);
    void SetScaleEditFromScale(float scale);
    void EnableFigureControls(bool on);
    void SelectFirstFigureOf(const TFigures& frame);
    void CentreFigures();
    void SizeImages();
    platform::ui::Image Thumbnail(const TFigures& frame) const;
    void TimelineChanged();
    void Inform(const std::string& text) const;
    void ReplaceProject(TarnockProject&& project);
    const std::filesystem::path& DataFolder() const { return m_dataFolder.empty() ? m_programFolder : m_dataFolder; }

    std::filesystem::path m_programFolder;
    std::filesystem::path m_readMeFolder;
    std::filesystem::path m_dataFolder;
    std::vector<std::string> m_arguments;

    TarnockProject m_project;
    TFigures m_current;
    int m_selected = 0;
    int m_popup = 0;
    Hold m_hold = Hold::Nothing;
    int m_heldSegment = -1;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_playbackFrame = 0;
    bool m_playing = false;
    bool m_repeat = true;
    int m_timerInterval = kDefaultTimerInterval;
    bool m_saved = true;
    std::filesystem::path m_lastWritten; // the project file the last save wrote
    bool m_firstActivation = true;
    bool m_figureControls = true;
    int m_scaleEdit = 100;
    int m_typeItem = 0;
    platform::ui::Color m_colourDialog = platform::ui::Color::black();

    platform::ui::Image m_editImage;
    platform::ui::Image m_ghost;
};
