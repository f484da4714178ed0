/*
 * Lets the user build a figure type segment by segment and hand it to a file or to the animation.
 * Entry 0 of m_types holds the type being edited and m_figure its pose, while m_static keeps one
 * flag per segment; the three must stay in step, since drawing and hit tests index them together.
 * Tool and menu handlers save an undo copy before they change anything, then redraw and refresh
 * the status text. Adding and duplicating are modes that a button starts and later presses in the
 * drawing area finish. Poses and static flags go back into the type when it leaves the builder.
 */
#include "tarnock/TFigureBuilderForm.h"

#include "tarnock/FigureTypeFile.h"
#include "tarnock/TMainForm.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <cmath>

using platform::ui::Canvas;
using platform::ui::Color;

namespace {

// Works in double and narrows only the result to the float that a segment's Length holds; offsets
// of 30 and 40 give 50.
float Distance(TFloatPoint a, TFloatPoint b)
{
    return static_cast<float>(std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y));
}

} // namespace

TFigureBuilderForm::TFigureBuilderForm(TMainForm& main) : m_main(main)
{
    // The body runs after every member is constructed, so m_image already has its designed size
    // when Initialize centres the figure in it.
    Initialize();
}

void TFigureBuilderForm::Inform(const std::string& text) const
{
    platform::ui::messageBox({TMainForm::kAppTitle, text, platform::ui::MessageIcon::Information,
                              platform::ui::MessageButtons::Ok});
}

void TFigureBuilderForm::ShowError(const std::string& text) const
{
    platform::ui::messageBox({TMainForm::kAppTitle, text, platform::ui::MessageIcon::Error,
                              platform::ui::MessageButtons::Ok});
}

// ---------------------------------------------------------------- set-up

void TFigureBuilderForm::Initialize()
{
    m_hold = kHitNothing;
    m_pendingMove = false;
    m_choosingStart = m_placing = m_duplicating = false;
    m_fileName.clear();
    m_selected = 0;
    m_thickness = 5;
    m_static = {false};

    // A type never stays without segments here: later code reads Segment(m_selected) or Segment(0)
    // without checking the count.
    TFigureType type;
    type.AddSegment(0, SegmentLine, false, 0.0, 5.0f, 48.0f);
    Type() = type;

    m_figure = TFigure();
    m_figure.SetFigureType(m_types, 0);
    // The division is in whole pixels: an area of 321 by 305 puts the root at (160, 152) and the
    // end handle 48 higher, at (160, 104).
    const TFloatPoint root{static_cast<float>(m_image.width() / 2), static_cast<float>(m_image.height() / 2)};
    m_figure.Handles = {root, {root.x, root.y - 48.0f}};
    // Taking the angle from the two handles just set keeps Angles and Handles describing the same
    // pose.
    m_figure.Angles = {CalcAngle(m_figure.Handles[0], m_figure.Handles[1])};

    Redraw();
    m_undoCaption = "Undo";
    // The old undo copy is left in m_undo, but Undo1Click ignores it while this is false, so the
    // reset cannot be undone.
    m_undoEnabled = false;
    DisplaySegmentData();
}

// Type() must already hold the new type, because SetFigureType takes its default pose with the
// root at (0, 0) and PlaceHandles then moves the root to the middle. Starting from a fresh TFigure
// drops whatever the previous figure held.
void TFigureBuilderForm::PlaceFigureAtCentre()
{
    m_figure = TFigure();
    m_figure.SetFigureType(m_types, 0);
    m_figure.PlaceHandles(m_types, {static_cast<float>(m_image.width() / 2), static_cast<float>(m_image.height() / 2)});
}

// Moves the static flags out of the type into m_static. Static segments have no handle in TFigure,
// so with the bytes at 0 each segment can still be grabbed while it is edited. It must run before
// the next Redraw, which reads one flag per segment.
void TFigureBuilderForm::TakeStaticBytes()
{
    m_static.clear();
    for (TSegment& s : Type().Segments()) {
        m_static.push_back(s.Static != 0);
        s.Static = 0;
    }
}

void TFigureBuilderForm::EditFigureType()
{
    // This is a copy, so edits stay in the builder until AddToAnimation1Click passes the type on.
    Type() = m_main.Project().FigureTypes[0];
    m_undoCaption = "Undo";
    m_undoEnabled = false;
    m_choosingStart = m_placing = false;
    m_hold = kHitNothing;
    m_selected = 0;
    m_fileName.clear();
    PlaceFigureAtCentre();
    m_thickness = TruncToInt(Type().Segment(0).Thickness);
    TakeStaticBytes();
    Redraw();
    DisplaySegmentData();
    ShowBuilder();
}

void TFigureBuilderForm::ShowBuilder()
{
    m_visible = true;
    if (m_links.Show)
        m_links.Show();
}

void TFigureBuilderForm::Close1Click()
{
    m_visible = false;
    if (m_links.Hide)
        m_links.Hide();
}

void TFigureBuilderForm::FormResize(int clientWidth, int clientHeight)
{
    // The image keeps at least one pixel each way, even when the window is smaller than the space
    // set aside around the drawing area. The figure is not moved; it is drawn again at its old
    // coordinates.
    const int w = std::max(1, clientWidth - 64);
    const int h = std::max(1, clientHeight - 79);
    m_image = platform::ui::Image(w, h);
    Redraw();
}

// ---------------------------------------------------------------- drawing

void TFigureBuilderForm::EraseFigure()
{
    m_image.fill(Color::white());
    ++m_revision;
}

void TFigureBuilderForm::DrawFigure()
{
    Canvas canvas(m_image);
    // This refers to the type itself, which DrawSegment reads through m_types, so the temporary
    // thickness below takes effect there and has to be put back after the loop.
    TSegment& selected = Type().Segment(m_selected);
    const float thickness = selected.Thickness;
    // A selected invisible segment shows as a thin line for the moment.
    if (thickness == 0)
        selected.Thickness = 1;
    for (int i = 0; i < Type().SegmentCount(); ++i) {
        // Selection wins over the static grey, so a selected static segment shows in blue and only
        // the status text tells that it is static.
        if (i == m_selected)
            canvas.setPenColor(Color::fromBgr(0xFF0000));
        else if (m_static[static_cast<std::size_t>(i)])
            canvas.setPenColor(Color::fromBgr(0x808080));
        else
            canvas.setPenColor(Color::black());
        m_figure.DrawSegment(m_types, i, canvas, 1.0f);
    }
    selected.Thickness = thickness;
    // The handles come last so that no segment covers them.
    m_figure.DrawHandles(m_types, canvas, kHandleRed, kRootOrange);
    ++m_revision;
}

void TFigureBuilderForm::Redraw()
{
    EraseFigure();
    DrawFigure();
}

// Draws a segment that is not part of the type yet, for the previews in MouseMove. A circle has
// the segment as its diameter: from (10, 20) to (10, 60) the distance is 40 and the box runs from
// (-10, 20) to (30, 60). It counts no revision itself; the callers erase or redraw first, which
// does.
void TFigureBuilderForm::DrawGeneralSegment(Canvas& canvas, TFloatPoint from, TFloatPoint to, std::uint8_t kind)
{
    if (kind != 0) {
        const float d = Distance(from, to);
        canvas.ellipse(RoundToInt((from.x + to.x - d) / 2), RoundToInt((from.y + to.y - d) / 2),
                       RoundToInt((from.x + to.x + d) / 2), RoundToInt((from.y + to.y + d) / 2));
    } else {
        canvas.moveTo(RoundToInt(from.x), RoundToInt(from.y));
        canvas.lineTo(RoundToInt(to.x), RoundToInt(to.y));
    }
}

// The numbers are cut to whole ones for display only. Right after Initialize the text reads "line:
// thickness 5, length 48, dynamic".
void TFigureBuilderForm::DisplaySegmentData()
{
    const TSegment& s = Type().Segment(m_selected);
    m_status = std::string(s.Kind != 0 ? "circle" : "line") + ": thickness " +
               std::to_string(TruncToInt(s.Thickness)) + ", length " + std::to_string(TruncToInt(s.Length)) +
               (m_static[static_cast<std::size_t>(m_selected)] ? ", static" : ", dynamic");
}

// ---------------------------------------------------------------- editing

void TFigureBuilderForm::AssignUndo(const char* caption)
{
    // There is one level of undo: each call overwrites the copy before. Type, pose, selection and
    // flags are saved together because their indices refer to one another.
    m_undo = {Type(), m_figure, m_selected, m_static};
    m_undoCaption = caption;
    m_undoEnabled = true;
}

void TFigureBuilderForm::Undo1Click()
{
    if (!m_undoEnabled)
        return;
    Type() = m_undo.type;
    m_figure = m_undo.figure;
    m_selected = m_undo.selected;
    m_static = m_undo.flags;
    m_thickness = RoundToInt(Type().Segment(m_selected).Thickness);
    m_undoCaption = "Undo";
    // The copy serves once; there is no redo.
    m_undoEnabled = false;
    m_hold = kHitNothing;
    Redraw();
    DisplaySegmentData();
}

void TFigureBuilderForm::EditMode1Click()
{
    m_editMode = !m_editMode;
}

void TFigureBuilderForm::StartAdding(std::uint8_t kind)
{
    if (Type().SegmentCount() >= TFigureType::kMaxSegments) {
        Inform(kTooManySegments);
        return;
    }
    // The copy is taken when the add starts, not when the segment is placed, so MouseDown takes
    // none and one undo removes the new segment.
    AssignUndo("Undo Add");
    m_duplicating = false;
    m_placing = false;
    // With the other modes switched off, this wipes a preview that MouseMove may have left in the
    // image.
    Redraw();
    m_status = kSelectStart;
    m_choosingStart = true;
    m_newKind = kind;
}

void TFigureBuilderForm::ToggleKindClick()
{
    if (!SegmentButtonsEnabled())
        return;
    AssignUndo("Undo Kind");
    TSegment& s = Type().Segment(m_selected);
    s.Kind = s.Kind == 0 ? 1 : 0;
    Redraw();
    DisplaySegmentData();
}

void TFigureBuilderForm::ThicknessClick(int position)
{
    if (!SegmentButtonsEnabled())
        return;
    AssignUndo("Undo Thickness");
    // The range matches what TFigureType::ValueProblem accepts, so a saved type can be loaded
    // again. Thickness 0 is allowed and makes the segment invisible.
    m_thickness = std::clamp(position, 0, TSegment::kMaxThickness);
    Type().Segment(m_selected).Thickness = static_cast<float>(m_thickness);
    Redraw();
    DisplaySegmentData();
}

void TFigureBuilderForm::StaticClick()
{
    if (!SegmentButtonsEnabled())
        return;
    AssignUndo("Undo Static");
    // Only the flag in m_static changes. The type's own byte stays 0, so the segment keeps its
    // handle and can still be selected.
    m_static[static_cast<std::size_t>(m_selected)] = !m_static[static_cast<std::size_t>(m_selected)];
    Redraw();
    DisplaySegmentData();
}

// While editing, the pose lives only in m_figure.Angles; segments added by mouse get a default
// angle of 0.0. This has to run before the type is saved, added to the animation or used to
// rebuild the figure.
void TFigureBuilderForm::CopyPoseIntoType()
{
    for (int i = 0; i < Type().SegmentCount(); ++i)
        Type().Segment(i).DefaultAngle = m_figure.Angles[static_cast<std::size_t>(i)];
}

void TFigureBuilderForm::DeleteClick()
{
    if (!SegmentButtonsEnabled())
        return;
    // The figure is rebuilt below from the type's default angles, so without this step the user's
    // pose would be lost.
    CopyPoseIntoType();
    const TSegment& s = Type().Segment(m_selected);
    // The last remaining segment and a segment that others hang from stay. DeleteSegment refuses
    // the same cases, so past this test the flag and the segment are both removed. Returning
    // before AssignUndo keeps the earlier undo copy.
    if (Type().SegmentCount() == 1 || Type().Vertex(s.Child).ChildCount > 0)
        return;
    AssignUndo("Undo Delete");
    m_static.erase(m_static.begin() + m_selected);
    Type().DeleteSegment(m_selected);
    const TFloatPoint root = m_figure.Handles[0];
    // Deleting can renumber handles, so the handle list is rebuilt from the type instead of having
    // one entry erased. That puts the root at (0, 0), and the offset returns it to where it was.
    m_figure.SetFigureType(m_types, 0);
    m_figure.Offset(root.x, root.y);
    // When the last segment was selected, the selection moves to the new last one: deleting index
    // 3 of four segments selects index 2.
    if (m_selected >= Type().SegmentCount())
        m_selected = Type().SegmentCount() - 1;
    m_thickness = TruncToInt(Type().Segment(m_selected).Thickness);
    Redraw();
    DisplaySegmentData();
}

void TFigureBuilderForm::DuplicateClick()
{
    // An add under way stays pending (its shortcut still works while the
    // buttons are disabled); presses serve the add first.
    if (m_duplicating)
        return;
    if (Type().SegmentCount() >= TFigureType::kMaxSegments) {
        Inform(kTooManySegments);
        return;
    }
    AssignUndo("Undo Duplicate");
    m_duplicating = true;
    m_status = kSelectAttach;
    const TSegment& s = Type().Segment(m_selected);
    const TFloatPoint parent = m_figure.Handles[s.Parent];
    const TFloatPoint child = m_figure.Handles[s.Child];
    // Only the offset from start to end is kept; the segment itself is added when MouseDown finds
    // a handle to attach it to.
    m_dupDx = child.x - parent.x;
    m_dupDy = child.y - parent.y;
    m_newKind = s.Kind;
    // Putting the pointer on the original's start makes the preview, which begins at the pointer,
    // lie over the original at first.
    if (m_links.SetMousePos)
        m_links.SetMousePos(RoundToInt(parent.x), RoundToInt(parent.y));
}

// ---------------------------------------------------------------- mouse

int TFigureBuilderForm::PressedHandle(int x, int y) const
{
    // A hit is a segment index, while callers need a handle number, and the two can differ after a
    // deletion. With three segments on the root ending at handles 1, 2 and 3, deleting segment 0
    // leaves segment 1 ending at handle 1.
    const std::int16_t hit = m_figure.HandleAtPoint(m_types, x, y);
    if (hit == kHitNothing)
        return -1;
    if (hit == kHitRoot)
        return 0;
    return m_types[0].Segment(hit).Child;
}

void TFigureBuilderForm::MouseDown(int x, int y)
{
    const TFloatPoint point{static_cast<float>(x), static_cast<float>(y)};
    if (m_placing) {
        const TFloatPoint start = m_figure.Handles[static_cast<std::size_t>(m_startHandle)];
        // The new segment takes the thickness of the one that ends at its start handle. The root
        // has no such segment (its Incoming is -1), so segment 0 stands in for it.
        const int incoming = m_startHandle == 0 ? 0 : Type().Vertex(m_startHandle).Incoming;
        const float thickness = Type().Segment(incoming).Thickness;
        Type().AddSegment(m_startHandle, m_newKind, false, 0.0, thickness, Distance(start, point));
        // AddSegment numbers the new end handle one past the last, which is the index this
        // push_back fills; angle and flag are appended likewise so the lists stay parallel.
        m_figure.Handles.push_back(point);
        m_figure.Angles.push_back(CalcAngle(start, point));
        m_static.push_back(false);
        m_selected = Type().SegmentCount() - 1;
        m_thickness = TruncToInt(thickness);
        m_placing = false;
        Redraw();
        DisplaySegmentData();
        return;
    }
    const int handle = PressedHandle(x, y);
    if (m_duplicating && handle >= 0) {
        // A copy is needed, not a reference, because AddSegment resizes the segment list and may
        // move its elements.
        const TSegment source = Type().Segment(m_selected);
        const double angle = m_figure.Angles[static_cast<std::size_t>(m_selected)];
        const bool flag = m_static[static_cast<std::size_t>(m_selected)];
        Type().AddSegment(handle, source.Kind, false, 0.0, source.Thickness, source.Length);
        const TFloatPoint from = m_figure.Handles[static_cast<std::size_t>(handle)];
        m_figure.Handles.push_back({from.x + m_dupDx, from.y + m_dupDy});
        m_figure.Angles.push_back(angle);
        m_static.push_back(flag);
        m_duplicating = false;
        m_selected = Type().SegmentCount() - 1;
        m_thickness = TruncToInt(source.Thickness);
        Redraw();
        DisplaySegmentData();
        return;
    }
    if (m_choosingStart && handle >= 0) {
        m_startHandle = handle;
        m_status = kClickToAdd;
        m_choosingStart = false;
        m_placing = true;
        return;
    }
    // The undo copy waits for the first movement, so a click that only selects a segment does not
    // replace the last one.
    m_pendingMove = true;
    m_hold = m_figure.HandleAtPoint(m_types, x, y);
    if (m_hold >= 0) {
        m_selected = m_hold;
        m_thickness = TruncToInt(Type().Segment(m_selected).Thickness);
        Redraw();
        DisplaySegmentData();
    } else if (m_hold == kHitRoot) {
        m_lastPoint = point;
    }
}

void TFigureBuilderForm::MouseMove(int x, int y)
{
    const TFloatPoint point{static_cast<float>(x), static_cast<float>(y)};
    if (m_placing) {
        // The whole figure is drawn again for each movement, which removes the preview line or
        // circle of the previous position.
        EraseFigure();
        Canvas canvas(m_image);
        canvas.setPenColor(Color::black());
        m_figure.Draw(m_types, canvas, 1.0f);
        const int incoming = m_startHandle == 0 ? 0 : Type().Vertex(m_startHandle).Incoming;
        canvas.setPenColor(Color::black());
        canvas.setPenWidth(RoundToInt(m_figure.Scale * Type().Segment(incoming).Thickness));
        DrawGeneralSegment(canvas, m_figure.Handles[static_cast<std::size_t>(m_startHandle)], point, m_newKind);
        return;
    }
    if (m_duplicating) {
        Redraw();
        Canvas canvas(m_image);
        const TSegment& s = Type().Segment(m_selected);
        canvas.setPenColor(m_static[static_cast<std::size_t>(m_selected)] ? Color::fromBgr(0x808080) : Color::black());
        canvas.setPenWidth(RoundToInt(s.Thickness));
        DrawGeneralSegment(canvas, point, {point.x + m_dupDx, point.y + m_dupDy}, s.Kind);
        return;
    }
    if (m_hold == kHitNothing)
        return;
    if (m_pendingMove) {
        AssignUndo("Undo Move");
        m_pendingMove = false;
    }
    if (m_hold == kHitRoot) {
        // Moves by the step since the last event, not to the pointer itself, so the root does not
        // jump when it is grabbed off its centre.
        m_figure.Offset(point.x - m_lastPoint.x, point.y - m_lastPoint.y);
        m_lastPoint = point;
    } else if (!m_editMode) {
        const TSegment& s = Type().Segment(m_hold);
        const double a = CalcAngle(m_figure.Handles[s.Parent], point);
        // RotateSegment wants a turn, not a direction: at angle 1.2 with the pointer at 1.5 it
        // gets 0.3. The length stays, so the handle follows the pointer's direction but not its
        // distance.
        m_figure.RotateSegment(m_types, m_hold, a - m_figure.Angles[static_cast<std::size_t>(m_hold)]);
    } else {
        // Only the end handle moves: the segments on either side of it
        // change length and direction.
        const TSegment s = Type().Segment(m_hold);
        const int c = s.Child;
        m_figure.Handles[static_cast<std::size_t>(c)] = point;
        for (std::uint8_t t : Type().Vertex(c).Children) {
            const TFloatPoint end = m_figure.Handles[Type().Segment(t).Child];
            // The far ends stay where they are, so segments further out need no change. Moving the
            // handle to (30, 40) from a parent at (0, 0), for instance, gives the held segment
            // length 50 below.
            Type().Segment(t).Length = Distance(point, end);
            m_figure.Angles[t] = CalcAngle(point, end);
        }
        const TFloatPoint parent = m_figure.Handles[s.Parent];
        Type().Segment(m_hold).Length = Distance(parent, point);
        m_figure.Angles[static_cast<std::size_t>(m_hold)] = CalcAngle(parent, point);
    }
    Redraw();
}

void TFigureBuilderForm::MouseUp(int, int)
{
    // Only edit mode changes lengths, so only then is the status text out of date after a drag.
    if (m_editMode && m_hold >= 0)
        DisplaySegmentData();
    m_hold = kHitNothing;
}

// ---------------------------------------------------------------- files

bool TFigureBuilderForm::OpenFigure(const std::filesystem::path& file)
{
    TFigureType type;
    try {
        type = LoadFigureTypeFile(file);
    } catch (const TarnockFileError& e) {
        if (e.message() == kStkNotCompatible && e.detail().empty())
            Inform(kStkNotCompatible);
        else
            ShowError(e.what());
        return false;
    }
    // Reached only once the file has loaded into the local type, so a failed open leaves the
    // working type, the file name and the undo copy as they were.
    AssignUndo("Undo Open");
    m_fileName = file;
    Type() = type;
    m_hold = kHitNothing;
    m_choosingStart = m_placing = false;
    m_selected = 0;
    PlaceFigureAtCentre();
    m_thickness = TruncToInt(Type().Segment(0).Thickness);
    TakeStaticBytes();
    Redraw();
    DisplaySegmentData();
    return true;
}

void TFigureBuilderForm::Open1Click()
{
    platform::ui::FileRequest request;
    request.filter = TMainForm::kStkFilter;
    request.defaultExtension = "stk";
    const auto choice = platform::ui::fileDialog(request);
    if (choice)
        OpenFigure(choice->file);
}

bool TFigureBuilderForm::SaveFigureTypeAs(const std::filesystem::path& file)
{
    CopyPoseIntoType();
    // The flags return to the type just for the write. Errors are caught below so that the bytes
    // are cleared again on failure too, and the handles stay usable.
    for (int i = 0; i < Type().SegmentCount(); ++i)
        Type().Segment(i).Static = m_static[static_cast<std::size_t>(i)] ? 1 : 0;
    bool written = true;
    try {
        SaveFigureTypeFile(Type(), file);
    } catch (const std::exception& e) {
        ShowError(e.what());
        written = false;
    }
    for (TSegment& s : Type().Segments())
        s.Static = 0;
    return written;
}

void TFigureBuilderForm::Save1Click()
{
    if (m_fileName.empty())
        SaveAs1Click();
    else
        SaveFigureTypeAs(m_fileName);
}

void TFigureBuilderForm::SaveAs1Click()
{
    platform::ui::FileRequest request;
    request.save = true;
    request.filter = TMainForm::kStkFilter;
    request.defaultExtension = "stk";
    const auto choice = platform::ui::fileDialog(request);
    if (!choice)
        return;
    // With an error code, exists returns false on a failed check instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(choice->file, error) &&
        platform::ui::messageBox({TMainForm::kAppTitle, TMainForm::kAskReplace, platform::ui::MessageIcon::Warning,
                                  platform::ui::MessageButtons::YesNo}) != platform::ui::MessageAnswer::Yes)
        return;
    // The name is remembered only once the file holds this type, so a later
    // Save never writes over a file the user chose to keep.
    if (SaveFigureTypeAs(choice->file))
        m_fileName = choice->file;
}

void TFigureBuilderForm::AddToAnimation1Click()
{
    if (m_main.Project().FigureTypes.Count() >= FigureTypeTable::kMaxCount) {
        Inform(kTooManyTypes);
        return;
    }
    std::string name;
    if (!m_fileName.empty()) {
        name = TMainForm::FileName(m_fileName.string(), false);
    } else {
        if (m_links.ShowNameForm)
            m_links.ShowNameForm(m_nameForm);
        m_nameForm.FormHide();
        name = m_nameForm.Text;
        // Cleared at once, even if the name is then refused, so the next request does not start
        // with the old text.
        m_nameForm.Text.clear();
    }
    // Index 0 is not counted as taken, because that entry is the working type and not one of the
    // animation's figures.
    if (m_main.Project().FigureTypes.IndexOfName(name) >= 1) {
        Inform(kNameTaken);
        return;
    }
    CopyPoseIntoType();
    for (int i = 0; i < Type().SegmentCount(); ++i)
        Type().Segment(i).Static = m_static[static_cast<std::size_t>(i)] ? 1 : 0;
    // The type must carry its pose and static bytes at this call; the builder clears the bytes
    // again right after.
    m_main.AddBuiltFigureType(Type(), name);
    for (TSegment& s : Type().Segments())
        s.Static = 0;
    Close1Click();
}
