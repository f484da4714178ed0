/*
 * Runs the editor: clicks, drags and menu commands change the project, the pose being edited, the
 * ghost behind it and the timeline's thumbnails. m_edited decides where NextFrameButtonClick puts
 * the pose: below 0 it is appended, otherwise it replaces that frame. m_frameImages holds one
 * picture for each stored frame in the same order, so a change to Frames needs the matching change
 * there and a new m_timelineRevision. Steps that add to the project first try the result as a
 * LiteShape, so a refusal leaves everything as it was.
 */
#include "tarnock/lite/TMainForm.h"

#include "tarnock/lite/StickmanDrawing.h"
#include "tarnock/lite/TPreviewForm.h"

#include "tarnock/FrameDrawing.h"
#include "tarnock/ProjectBudget.h"
#include "tarnock/TMainForm.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>
#include <utility>

using platform::ui::Canvas;
using platform::ui::Image;

namespace tarnocklite {

TMainForm::TMainForm(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder))
{
    // A new form and a cleared one start from the same state this way.
    New1Click();
}

Image TMainForm::Thumbnail(const TStickmanFrame& frame) const
{
    // Only the size is used, and it is the same for each frame, so index 0 serves for all.
    const Rect r = ThumbnailRect(0);
    return MakeThumbnail(m_project, frame, r.width, r.height);
}

// Renders every stored frame again, for the cases where all pictures go out of date at once: a
// loaded project or a new animation size.
void TMainForm::RebuildThumbnails()
{
    m_frameImages.clear();
    for (const TStickmanFrame& frame : m_project.Frames)
        m_frameImages.push_back(Thumbnail(frame));
    ++m_timelineRevision;
}

// Thumbnails stand side by side with a gap before each: with a width of 80 and a gap of 5, frame 2
// starts at 5 + 2 * 85 = 175.
TMainForm::Rect TMainForm::ThumbnailRect(int frame) const
{
    // Has to agree with the ThumbnailHeight() used in CountLiteFrames, or the budget would count
    // pictures of another size.
    const int height = kTimelineHeight - 26;
    const int width = ThumbnailWidthFor(height, m_project.AnimationWidth, m_project.AnimationHeight);
    return {kThumbnailGap + frame * (width + kThumbnailGap), kThumbnailGap, width, height};
}

// Draws the view anew at each call, into images that are kept and made again only when the
// animation size changes. The reference is to the form's own picture, which the next call draws
// over.
const Image& TMainForm::EditImage() const
{
    const int w = m_project.AnimationWidth;
    const int h = m_project.AnimationHeight;
    if (m_ghostImage.width() != w || m_ghostImage.height() != h)
        m_ghostImage = Image(w, h);
    if (m_editImage.width() != w || m_editImage.height() != h)
        m_editImage = Image(w, h);
    // The flag alone tells that no earlier pose is to be shown; m_ghost may still hold an old one,
    // as after a click on the first frame.
    if (m_ghostPlain)
        Canvas(m_ghostImage).draw(0, 0, m_project.Back.Bitmap);
    else
        DrawGhost(m_ghostImage, m_project, m_ghost);
    DrawFigures(m_editImage, m_ghostImage, m_current, m_selected);
    return m_editImage;
}

// Every hip goes to the same point, so stickmen that stood apart end up on top of each other.
void TMainForm::CentreStickmen()
{
    for (int i = 0; i < m_current.Count && i < TStickmanFrame::kSlots; ++i)
        m_current.Stickmen[i].MoveHipTo(Middle());
}

TPoint TMainForm::Middle() const
{
    return {DrawingWidth() / 2, DrawingHeight() / 2};
}

// Moves only the bar's value and resizes nothing. With no stickman there is no size to show and
// the old value stays.
void TMainForm::ShowSelectedSize()
{
    if (m_current.Count > 0)
        m_sizeBar = m_current.Stickmen[m_selected].Size;
}

void TMainForm::New1Click()
{
    m_project = LiteProject();
    m_current = TStickmanFrame{};
    m_current.Count = 1;
    InitializeFigure(0);
    m_selected = 0;
    m_figureControls = true;
    m_held = -1;
    m_edited = -1;
    m_ghostPlain = true;
    // True only while no frame is stored: storing a frame or loading a project turns it off, and
    // deleting the last remaining frame turns it on again.
    m_backgroundCommands = true;
    m_frameImages.clear();
    ++m_timelineRevision;
}

void TMainForm::InitializeFigure(int slot)
{
    m_current.Stickmen[slot].Place(Middle());
    m_sizeBar = kDefaultSize;
}

void TMainForm::AddFigureButtonClick()
{
    if (m_current.Count >= TStickmanFrame::kSlots)
        return;
    // The old count is the index of the new slot: with 2 stickmen in slots 0 and 1, the new one
    // goes to slot 2.
    const int slot = m_current.Count++;
    InitializeFigure(slot);
    m_selected = slot;
    if (m_current.Count == 1)
        m_figureControls = true;
}

// Fills the gap with the last stickman instead of shifting the rest. Of four stickmen with slot 1
// selected, slot 3 is copied to slot 1, which stays selected; with slot 3 selected, the selection
// falls back to slot 2.
void TMainForm::DeleteButtonClick()
{
    if (m_current.Count == 0)
        return;
    const int last = m_current.Count - 1;
    // The last stickman takes the deleted one's place in the order.
    m_current.Stickmen[m_selected] = m_current.Stickmen[last];
    m_current.Count = static_cast<std::uint8_t>(last);
    if (m_selected == last && last > 0)
        m_selected = last - 1;
    if (m_current.Count > 0)
        ShowSelectedSize();
    else {
        m_selected = 0;
        m_figureControls = false;
    }
}

void TMainForm::CenterButtonClick()
{
    if (m_current.Count > 0)
        m_current.Stickmen[m_selected].MoveHipTo(Middle());
}

void TMainForm::ScrollBar1Change(int position)
{
    m_sizeBar = position;
    if (m_current.Count > 0)
        m_current.Stickmen[m_selected].Resize(position);
}

// Stores what a drag needs: the handle in the stickman, the slot and the anchor in the form.
// ImageMouseMove passes that same anchor to each Drag until ImageMouseUp ends the hold. A press
// that hits no handle changes nothing.
void TMainForm::ImageMouseDown(TPoint p)
{
    int slot = -1, handle = -1;
    if (!m_current.HitTest(p, slot, handle))
        return;
    TStickman& s = m_current.Stickmen[slot];
    s.HoldState = static_cast<std::uint8_t>(handle);
    m_anchor = s.Anchor(p);
    m_held = slot;
    if (slot != m_selected) {
        m_selected = slot;
        ShowSelectedSize();
    }
}

void TMainForm::ImageMouseMove(TPoint p)
{
    // The second test covers a held slot that a deletion has since taken out of the count.
    if (m_held >= 0 && m_held < m_current.Count)
        m_current.Stickmen[m_held].Drag(p, m_anchor);
}

void TMainForm::ImageMouseUp()
{
    // Clears all slots, not just the held one, so no hold is left over when a deletion has copied
    // the stickman to another slot.
    for (TStickman& s : m_current.Stickmen)
        s.HoldState = kHoldNothing;
    m_held = -1;
}

void TMainForm::MouseWheel(bool down)
{
    const int n = m_current.Count;
    if (n < 2)
        return;
    // Adding n - 1 steps back without going below zero: with 3 stickmen and slot 0 selected, down
    // gives 2 and up gives 1.
    m_selected = down ? (m_selected + n - 1) % n : (m_selected + 1) % n;
    ShowSelectedSize();
}

// To be called after m_current is replaced as a whole: the old selection may lie beyond the new
// pose's count, so it returns to slot 0.
void TMainForm::FollowCurrentFrame()
{
    m_selected = 0;
    m_figureControls = m_current.Count > 0;
    ShowSelectedSize();
}

void TMainForm::NextFrameButtonClick()
{
    LiteShape shape = LiteShape::Of(m_project);
    // The shape is what the project would become. Replacing a frame of 3 stickmen with a pose of 5
    // adds 2 stickmen and no frame; appending that pose adds 5 and one frame.
    if (m_edited < 0)
        ++shape.Frames;
    else
        shape.Stickmen -= m_project.Frames[static_cast<std::size_t>(m_edited)].Count;
    shape.Stickmen += m_current.Count;
    // Asked before any member changes, so the pose, the frames and the timeline survive a refusal.
    if (const auto why = LiteOpenProblem(shape)) {
        ShowError(ProjectBudget::Refusal("An animation with this frame", *why));
        return;
    }
    m_backgroundCommands = false;
    ++m_timelineRevision;
    m_scrollToEnd = true;
    if (m_edited < 0) {
        m_project.Frames.push_back(m_current);
        m_frameImages.push_back(Thumbnail(m_current));
        m_ghost = m_current;
        m_ghostPlain = false;
        return; // the next pose starts from the one just stored
    }
    m_project.Frames[m_edited] = m_current;
    m_frameImages[m_edited] = Thumbnail(m_current);
    // After a replacement, work goes on from the end of the animation, not from the frame after
    // the edited one. With 5 frames and frame 1 edited, the pose and the ghost become copies of
    // frame 4, and the next press appends frame 5.
    m_current = m_project.Frames.back();
    m_ghost = m_current;
    m_ghostPlain = false;
    m_edited = -1;
    FollowCurrentFrame();
}

// Takes frame k up for editing with the frame before it as the ghost; frame 0 has none. Changes to
// the current pose that were not stored are replaced.
void TMainForm::FrameClick(int k)
{
    if (k < 0 || k >= static_cast<int>(m_project.Frames.size()))
        return;
    m_ghostPlain = k == 0;
    if (k > 0)
        m_ghost = m_project.Frames[k - 1];
    m_current = m_project.Frames[k];
    m_edited = k;
    FollowCurrentFrame();
}

void TMainForm::Insert1Click(int p)
{
    auto& frames = m_project.Frames;
    if (p < 0 || p >= static_cast<int>(frames.size()))
        return;
    // Before the first frame the former first frame is duplicated, else the
    // frame before p.
    const TStickmanFrame copy = frames[p == 0 ? 0 : p - 1];
    LiteShape shape = LiteShape::Of(m_project);
    ++shape.Frames;
    shape.Stickmen += copy.Count;
    if (const auto why = LiteOpenProblem(shape)) {
        ShowError(ProjectBudget::Refusal("An animation with one more frame", *why));
        return;
    }
    // The inserted frame is a separate copy, because insert moves the elements and a reference
    // into the vector would not last.
    frames.insert(frames.begin() + p, copy);
    m_current = frames[p];
    if (p == 0) {
        InitializeFigure(0);
        m_frameImages.insert(m_frameImages.begin(), Thumbnail(m_current));
    } else {
        // The new frame equals frame p - 1, so its picture is copied instead of being rendered
        // again.
        m_frameImages.insert(m_frameImages.begin() + p, m_frameImages[p - 1]);
    }
    ++m_timelineRevision;
    m_ghost = m_current;
    m_ghostPlain = false;
    m_edited = p;
    FollowCurrentFrame();
}

void TMainForm::Delete1Click(int p)
{
    auto& frames = m_project.Frames;
    const int count = static_cast<int>(frames.size());
    if (p < 0 || p >= count)
        return;
    ++m_timelineRevision;
    // Handled apart, because frames.back() further down needs at least one frame to remain.
    if (count == 1) {
        frames.clear();
        m_frameImages.clear();
        if (m_edited == 0)
            m_edited = -1;
        m_backgroundCommands = true; // the current frame is kept
        return;
    }
    // Noted before m_edited is lowered: deleting frame 2 while frame 3 is edited turns m_edited
    // into 2, which would then look like the deleted frame.
    const bool wasEdited = p == m_edited;
    const bool wasLast = p == count - 1;
    frames.erase(frames.begin() + p);
    m_frameImages.erase(m_frameImages.begin() + p);
    if (p < m_edited)
        --m_edited;
    // Deleting the last frame also returns to the new end, even when another frame was being
    // edited. Other deletions leave the pose and the ghost alone.
    if (wasEdited || wasLast) {
        m_current = frames.back();
        m_ghost = m_current;
        m_ghostPlain = false;
        m_edited = -1;
        m_scrollToEnd = true;
        FollowCurrentFrame();
    }
}

// False means that the message was shown instead and `preview` was not touched.
bool TMainForm::PreviewButtonClick(TPreviewForm& preview)
{
    if (m_project.Frames.empty()) {
        platform::ui::messageBox({"Tarnock", kNoFramesToPreview, platform::ui::MessageIcon::Information,
                                  platform::ui::MessageButtons::Ok});
        return false;
    }
    preview.Open(m_project);
    return true;
}

// ---------------------------------------------------------------- menus

void TMainForm::Open1Click()
{
    platform::ui::FileRequest request;
    request.filter = kOpenFilter;
    request.defaultExtension = "tnk";
    if (!m_dataFolder.empty())
        request.folder = m_dataFolder / "animations";
    if (const auto choice = platform::ui::fileDialog(request))
        LoadProject(choice->file);
}

bool TMainForm::LoadProject(const std::filesystem::path& file)
{
    // Loaded into a local first, so a refused file leaves the open project and its pose as they
    // were.
    LiteProject loaded;
    try {
        loaded = LoadLiteProject(file);
    } catch (const TarnockFileError& e) {
        ShowError(e.what());
        return false;
    }
    m_project = std::move(loaded);
    RebuildThumbnails();
    // back() needs a frame, so an animation without frames gets a fresh pose instead.
    m_current = m_project.Frames.empty() ? TStickmanFrame{} : m_project.Frames.back();
    m_ghost = m_current;
    m_ghostPlain = m_project.Frames.empty();
    m_held = -1;
    m_edited = -1;
    FollowCurrentFrame();
    if (m_current.Count > 0)
        m_scrollToEnd = true;
    m_backgroundCommands = false;
    return true;
}

bool TMainForm::SaveProject(const std::filesystem::path& file)
{
    try {
        SaveLiteProject(m_project, file);
    } catch (const TarnockFileError& e) {
        ShowError(e.what());
        return false;
    }
    return true;
}

void TMainForm::SaveAnimation1Click()
{
    if (m_project.Frames.empty())
        return;
    const auto choice = ChooseSaveFile();
    if (!choice)
        return;
    const std::string base = ::TMainForm::RemoveExtention(choice->file.string());
    // The kind of export follows the filter picked in the dialog, not the extension of the typed
    // name.
    switch (choice->filterIndex) {
    case 1:
        // A project replaced without a question would be lost.
        if (MayReplace(choice->file))
            SaveProject(choice->file);
        break;
    case 2:
        // The GIF goes to base + ".gif", whatever the dialog added: ask
        // about that file.
        if (MayReplace(base + ".gif"))
            OpenGifOptions(base);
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
    // at() throws for an index out of range; a negative one becomes a huge unsigned number and
    // throws too.
    DrawFramePicture(canvas, m_project, m_project.Frames.at(static_cast<std::size_t>(index)));
}

void TMainForm::LoadBackground1Click()
{
    // With no frame stored, the new picture leaves no stored frame or thumbnail to bring into
    // line.
    if (!m_backgroundCommands)
        return;
    const auto choice = ChooseFileToOpen(kPictureFilter);
    if (!choice)
        return;
    Background picture;
    try {
        picture = Background::FromBmpFile(choice->file);
    } catch (const TarnockFileError& e) {
        ShowError(e.what());
        return;
    }
    // The animation takes the picture's size: refused at once when its
    // project could not be opened again.
    LiteShape shape = WithAFrameToSave(LiteShape::Of(m_project));
    shape.Width = shape.BackgroundWidth = picture.Bitmap.width();
    shape.Height = shape.BackgroundHeight = picture.Bitmap.height();
    shape.BackgroundPresent = true;
    shape.BackgroundBits = picture.Bitmap.bitsPerPixel();
    if (const auto why = LiteOpenProblem(shape)) {
        ShowError(choice->file.string() + ": " +
                  ProjectBudget::Refusal("An animation with this " + std::to_string(picture.Bitmap.width()) + " x " +
                                             std::to_string(picture.Bitmap.height()) + " background",
                                         *why));
        return;
    }
    m_project.Back = std::move(picture);
    // `picture` has been moved from, so the size is read from the project's own background.
    m_project.AnimationWidth = m_project.Back.Bitmap.width();
    m_project.AnimationHeight = m_project.Back.Bitmap.height();
    CentreStickmen();
    m_ghostPlain = true;
}

LiteShape TMainForm::WithAFrameToSave(LiteShape shape) const
{
    // Only a project with a frame is saved: a size that leaves no room for
    // the pose being made is of no use.
    if (shape.Frames == 0) {
        // With no stored frame and a pose of 2 stickmen, the shape is tried as 1 frame with 2
        // stickmen. A project that has frames passes through unchanged.
        shape.Frames = 1;
        shape.Stickmen += m_current.Count;
    }
    return shape;
}

// Tries the size on a shape only and changes nothing in the form; the result is the text to show,
// or nothing when the size will do.
std::optional<std::string> TMainForm::SizeRefusal(int width, int height) const
{
    LiteShape shape = WithAFrameToSave(LiteShape::Of(m_project));
    shape.Width = width;
    shape.Height = height;
    if (shape.BackgroundPresent) {
        // A resized background is saved as a 24-bit picture of the new size.
        shape.BackgroundWidth = width;
        shape.BackgroundHeight = height;
        shape.BackgroundBits = 24;
    }
    if (const auto why = LiteOpenProblem(shape))
        return ProjectBudget::Refusal("An animation of " + std::to_string(width) + " x " + std::to_string(height), *why);
    return std::nullopt;
}

// Makes no check of its own; SizeRefusal is the place to ask beforehand.
void TMainForm::ResizeAnimation(int width, int height)
{
    m_project.Back.Resize(width, height);
    m_project.AnimationWidth = width;
    m_project.AnimationHeight = height;
    m_ghostPlain = true;
    // Only the pose being edited is centred; stored frames keep their coordinates.
    CentreStickmen();
    // Comes last, because the thumbnails are rendered from the new size and background.
    if (!m_project.Frames.empty())
        RebuildThumbnails();
}

} // namespace tarnocklite
