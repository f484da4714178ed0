/*
 * Runs the animation editor's main window: it holds the stored frames, a working copy of one frame
 * (m_current) and the images shown for them. The figure and mouse handlers change the working
 * copy; NextFrameButtonClick then appends it to the project when m_edited is -1, or writes it back
 * to frame m_edited. MakeGhost prepares the layer under the figures and DrawFigures paints the
 * edit image from it, so the ghost has to be made first. The thumbnails in m_frameImages share
 * their frames' indexes, and m_saved decides whether closing, starting or loading a project asks
 * about saving.
 */
#include "tarnock/TMainForm.h"

#include "tarnock/BusyScope.h"
#include "tarnock/FigureTypeFile.h"
#include "tarnock/FileBytes.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/Geometry.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <utility>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

// Only stores its inputs. FormCreate sets up the first project, and FormActivate acts on the first
// argument.
TMainForm::TMainForm(std::filesystem::path programFolder, std::vector<std::string> arguments)
    : m_programFolder(std::move(programFolder)), m_arguments(std::move(arguments))
{
}

// ---------------------------------------------------------------- helpers

void TMainForm::Inform(const std::string& text) const
{
    platform::ui::messageBox({kAppTitle, text, platform::ui::MessageIcon::Information, platform::ui::MessageButtons::Ok});
}

// To be called after the stored frames or their thumbnails change; a revision number remembered
// earlier then no longer matches.
void TMainForm::TimelineChanged()
{
    ++m_timelineRevision;
}

Image TMainForm::Thumbnail(const TFigures& frame) const
{
    const int height = ThumbnailHeight();
    return MakeThumbnail(m_project, frame, ThumbnailWidth(m_project, height), height);
}

TMainForm::Rect TMainForm::ThumbnailRect(int frame) const
{
    const int height = ThumbnailHeight();
    const int width = ThumbnailWidth(m_project, height);
    // Thumbnails stand in one row with a gap before each. With a gap of 5 and a width of 100,
    // frame 2 starts at 5 + 2 * 105 = 215.
    return {kThumbnailGap + frame * (width + kThumbnailGap), kThumbnailGap, width, height};
}

std::vector<std::string> TMainForm::FigureTypeNames() const
{
    std::vector<std::string> names;
    // Entry 0 is the builder's working type and is left out, so list item i stands for table entry
    // i + 1. m_typeItem holds the list item, not the entry.
    for (int i = 1; i < m_project.FigureTypes.Count(); ++i)
        names.push_back(m_project.FigureTypes.Name(i));
    return names;
}

void TMainForm::SizeImages()
{
    m_editImage = Image(m_project.AnimationWidth, m_project.AnimationHeight);
    m_ghost = Image(m_project.AnimationWidth, m_project.AnimationHeight);
}

// Rebuilds the layer that DrawFigures puts under the working figures: the given frame drawn as a
// ghost, or the bare background for null.
void TMainForm::MakeGhost(const TFigures* frame)
{
    // The size is put right before the canvas is opened on the image, because replacing the image
    // afterwards would leave the canvas on the old one.
    if (m_ghost.width() != m_project.AnimationWidth || m_ghost.height() != m_project.AnimationHeight)
        m_ghost = Image(m_project.AnimationWidth, m_project.AnimationHeight);
    Canvas canvas(m_ghost);
    if (frame)
        ::DrawGhost(canvas, m_project, *frame);
    else
        canvas.draw(0, 0, m_project.Back.Bitmap);
}

void TMainForm::DrawFigures()
{
    if (m_editImage.width() != m_project.AnimationWidth || m_editImage.height() != m_project.AnimationHeight)
        m_editImage = Image(m_project.AnimationWidth, m_project.AnimationHeight);
    ::DrawFigures(m_editImage, m_ghost, m_project, m_current, m_selected);
}

void TMainForm::SetScaleEditFromScale(float scale)
{
    // The edit field holds a percentage: a scale of 1.5 shows as 150. ScaleEditChange does the
    // reverse and divides by 100.
    m_scaleEdit = TruncToInt(static_cast<double>(scale) * 100.0);
}

// Copies a figure's scale and colour into the controls without changing the figure. An index
// outside the working frame, or an empty frame, leaves the controls as they were, so callers may
// pass 0 without checking for figures.
void TMainForm::SetFigureControls(int index)
{
    if (m_current.Count() == 0 || index < 0 || index >= m_current.Count())
        return;
    SetScaleEditFromScale(m_current[index].Scale);
    m_colourDialog = Color::fromBgr(static_cast<std::uint32_t>(m_current[index].Colour));
}

void TMainForm::EnableFigureControls(bool on)
{
    m_figureControls = on;
}

// Makes the working frame a copy of the given one, so edits reach the stored frame only through
// NextFrameButtonClick. An empty frame selects index 0 too, but switches the figure controls off,
// and the handlers rely on that.
void TMainForm::SelectFirstFigureOf(const TFigures& frame)
{
    m_current = frame;
    m_selected = 0;
    EnableFigureControls(m_current.Count() > 0);
    SetFigureControls(0);
}

void TMainForm::CentreFigures()
{
    // The halves are whole pixels because the division is done on integers: a width of 401 gives
    // 200, not 200.5.
    const TFloatPoint centre{static_cast<float>(m_project.AnimationWidth / 2),
                             static_cast<float>(m_project.AnimationHeight / 2)};
    for (TFigure& figure : m_current.Figures())
        figure.PlaceHandles(m_project.FigureTypes, centre);
}

// ---------------------------------------------------------------- window

void TMainForm::FormCreate()
{
    m_project = TarnockProject();
    m_current = TFigures();
    m_typeItem = 0;
    m_firstActivation = true;
    // Set before NewProject, whose DestroyProject would otherwise open the save question for a
    // project that does not exist yet.
    m_saved = true;
    NewProject();
}

void TMainForm::FormActivate()
{
    if (!m_firstActivation)
        return;
    // Cleared before the argument is handled, so that an activation following a message box or the
    // builder does not open the file again.
    m_firstActivation = false;
    if (m_arguments.empty() || m_arguments.front().empty())
        return;
    const std::string& argument = m_arguments.front();
    // The last three characters are compared in lower case, so "MAN.STK" gives "stk". A shorter
    // argument is taken whole, which keeps the subtraction from wrapping around.
    std::string extension = argument.size() >= 3 ? argument.substr(argument.size() - 3) : argument;
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "tnk") {
        LoadProject(argument);
    } else if (extension == "stk") {
        if (m_links.OpenFigureInBuilder)
            m_links.OpenFigureInBuilder(argument);
        else
            Inform(kBuilderMissing);
    } else {
        Inform(kNotTnkOrStk);
    }
}

// Returns false when the window has to stay open: the save question was dismissed, or the user
// wanted to save and nothing was written.
bool TMainForm::FormClose()
{
    StopPlayback();
    if (!m_saved)
        return SaveProjectAsTnk();
    return true;
}

void TMainForm::FormMouseWheel(int delta)
{
    const int count = m_current.Count();
    if (count < 2 || delta == 0 || m_playing)
        return;
    // Steps through the figures in drawing order and wraps at both ends: with three figures, a
    // step down from 0 selects 2 and a step up from 2 selects 0.
    if (delta < 0)
        m_selected = m_selected == 0 ? count - 1 : m_selected - 1;
    else
        m_selected = m_selected >= count - 1 ? 0 : m_selected + 1;
    SetFigureControls(m_selected);
    DrawFigures();
}

// ---------------------------------------------------------------- figures

void TMainForm::FigureTypeListChange(int item)
{
    if (item >= 0 && item + 1 < m_project.FigureTypes.Count())
        m_typeItem = item;
}

void TMainForm::AddFigureButtonClick()
{
    if (m_playing || m_current.Count() >= TFigures::kMaxCount)
        return;
    // Only a named type from the list is placed, never the builder's working
    // entry 0.
    const int entry = m_typeItem + 1;
    if (m_typeItem < 0 || entry >= m_project.FigureTypes.Count())
        return;
    TFigure figure;
    figure.SetFigureType(m_project.FigureTypes, entry);
    figure.PlaceHandles(m_project.FigureTypes, {static_cast<float>(m_project.AnimationWidth / 2),
                                                static_cast<float>(m_project.AnimationHeight / 2)});
    m_current.Figures().push_back(std::move(figure));
    // A new figure goes to the end of the list, so it lies on top and becomes the selected one.
    m_selected = m_current.Count() - 1;
    if (m_current.Count() == 1)
        EnableFigureControls(true);
    SetFigureControls(m_selected);
    DrawFigures();
}

void TMainForm::DeleteButtonClick()
{
    // The figure controls are off during playback, so this test also keeps the button handlers
    // from changing figures while frames are being played.
    if (!m_figureControls || m_current.Count() == 0)
        return;
    auto& figures = m_current.Figures();
    figures.erase(figures.begin() + m_selected);
    // The selection stays at the same index, which now holds the next figure. After the last
    // figure is removed it moves down by one, and an empty list gives 0 rather than -1.
    if (m_selected >= m_current.Count())
        m_selected = std::max(m_current.Count() - 1, 0);
    if (m_current.Count() == 0)
        EnableFigureControls(false);
    SetFigureControls(m_selected);
    // A held segment index belongs to the figure that was just erased, so a drag must not carry on
    // with the next one.
    m_hold = Hold::Nothing;
    DrawFigures();
}

void TMainForm::EditButtonClick()
{
    if (!m_figureControls || m_current.Count() == 0)
        return;
    if (!m_links.EditFigureType) {
        Inform(kBuilderMissing);
        return;
    }
    // The builder works on table entry 0, so the selected figure's type is copied there before the
    // builder opens. The figure itself keeps referring to its own entry.
    m_project.FigureTypes[0] = m_current[m_selected].Type(m_project.FigureTypes);
    m_links.EditFigureType();
    DrawFigures();
}

void TMainForm::CenterButtonClick()
{
    if (!m_figureControls || m_current.Count() == 0)
        return;
    m_current[m_selected].PlaceHandles(m_project.FigureTypes,
                                       {static_cast<float>(m_editImage.width() / 2),
                                        static_cast<float>(m_editImage.height() / 2)});
    DrawFigures();
}

void TMainForm::FlipButtonClick()
{
    if (!m_figureControls || m_current.Count() == 0)
        return;
    m_current[m_selected].Flip(m_project.FigureTypes);
    DrawFigures();
}

void TMainForm::ColourButtonClick()
{
    if (!m_figureControls || m_current.Count() == 0)
        return;
    // A cancelled dialog gives no value, and both the figure's colour and the remembered one stay
    // as they are.
    if (const auto chosen = platform::ui::colorDialog(m_colourDialog)) {
        m_colourDialog = *chosen;
        m_current[m_selected].Colour = static_cast<std::int32_t>(chosen->toBgr());
    }
    DrawFigures();
}

// Takes the percentage typed into the scale field. No value means the text is not a number at the
// moment, and the last good scale stays in force.
void TMainForm::ScaleEditChange(std::optional<int> value)
{
    if (!value)
        return;
    // The field's value is kept even when no figure can take it. With a figure selected, 150
    // becomes a scale of 1.5.
    m_scaleEdit = std::clamp(*value, 0, kMaxScaleEdit);
    if (!m_figureControls || m_current.Count() == 0)
        return;
    m_current[m_selected].SetScale(m_project.FigureTypes, static_cast<float>(m_scaleEdit) / 100.0f);
    DrawFigures();
}

void TMainForm::FrontButtonClick()
{
    if (!m_figureControls || m_selected >= m_current.Count() - 1)
        return;
    auto& figures = m_current.Figures();
    // Rotating rather than swapping keeps the order of the others: with A B C D and B selected,
    // the list becomes A C D B, and B is drawn last, on top.
    std::rotate(figures.begin() + m_selected, figures.begin() + m_selected + 1, figures.end());
    m_selected = m_current.Count() - 1;
    DrawFigures();
}

void TMainForm::BackButtonClick()
{
    if (!m_figureControls || m_selected == 0 || m_current.Count() == 0)
        return;
    auto& figures = m_current.Figures();
    // The mirror image of the rotation in FrontButtonClick: with A B C D and C selected, only the
    // first three move and the list becomes C A B D.
    std::rotate(figures.begin(), figures.begin() + m_selected, figures.begin() + m_selected + 1);
    m_selected = 0;
    DrawFigures();
}

// ---------------------------------------------------------------- mouse

void TMainForm::EditImageMouseDown(int x, int y)
{
    if (m_playing || m_current.Count() == 0)
        return;
    // Searched from the last figure to the first, so where handles overlap the figure lying on top
    // is taken.
    for (int i = m_current.Count() - 1; i >= 0; --i) {
        const std::int16_t hit = m_current[i].HandleAtPoint(m_project.FigureTypes, x, y);
        if (hit == kHitNothing)
            continue;
        m_hold = hit == kHitRoot ? Hold::Root : Hold::Segment;
        // Also stored for a root hit, where it is no segment index; EditImageMouseMove reads it
        // only while m_hold is Hold::Segment.
        m_heldSegment = hit;
        m_lastX = x;
        m_lastY = y;
        if (i != m_selected) {
            m_selected = i;
            SetFigureControls(i);
            DrawFigures();
        }
        return;
    }
    m_hold = Hold::Nothing;
}

void TMainForm::EditImageMouseMove(int x, int y)
{
    if (m_hold == Hold::Nothing || m_playing || m_selected >= m_current.Count())
        return;
    TFigure& figure = m_current[m_selected];
    if (m_hold == Hold::Root) {
        // The root drag moves the figure by the distance since the last event, so the last
        // position has to be updated each time or the movement would add up.
        figure.Offset(static_cast<float>(x - m_lastX), static_cast<float>(y - m_lastY));
        m_lastX = x;
        m_lastY = y;
    } else {
        const TSegment& segment = figure.Type(m_project.FigureTypes).Segment(m_heldSegment);
        // The wanted angle runs from the segment's start handle to the mouse. RotateSegment takes
        // a difference, so the current angle is subtracted: at 30 with the mouse at 50 it turns by
        // 20, whatever the unit.
        const double angle = CalcAngle(figure.Handles[segment.Parent],
                                       {static_cast<float>(x), static_cast<float>(y)});
        figure.RotateSegment(m_project.FigureTypes, m_heldSegment,
                             angle - figure.Angles[static_cast<std::size_t>(m_heldSegment)]);
    }
    DrawFigures();
}

void TMainForm::EditImageMouseUp(int, int)
{
    m_hold = Hold::Nothing;
}

// ---------------------------------------------------------------- frames

void TMainForm::NextFrameButtonClick()
{
    if (m_playing)
        return;
    if (const auto why = ProjectOpenProblem(m_project, ProjectChange::WithFrame(m_project, m_current, m_edited))) {
        ShowError(ProjectBudget::Refusal("An animation with this frame", *why));
        return;
    }
    m_saved = false;
    if (m_edited < 0) {
        // The working copy stays as it is after being appended, so the next frame starts from the
        // same pose with this one as its ghost.
        m_project.Frames.push_back(m_current);
        m_frameImages.push_back(Thumbnail(m_current));
        MakeGhost(&m_project.Frames.back());
    } else {
        const auto k = static_cast<std::size_t>(m_edited);
        m_project.Frames[k] = m_current;
        m_frameImages[k] = Thumbnail(m_current);
        // Finishing an edited frame returns to making new ones: the last stored frame becomes the
        // working copy, and m_edited goes back to -1 so that the next click appends.
        SelectFirstFigureOf(m_project.Frames.back());
        MakeGhost(&m_project.Frames.back());
        m_edited = -1;
    }
    m_hold = Hold::Nothing;
    TimelineChanged();
    m_scrollToEnd = true;
    DrawFigures();
}

// Opens a stored frame for editing. The working copy is replaced, so changes not yet stored with
// NextFrameButtonClick are dropped.
void TMainForm::FrameClick(int frame)
{
    if (frame < 0 || frame >= FrameCount())
        return;
    StopPlayback();
    // The ghost shows the frame before the clicked one; frame 0 has none and gets the plain
    // background.
    MakeGhost(frame == 0 ? nullptr : &m_project.Frames[static_cast<std::size_t>(frame - 1)]);
    SelectFirstFigureOf(m_project.Frames[static_cast<std::size_t>(frame)]);
    m_edited = frame;
    m_hold = Hold::Nothing;
    DrawFigures();
}

void TMainForm::FramePopup(int frame)
{
    // Only remembered here. Insert1Click and Delete1Click check the index again, since it may be
    // out of range by the time they run.
    m_popup = frame;
}

void TMainForm::Insert1Click()
{
    const int p = m_popup;
    if (p < 0 || p >= FrameCount())
        return;
    StopPlayback();
    auto& frames = m_project.Frames;
    const std::size_t copied = p >= 1 ? static_cast<std::size_t>(p - 1) : 1;
    if (copied < frames.size())
        if (const auto why = ProjectOpenProblem(m_project, ProjectChange::WithFrame(m_project, frames[copied], -1))) {
            ShowError(ProjectBudget::Refusal("An animation with one more frame", *why));
            return;
        }
    frames.emplace_back();
    m_frameImages.emplace_back();
    // Goes from the back so that no frame is overwritten before it has been moved. Inserting at 2
    // among four frames moves 3 to 4 and 2 to 3, which frees slot 2.
    for (std::size_t i = frames.size() - 1; i > static_cast<std::size_t>(p); --i) {
        frames[i] = frames[i - 1];
        m_frameImages[i] = m_frameImages[i - 1];
    }
    // The new slot takes a copy of the frame before it. For slot 0 there is none, so it copies
    // index 1, where the shift has just put the former first frame.
    const std::size_t source = p >= 1 ? static_cast<std::size_t>(p - 1) : 1;
    frames[static_cast<std::size_t>(p)] = frames[source];
    m_frameImages[static_cast<std::size_t>(p)] = m_frameImages[source];
    SelectFirstFigureOf(frames[static_cast<std::size_t>(p)]);
    // The inserted frame is opened for editing, so the next NextFrameButtonClick overwrites it
    // instead of appending.
    m_edited = p;
    MakeGhost(&m_current);
    m_hold = Hold::Nothing;
    // The animation changed: closing now must not lose it without asking.
    m_saved = false;
    TimelineChanged();
    DrawFigures();
}

void TMainForm::Delete1Click()
{
    const int p = m_popup;
    if (p < 0 || p >= FrameCount())
        return;
    StopPlayback();
    auto& frames = m_project.Frames;
    m_saved = false;
    // The last remaining frame is handled apart because the code below reads frames.back(), which
    // an empty list does not have. The working copy survives and can be stored again as a first
    // frame.
    if (frames.size() == 1) {
        frames.clear();
        m_frameImages.clear();
        if (m_edited == 0)
            m_edited = -1;
        TimelineChanged();
        DrawFigures();
        return;
    }
    // Has to be worked out before the erase, which changes FrameCount().
    const bool wasLast = p == FrameCount() - 1;
    frames.erase(frames.begin() + p);
    m_frameImages.erase(m_frameImages.begin() + p);
    // Deleting an earlier frame shifts the edited one down: with frame 5 being edited, deleting 2
    // makes it frame 4, and the working copy stays untouched.
    if (p < m_edited) {
        // Deleting the edited frame, or the last one, goes back to making new frames from the
        // frame that is now last.
        --m_edited;
    } else if (p == m_edited || wasLast) {
        SelectFirstFigureOf(frames.back());
        MakeGhost(&frames.back());
        m_edited = -1;
        m_hold = Hold::Nothing;
        m_scrollToEnd = true;
    }
    TimelineChanged();
    DrawFigures();
}

// ---------------------------------------------------------------- playback

void TMainForm::PlayButtonClick()
{
    if (m_project.Frames.empty() || m_playing)
        return;
    // Playback starts at the frame being edited, or at the first one when a new frame is being
    // made.
    m_playbackFrame = m_edited >= 0 ? m_edited : 0;
    m_playing = true;
    m_hold = Hold::Nothing;
    EnableFigureControls(false);
}

// Draws one frame per tick and then advances the index. With three frames and no repeat, ticks one
// to three draw frames 0 to 2 and the fourth stops.
void TMainForm::PlayTimerTimer()
{
    if (!m_playing)
        return;
    // Past the last frame: wrap, or stop one tick after the last frame was
    // drawn so that it stays on screen as long as every other frame.
    if (m_playbackFrame >= FrameCount()) {
        // The test for an empty list also protects the wrap to 0, since index 0 would not exist
        // there.
        if (!m_repeat || m_project.Frames.empty()) {
            StopButtonClick();
            return;
        }
        m_playbackFrame = 0;
    }
    Canvas canvas(m_editImage);
    DrawFrameScaled(canvas, m_project, m_project.Frames[static_cast<std::size_t>(m_playbackFrame)], 1.0f);
    ++m_playbackFrame;
}

void TMainForm::StopButtonClick()
{
    m_playing = false;
    // Playback painted over the edit image and switched the controls off. Both are restored from
    // the working frame, which playback leaves alone.
    EnableFigureControls(m_current.Count() > 0);
    DrawFigures();
}

// Does nothing when no playback runs, so commands can call it first without causing a redraw.
void TMainForm::StopPlayback()
{
    if (m_playing)
        StopButtonClick();
}

void TMainForm::RepeatCheckBoxClick(bool checked)
{
    m_repeat = checked;
}

void TMainForm::FrameRateScrollBarChange(int position)
{
    m_timerInterval = std::clamp(position, 1, 100);
}

// ---------------------------------------------------------------- project

void TMainForm::NewProject()
{
    if (!DestroyProject())
        return;
    m_hold = Hold::Nothing;
    EnableFigureControls(true);
    m_scaleEdit = 100;
    m_colourDialog = Color::black();
    m_edited = -1;
    m_project.Back.Clear(m_project.AnimationWidth, m_project.AnimationHeight);
    SizeImages();
    m_editImage.fill(Color::white());
    MakeGhost(nullptr);
    m_current = TFigures();
    TFigure stickman;
    stickman.SetFigureType(m_project.FigureTypes, 1);
    stickman.PlaceHandles(m_project.FigureTypes, {static_cast<float>(m_project.AnimationWidth / 2),
                                                  static_cast<float>(m_project.AnimationHeight / 2)});
    m_current.Figures().push_back(std::move(stickman));
    m_selected = 0;
    DrawFigures();
}

// Empties the frames after offering to save them; false means nothing was removed. The working
// frame is not touched although its figures may use a type that goes, so both callers replace it
// before they draw.
bool TMainForm::DestroyProject()
{
    if (!m_saved && !SaveProjectAsTnk())
        return false;
    m_edited = -1;
    m_project.Frames.clear();
    m_frameImages.clear();
    TimelineChanged();
    if (m_project.FigureTypes.Count() > 2) {
        // Item 0 stands for entry 1, the type NewProject uses right afterwards; a higher item
        // could point past the shortened table.
        m_typeItem = 0;
        m_project.FigureTypes.RemoveUserTypes();
    }
    return true;
}

// Returns true when the asking command may go on, either because the project was written or
// because the user chose to discard it.
bool TMainForm::SaveProjectAsTnk()
{
    // Asked once per change: declining counts as saved.
    m_saved = true;
    platform::ui::MessageRequest question(kAppTitle, kAskSave, platform::ui::MessageIcon::Warning,
                                          platform::ui::MessageButtons::YesNo);
    // No discards the project, so Escape or closing the box must not mean No.
    question.escapeCancels = true;
    switch (platform::ui::messageBox(question)) {
    case platform::ui::MessageAnswer::No:
        return true;
    case platform::ui::MessageAnswer::Yes:
        break;
    default:
        // Dismissed: the command that asked does not go on.
        m_saved = false;
        return false;
    }
    platform::ui::FileRequest request;
    request.save = true;
    request.filter = kTnkFilter;
    request.defaultExtension = "tnk";
    const auto choice = platform::ui::fileDialog(request);
    // The file written is the name without its extension, plus ".tnk".
    const std::string base = choice ? RemoveExtention(choice->file.string()) : std::string();
    // The order matters: the overwrite question is asked only for a chosen file, and the file is
    // written only once that question is settled.
    if (!choice || !MayReplace(ProjectFileName(base)) || !SaveProject(base)) {
        // Nothing was saved: the command that asked does not go on.
        m_saved = false;
        return false;
    }
    return true;
}

bool TMainForm::SaveProject(const std::string& baseName)
{
    try {
        ::SaveProject(m_project, baseName);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    m_saved = true;
    // Lets LoadProject find out whether its save prompt wrote a file, and which one.
    m_lastWritten = ProjectFileName(baseName);
    return true;
}

// Reads the whole file into a separate project first, so an unreadable one leaves the window's
// project as it was. The save question comes only after a successful read.
bool TMainForm::LoadProject(const std::filesystem::path& file)
{
    BusyScope busy(m_links.SetBusy);
    TarnockProject loaded(false);
    const auto read = [&] {
        try {
            loaded = ::LoadProject(file);
            return true;
        } catch (const TarnockFileError& e) {
            // The busy state is ended before a message appears, since the box waits for the user.
            busy.End();
            if (e.message() == kTnkNotCompatible && e.detail().empty())
                Inform(kTnkNotCompatible);
            else
                ShowError(e.what());
            return false;
        }
    };
    if (!read())
        return false;
    StopPlayback();
    // Emptied before the prompt, so that a name found afterwards can only come from a save made by
    // that prompt.
    m_lastWritten.clear();
    if (!m_saved && !SaveProjectAsTnk())
        return false;
    // The save prompt may have written the project over this very file:
    // what it holds now is what the window must show.
    std::error_code error;
    // The overload with an error code returns false instead of throwing when the paths cannot be
    // compared, and the first reading is then used.
    if (!m_lastWritten.empty() && std::filesystem::equivalent(m_lastWritten, file, error) && !read())
        return false;
    // Does not ask a second time: by now m_saved is true, either from the start or from the prompt
    // above.
    if (!DestroyProject())
        return false;
    ReplaceProject(std::move(loaded));
    return true;
}

void TMainForm::ReplaceProject(TarnockProject&& project)
{
    m_project = std::move(project);
    // The new type table may be shorter than the old one, so a list item beyond its end falls back
    // to the first.
    if (m_typeItem + 1 >= m_project.FigureTypes.Count())
        m_typeItem = 0;
    const int height = ThumbnailHeight();
    const int width = ThumbnailWidth(m_project, height);
    // Done here directly because RedrawTimelineImages would also mark the freshly loaded project
    // as changed.
    m_frameImages = MakeThumbnailsDoubled(m_project, width, height);
    TimelineChanged();
    SizeImages();
    m_edited = -1;
    m_hold = Hold::Nothing;
    if (m_project.Frames.empty()) {
        SelectFirstFigureOf(TFigures());
        MakeGhost(nullptr);
    } else {
        // The last frame becomes the working copy and the ghost as well, ready for the next frame
        // to be appended.
        SelectFirstFigureOf(m_project.Frames.back());
        MakeGhost(&m_project.Frames.back());
        if (m_current.Count() > 0)
            m_scrollToEnd = true;
    }
    DrawFigures();
    m_saved = true;
}

void TMainForm::RedrawTimelineImages()
{
    const int height = ThumbnailHeight();
    const int width = ThumbnailWidth(m_project, height);
    m_frameImages = MakeThumbnailsDoubled(m_project, width, height);
    TimelineChanged();
    // Both the resize and the background changes come through here when frames exist, so this is
    // where they mark the project as unsaved.
    m_saved = false;
}

ProjectChange TMainForm::WithAFrameToSave(ProjectChange change) const
{
    // Only a project with a frame is saved: a size that leaves no room for
    // the frame being made is of no use.
    if (m_project.Frames.empty() && !change.Frame) {
        // The change points at the working frame rather than copying it, so it has to be used
        // before m_current changes.
        change.Frame = &m_current;
        change.Replaces = -1;
    }
    return change;
}

// Gives the text to show when a project of this size could not be opened again, or nothing when it
// could. It changes nothing, so it can be asked before ResizeAnimation, which makes no such check
// itself.
std::optional<std::string> TMainForm::SizeRefusal(int width, int height) const
{
    if (const auto why = ProjectOpenProblem(m_project, WithAFrameToSave(ProjectChange::Resized(m_project, width, height))))
        return ProjectBudget::Refusal("An animation of " + std::to_string(width) + " x " + std::to_string(height), *why);
    return std::nullopt;
}

void TMainForm::ResizeAnimation(int width, int height)
{
    m_project.Back.Resize(width, height);
    m_project.AnimationWidth = width;
    m_project.AnimationHeight = height;
    SizeImages();
    MakeGhost(nullptr);
    // Figures are moved to the new centre only while there are no stored frames; otherwise the
    // working frame keeps its positions.
    if (m_project.Frames.empty())
        CentreFigures();
    DrawFigures();
    if (!m_project.Frames.empty())
        RedrawTimelineImages();
}

std::string TMainForm::RemoveExtention(const std::string& name)
{
    // Only a dot followed by three characters counts: "walk.tnk" gives "walk", while "walk.jpeg"
    // comes back whole.
    if (name.size() >= 4 && name[name.size() - 4] == '.')
        return name.substr(0, name.size() - 4);
    return name;
}

// Accepts both kinds of slash. Without the extension it drops the last four characters unseen, so
// "man.stk" gives "man" and a name shorter than four characters gives an empty string.
std::string TMainForm::FileName(const std::string& path, bool keepExtension)
{
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!keepExtension)
        name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name;
}

// ---------------------------------------------------------------- menus

void TMainForm::New1Click()
{
    StopPlayback();
    NewProject();
}

void TMainForm::OpenAnimation1Click()
{
    platform::ui::FileRequest request;
    request.filter = kTnkFilter;
    request.defaultExtension = "tnk";
    request.folder = DataFolder() / "animations";
    const auto choice = platform::ui::fileDialog(request);
    if (!choice)
        return;
    // LoadProject stops playback only after a successful read; here it ends even if the file turns
    // out to be unreadable.
    StopPlayback();
    LoadProject(choice->file);
}

void TMainForm::SaveAnimation1Click()
{
    if (m_project.Frames.empty()) {
        Inform(kNeedOneFrame);
        return;
    }
    const auto choice = ChooseSaveFile();
    if (!choice)
        return;
    const std::string base = RemoveExtention(choice->file.string());
    // The project and the GIF go to the base name plus their own extension,
    // whatever was typed: ask about the file that will be written.
    switch (choice->filterIndex) {
    // The questions are asked in a switch of their own, so that declining one returns before the
    // busy state begins or anything is written.
    case 1:
        if (!MayReplace(ProjectFileName(base)))
            return;
        break;
    case 2:
        if (!MayReplace(base + ".gif"))
            return;
        break;
    default:
        break; // numbered bitmaps are replaced without a question
    }
    BusyScope busy(m_links.SetBusy);
    switch (choice->filterIndex) {
    case 1:
        // The result needs no handling here: on failure SaveProject has already shown the error
        // and left m_saved unchanged.
        SaveProject(base);
        break;
    case 2:
        if (!OpenGifOptions(base))
            Inform(kExportMissing);
        break;
    case 3:
        SaveAnimationAsBitmaps(base);
        break;
    default:
        break;
    }
}

void TMainForm::DrawExportFrame(Canvas& canvas, int index) const
{
    // The same call as in PlayTimerTimer, so an exported frame matches the played one. An index
    // outside the frames throws std::out_of_range.
    DrawFrameScaled(canvas, m_project, m_project.Frames.at(static_cast<std::size_t>(index)), 1.0f);
}

void TMainForm::LoadBackground1Click()
{
    const auto choice = ChooseFileToOpen(kPictureFilter);
    if (!choice)
        return;
    Background picture;
    try {
        // The file's first bytes choose the reader, not the dialog's filter.
        picture = Background::FromPictureFile(choice->file);
    } catch (const TarnockFileError& e) {
        ShowError(e.what());
        return;
    }
    // The animation takes the picture's size: refused at once when its
    // project could not be opened again.
    if (const auto why =
            ProjectOpenProblem(m_project, WithAFrameToSave(ProjectChange::WithBackground(m_project, picture)))) {
        ShowError(choice->file.string() + ": " +
                  ProjectBudget::Refusal("An animation with this " + std::to_string(picture.Bitmap.width()) + " x " +
                                             std::to_string(picture.Bitmap.height()) + " background",
                                         *why));
        return;
    }
    if (!m_project.Frames.empty() && !AskYes(kAskChangeAll))
        return;
    // The picture is moved in only after reading, the size check and the question have passed, so
    // each earlier return leaves the project unchanged. The size is read from Back because picture
    // has been moved from.
    m_project.Back = std::move(picture);
    m_project.AnimationWidth = m_project.Back.Bitmap.width();
    m_project.AnimationHeight = m_project.Back.Bitmap.height();
    // The thumbnails depend on the background and size set just above. Without frames there is
    // nothing to redraw, and m_saved stays as it is.
    if (!m_project.Frames.empty())
        RedrawTimelineImages();
    SizeImages();
    if (m_project.Frames.empty())
        CentreFigures();
    MakeGhost(nullptr);
    DrawFigures();
}

void TMainForm::ClearBackground1Click()
{
    if (!m_project.Back.Present)
        return;
    if (!m_project.Frames.empty() && !AskYes(kAskChangeAll))
        return;
    m_project.Back.Clear(m_project.AnimationWidth, m_project.AnimationHeight);
    if (!m_project.Frames.empty())
        RedrawTimelineImages();
    MakeGhost(nullptr);
    DrawFigures();
}

void TMainForm::LoadFigure1Click()
{
    // Tested before the dialog opens, so that nobody picks a file the table has no room for.
    if (m_project.FigureTypes.Count() >= FigureTypeTable::kMaxCount) {
        Inform(FigureTypeTableFull().what());
        return;
    }
    platform::ui::FileRequest request;
    request.filter = kStkFilter;
    request.defaultExtension = "stk";
    request.folder = DataFolder() / "stick figures";
    const auto choice = platform::ui::fileDialog(request);
    if (!choice)
        return;
    const std::string name = FileName(choice->file.string(), false);
    // A type already known by this name is reused and the file is not read. Entry 0 does not count
    // as a match, because it is the builder's working type.
    if (const int known = m_project.FigureTypes.IndexOfName(name); known >= 1) {
        m_typeItem = known - 1;
        AddFigureButtonClick();
        return;
    }
    TFigureType type;
    try {
        type = LoadFigureTypeFile(choice->file);
    } catch (const TarnockFileError& e) {
        if (e.message() == kStkNotCompatible && e.detail().empty())
            Inform(kStkNotCompatible);
        else
            ShowError(e.what());
        return;
    }
    // Add returns a table entry, and the list item is one less: entry 5 becomes item 4, from which
    // AddFigureButtonClick gets back to entry 5.
    m_typeItem = m_project.FigureTypes.Add(type, name) - 1;
    AddFigureButtonClick();
}

void TMainForm::AddBuiltFigureType(const TFigureType& type, const std::string& name)
{
    m_typeItem = m_project.FigureTypes.Add(type, name) - 1;
    AddFigureButtonClick();
}

void TMainForm::CreateFigureType1Click()
{
    if (m_links.ShowFigureBuilder)
        m_links.ShowFigureBuilder();
    else
        Inform(kBuilderMissing);
}

void TMainForm::ViewReadMe1Click()
{
    // A separately set folder takes precedence over the program's own.
    const std::filesystem::path readMe = (m_readMeFolder.empty() ? m_programFolder : m_readMeFolder) / "ReadMe.txt";
    std::error_code error;
    // With the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!std::filesystem::is_regular_file(readMe, error)) {
        Inform(kReadMeMissing);
        return;
    }
    if (!platform::ui::openDocument(readMe))
        ShowError(readMe.string() + ": no program to show it could be started");
}
