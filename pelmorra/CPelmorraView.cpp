/*
 * Turns mouse gestures and commands into edits of the current frame and composes the picture to
 * show. Window positions become image points, and a gesture held in m_capture passes through
 * pressStep, moveStep and releaseStep. Shapes and floating selections stay outside the frame until
 * they are released or stamped, and Compose draws them on a copy meanwhile. Changed areas gather
 * in m_dirty until TakeDirty collects them. One undo step is kept, so SaveUndo must run before a
 * frame is altered, and the selection must be stamped before m_current moves to another frame.
 */
#include "pelmorra/CPelmorraView.h"

#include "pelmorra/CPelmorraDoc.h"
#include "pelmorra/DibCodec.h"
#include "pelmorra/DocumentError.h"
#include "pelmorra/FrameOps.h"
#include "pelmorra/FramePainter.h"
#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/ViewHost.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Cmd = PelmorraCommand;

// A tool's command is Select plus the tool's number, a selection mode's is
// ModeScale plus the mode's number.
static_assert(Cmd::kPencil - Cmd::kSelect == CPelmorraView::ToolPencil && Cmd::kFill - Cmd::kSelect == CPelmorraView::ToolFill
              && Cmd::kLine - Cmd::kSelect == CPelmorraView::ToolLine
              && Cmd::kPolygon - Cmd::kSelect == CPelmorraView::ToolPolygon
              && Cmd::kRectangle - Cmd::kSelect == CPelmorraView::ToolRectangle
              && Cmd::kSolidRectangle - Cmd::kSelect == CPelmorraView::ToolSolidRectangle
              && Cmd::kEllipse - Cmd::kSelect == CPelmorraView::ToolEllipse
              && Cmd::kSolidEllipse - Cmd::kSelect == CPelmorraView::ToolSolidEllipse);
static_assert(Cmd::kModeProportionalScale - Cmd::kModeScale == FloatingSelection::ProportionalScale
              && Cmd::kModeRotate - Cmd::kModeScale == FloatingSelection::Rotate
              && Cmd::kModeFree - Cmd::kModeScale == FloatingSelection::Free);

// The onion factor 0.2: 256 - floor(0.2 * 256) = 205 for the dominant
// channel, 2 * 205 - 256 = 154 for the others.
const platform::ui::Color CPelmorraView::kPreviousTint{154, 154, 205};
const platform::ui::Color CPelmorraView::kNextTint{205, 154, 154};

// The document and host are held by reference and must outlive the view. The host is called during
// construction, so it must already be able to take its field updates.
CPelmorraView::CPelmorraView(CPelmorraDoc& doc, ViewHost& host) : m_doc(doc), m_host(host)
{
    OnInitialUpdate();
}

// Puts the whole view back to its starting state. The picture size is cached here and the undo
// images are made to fit it, so this must run again when the document's frames or size are
// replaced.
void CPelmorraView::OnInitialUpdate()
{
    // frame() dereferences the current frame without a test, so an empty document is refused at
    // the start.
    if (m_doc.GetFrameCount() == 0)
        throw std::logic_error("the view needs a document with at least one frame");
    m_current = 0;
    m_tool = ToolPencil;
    m_leftWhite = false;
    m_rightWhite = true;
    m_leftWidth = 2;
    m_rightWidth = 16;
    m_zoom = 2;
    m_tracePrevious = m_traceNext = true;
    m_screentone = 0;
    m_capture.reset();
    m_dragStart = m_dragEnd = m_last = {};
    // A width of -1 means no shape is in progress; drawShape then draws nothing.
    m_dragWidth = -1;
    m_polygonActive = false;
    m_banding = false;
    m_selection = FloatingSelection{};
    m_width = m_doc.GetSize().width;
    m_height = m_doc.GetSize().height;
    m_undoImage.emplace(m_width, m_height);
    m_redoImage.emplace(m_width, m_height);
    m_undoKind = UndoKind::Picture;
    m_canUndo = m_canRedo = false;

    m_host.SetWidthFields(m_leftWidth, m_rightWidth);
    m_host.SetDelayField(m_doc.GetFrameDelay(0));
    m_host.SetZoomField(m_zoom);
    m_host.ResetPreviewRange();
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));

    // Needs the size, the current index and the trace flags set above.
    rebuildOnion();
    m_tile = Screentone::MakeTile(m_screentone);
    invalidateAll();
}

// --- coordinates ------------------------------------------------------------

CFrameBitmap& CPelmorraView::frame()
{
    // m_current must name an existing frame here, or a null pointer is dereferenced. Code that
    // shifts the index or deletes frames has to restore that before calling.
    return *m_doc.GetFrameBitmap(m_current);
}

const CFrameBitmap& CPelmorraView::frame() const
{
    return *m_doc.GetFrameBitmap(m_current);
}

ImageRect CPelmorraView::imageRect() const
{
    return {0, 0, m_width, m_height};
}

void CPelmorraView::SetZoom(int zoom)
{
    // ImageFromWindow divides by the zoom, so it must never reach 0.
    m_zoom = std::max(1, zoom);
    invalidateAll();
}

ImagePoint CPelmorraView::ImageFromWindow(int x, int y) const
{
    // Integer division truncates toward zero, so the margin's first pixels
    // still map to 0.
    return {(x - kMargin) / m_zoom, (y - kMargin) / m_zoom};
}

ImagePoint CPelmorraView::WindowFromImage(ImagePoint p) const
{
    // Gives the top left window pixel of an image pixel. At zoom 2, image x = 3 lies at kMargin +
    // 6, and both that pixel and the next map back to 3.
    return {p.x * m_zoom + kMargin, p.y * m_zoom + kMargin};
}

ImagePoint CPelmorraView::Clamp(ImagePoint p) const
{
    // The far edges are included: in a picture 160 wide, x may be 160, one past the last pixel, so
    // a shape's corner can lie on the border itself.
    return {std::clamp(p.x, 0, m_width), std::clamp(p.y, 0, m_height)};
}

ImagePoint CPelmorraView::GetScrollSize() const
{
    return {m_zoom * m_width + 2 * kMargin, m_zoom * m_height + 2 * kMargin};
}

CPelmorraView::Cursor CPelmorraView::CursorAt(int x, int y) const
{
    const ImagePoint p = ImageFromWindow(x, y);
    // The margin tests are needed because ImageFromWindow rounds toward zero: at zoom 2, kMargin -
    // 1 gives image x = 0 and would pass for the first column.
    const bool overImage = x >= kMargin && y >= kMargin && imageRect().contains(p);
    if (!overImage)
        return Cursor::Default;
    return m_leftWhite ? Cursor::Unchanged : Cursor::Drawing;
}

void CPelmorraView::SetButtonWidth(Button b, int width)
{
    // A pen is at least one pixel wide; narrower values from a field are
    // read as 1.
    (b == Button::Left ? m_leftWidth : m_rightWidth) = std::max(width, 1);
}

void CPelmorraView::invalidate(const ImageRect& r)
{
    // Clipping here lets callers pass generous rectangles that reach past the picture's edge.
    m_dirty = m_dirty.united(r.intersected(imageRect()));
}

void CPelmorraView::invalidateAll()
{
    m_dirty = imageRect();
}

// Hands over the gathered area and starts a new one, so a second call straight after the first
// returns an empty rectangle.
ImageRect CPelmorraView::TakeDirty()
{
    const ImageRect dirty = m_dirty;
    m_dirty = {};
    return dirty;
}

// --- picture ----------------------------------------------------------------

void CPelmorraView::rebuildOnion()
{
    // The index is unsigned, so frame 0 must be ruled out before 1 is subtracted.
    const CFrameBitmap* previous = m_tracePrevious && m_current > 0 ? m_doc.GetFrameBitmap(m_current - 1) : nullptr;
    // No test for the last frame is needed: GetFrameBitmap answers nullptr past the end.
    const CFrameBitmap* next = m_traceNext ? m_doc.GetFrameBitmap(m_current + 1) : nullptr;
    if (previous)
        FrameOps::Tint(*previous, kPreviousTint, m_onion, false);
    if (next)
        FrameOps::Tint(*next, kNextTint, m_onion, previous != nullptr);
    // Compose starts from m_onion, so it must be a white picture of the right size even when no
    // neighbour is traced.
    if (!previous && !next) {
        m_onion.setSize(m_width, m_height);
        m_onion.fill(platform::ui::Color::white());
    }
}

// Layers the picture from the bottom up: the tinted neighbours, then the current frame with the
// shape being dragged and the floating selection. These are drawn on copies, so the document stays
// unchanged while something is only previewed. The onion is not recomputed here; whoever changes
// the frame or a trace flag calls rebuildOnion.
platform::ui::Image CPelmorraView::Compose() const
{
    platform::ui::Image work = m_onion;
    CFrameBitmap scratch = frame();
    drawShape(scratch);
    m_selection.Show(scratch);
    FrameOps::Tint(scratch, platform::ui::Color::black(), work, true);
    return work;
}

FloatingSelection::Overlay CPelmorraView::GetOverlay() const
{
    // A band being pulled is not yet part of the selection, so its outline comes from the drag
    // points instead.
    if (m_banding)
        return m_selection.BandOverlay(ImageRect{m_dragStart.x, m_dragStart.y, m_dragEnd.x, m_dragEnd.y});
    return m_selection.GetOverlay();
}

// The shape of the line, polygon, rectangle and ellipse tools between the
// drag's start and end: the preview while dragging, the final drawing on
// release.
void CPelmorraView::drawShape(CFrameBitmap& target) const
{
    // Lets Compose call this unconditionally; widths of real pens are at least 1.
    if (m_dragWidth < 1)
        return;
    FramePainter painter(target);
    painter.SetPen(m_dragWidth, m_dragWhite);
    const bool solid = m_tool == ToolSolidRectangle || m_tool == ToolSolidEllipse;
    if (solid)
        painter.SetPatternBrush(m_tile, m_dragWhite);
    switch (m_tool) {
    case ToolLine:
    case ToolPolygon:
        painter.MoveTo(m_dragStart);
        painter.LineTo(m_dragEnd);
        // A 1-pixel line leaves out its end pixel; the line tool sets it.
        if (m_tool == ToolLine && m_dragWidth == 1)
            painter.LineTo({m_dragEnd.x - 1, m_dragEnd.y});
        break;
    case ToolRectangle:
    case ToolSolidRectangle:
        painter.Rectangle(ImageRect{m_dragStart.x, m_dragStart.y, m_dragEnd.x, m_dragEnd.y});
        break;
    case ToolEllipse:
    case ToolSolidEllipse: {
        // The press point is the centre and the distance dragged gives the radii. From (50, 40) to
        // (60, 25) they are 10 and 15, so the box runs from (40, 25) to (60, 55).
        const int rx = std::abs(m_dragEnd.x - m_dragStart.x);
        const int ry = std::abs(m_dragEnd.y - m_dragStart.y);
        painter.Ellipse({m_dragStart.x - rx, m_dragStart.y - ry, m_dragStart.x + rx, m_dragStart.y + ry});
        break;
    }
    default:
        break;
    }
}

ImageRect CPelmorraView::shapeBounds() const
{
    ImageRect r = ImageRect::spanning(m_dragStart, m_dragEnd);
    if (m_tool == ToolEllipse || m_tool == ToolSolidEllipse) {
        const int rx = std::abs(m_dragEnd.x - m_dragStart.x);
        const int ry = std::abs(m_dragEnd.y - m_dragStart.y);
        r = {m_dragStart.x - rx, m_dragStart.y - ry, m_dragStart.x + rx, m_dragStart.y + ry};
    }
    // The pen reaches beyond the outline, so the area grows by its width plus one pixel. Callers
    // must ask for the bounds before they set m_dragWidth to -1, or the margin shrinks to 1.
    return r.inflated(std::max(m_dragWidth, 0) + 1);
}

// --- mouse ------------------------------------------------------------------

void CPelmorraView::OnButtonDown(Button button, int x, int y)
{
    const ImagePoint p = ImageFromWindow(x, y);
    // A press during a gesture either continues an open polygon or, with other tools, cancels the
    // gesture. The cancelling press starts nothing itself.
    if (m_capture) {
        if (m_tool == ToolPolygon && m_polygonActive) {
            // Every further press draws the segment so far and starts the next.
            FramePainter painter(frame());
            painter.SetPen(m_dragWidth, m_dragWhite);
            painter.MoveTo(m_dragStart);
            painter.LineTo(m_dragEnd);
            m_gestureChanged = true;
            invalidate(shapeBounds());
            // The next segment begins where this one ended, which keeps the outline joined.
            // m_dragEnd stays until the next move, so the new segment starts with no length.
            m_dragStart = m_dragEnd;
            return;
        }
        cancelGesture();
        return;
    }
    // Colour and width are taken at the press, so the gesture keeps them even if the button's
    // settings change before the release.
    m_capture = Gesture{button, GetButtonWhite(button), GetButtonWidth(button), {x, y}};
    m_gestureChanged = false;
    pressStep(p);
    // Pressing a shape tool marks nothing as dirty; this step at the same point does, so the shape
    // shows before the mouse moves.
    moveStep(p);
}

void CPelmorraView::noteDrag(int x, int y)
{
    using platform::ui::SystemMetrics;
    // Measured in window pixels, so the zoom plays no part. The flag is not cleared during the
    // gesture: a drag that returns to its starting point still counts as one.
    if (std::abs(x - m_capture->pressedAt.x) > SystemMetrics::kDragWidth / 2
        || std::abs(y - m_capture->pressedAt.y) > SystemMetrics::kDragHeight / 2)
        m_capture->dragged = true;
}

void CPelmorraView::OnMouseMove(int x, int y)
{
    if (!m_capture)
        return;
    noteDrag(x, y);
    moveStep(ImageFromWindow(x, y));
}

void CPelmorraView::OnButtonUp(Button button, int x, int y)
{
    // A release counts if it belongs to the button that began the gesture. The other button's
    // release, after it cancelled the gesture, finds no capture and ends here.
    if (!m_capture || m_capture->button != button)
        return;
    // The release may lie somewhere no move was reported for, so the distance is tested once more
    // before releaseStep reads the flag.
    noteDrag(x, y);
    releaseStep(ImageFromWindow(x, y));
    // An open polygon keeps the capture between clicks, so moves without a button still stretch
    // its next segment. A double-click or a cancel ends it.
    if (!(m_tool == ToolPolygon && m_polygonActive))
        m_capture.reset();
    m_doc.SetModifiedFlag();
}

void CPelmorraView::OnButtonDblClk(Button /*button*/, int x, int y)
{
    if (!m_capture)
        return; // the second click of a double-click starts nothing
    const ImagePoint p = ImageFromWindow(x, y);
    // Draws the last segment and closes the gesture. The outline is not joined back to its first
    // point.
    if (m_tool == ToolPolygon && m_polygonActive) {
        FramePainter painter(frame());
        painter.SetPen(m_dragWidth, m_dragWhite);
        painter.MoveTo(m_dragStart);
        painter.LineTo(m_dragEnd);
        invalidate(shapeBounds());
        m_polygonActive = false;
        // The tool is still the polygon, so without this Compose would go on drawing the last
        // segment as a preview.
        m_dragWidth = -1;
    } else {
        releaseStep(p);
    }
    m_capture.reset();
    m_doc.SetModifiedFlag();
}

void CPelmorraView::cancelGesture()
{
    // Nothing more goes into the frame; what the pencil or the fill already
    // drew stays, and so the document is marked modified.
    if (m_dragWidth >= 0 || m_polygonActive)
        invalidate(shapeBounds());
    m_dragWidth = -1;
    m_polygonActive = false;
    if (m_banding) {
        m_banding = false;
        invalidateAll();
    }
    m_selection.EndDrag();
    m_capture.reset();
    // The flag is set by a pencil press, a fill that changed something or a finished polygon
    // segment. Other shapes that are cancelled never reached the frame and do not count.
    if (m_gestureChanged)
        m_doc.SetModifiedFlag();
}

// Begins a gesture and needs m_capture set. Drawing tools take the undo picture first; the pencil
// and the fill then change the frame at once, while shapes just record where they start.
void CPelmorraView::pressStep(ImagePoint p)
{
    const Gesture& g = *m_capture;
    switch (m_tool) {
    case ToolPencil: {
        SaveUndo(UndoKind::Picture);
        m_last = p;
        FramePainter painter(frame());
        painter.SetPen(g.width, g.white);
        painter.MoveTo(p);
        painter.LineTo(p);
        // A 1-pixel line omits its end pixel, so a line from (10, 5) to itself paints nothing.
        // Going on to (9, 5) paints (10, 5) and leaves (9, 5) alone.
        if (g.width == 1)
            painter.LineTo({p.x - 1, p.y});
        m_gestureChanged = true;
        invalidate(ImageRect{p.x, p.y, p.x, p.y}.inflated(g.width + 1));
        break;
    }
    case ToolFill: {
        SaveUndo(UndoKind::Picture);
        FramePainter painter(frame());
        painter.SetPatternBrush(m_tile, g.white);
        // A fill that changes nothing does not set the flag, so cancelling the gesture afterwards
        // does not mark the document.
        if (painter.FloodFill(p, g.white))
            m_gestureChanged = true;
        invalidateAll();
        break;
    }
    case ToolLine:
    case ToolRectangle:
    case ToolSolidRectangle:
    case ToolEllipse:
    case ToolSolidEllipse:
    case ToolPolygon:
        SaveUndo(UndoKind::Picture);
        m_dragStart = m_dragEnd = Clamp(p);
        m_dragWidth = g.width;
        m_dragWhite = g.white;
        m_polygonActive = m_tool == ToolPolygon;
        break;
    case ToolSelect:
    case ToolFloating:
        selectPress(p);
        break;
    }
}

void CPelmorraView::moveStep(ImagePoint p)
{
    const Gesture& g = *m_capture;
    switch (m_tool) {
    case ToolPencil: {
        FramePainter painter(frame());
        painter.SetPen(g.width, g.white);
        // Each move joins the previous point to the new one, so fast movement leaves no gaps.
        painter.MoveTo(m_last);
        painter.LineTo(p);
        if (g.width == 1)
            painter.LineTo({p.x - 1, p.y});
        invalidate(ImageRect::spanning(m_last, p).inflated(g.width + 1));
        // Updated last, because the line and the dirty area above still need the old point.
        m_last = p;
        break;
    }
    case ToolLine:
    case ToolRectangle:
    case ToolSolidRectangle:
    case ToolEllipse:
    case ToolSolidEllipse:
        if (m_dragWidth < 0)
            break;
        // Both the old and the new outline must be redrawn; with the second call alone, the
        // earlier preview would stay on the screen.
        invalidate(shapeBounds());
        m_dragEnd = p;
        invalidate(shapeBounds());
        break;
    case ToolPolygon:
        if (!m_polygonActive)
            break;
        invalidate(shapeBounds());
        // Clamped because this point becomes the start of the next segment, and the first start
        // was clamped too.
        m_dragEnd = Clamp(p);
        invalidate(shapeBounds());
        break;
    case ToolSelect:
    case ToolFloating:
        // The band is shown by GetOverlay and not by the composed picture, so no area is marked
        // dirty.
        if (m_banding) {
            m_dragEnd = p;
        } else if (m_selection.dragging()) {
            // DragTo changes the target, so the old one is kept to have both places redrawn.
            const ImageRect before = m_selection.target();
            m_selection.DragTo(p);
            invalidate(before.united(m_selection.target()).inflated(1));
        }
        break;
    case ToolFill:
        break;
    }
}

void CPelmorraView::releaseStep(ImagePoint /*p*/)
{
    switch (m_tool) {
    case ToolLine:
    case ToolRectangle:
    case ToolSolidRectangle:
    case ToolEllipse:
    case ToolSolidEllipse:
        // The same routine that drew the preview now draws into the frame itself, so the result
        // matches what was shown. The undo picture dates from the press.
        drawShape(frame());
        invalidate(shapeBounds());
        m_dragWidth = -1;
        break;
    case ToolSelect:
        if (m_banding) {
            m_banding = false;
            // A click lifts nothing, even one whose hand slipped by less than
            // the platform's drag rectangle: it only stamped a floating
            // selection, and keeps the undo picture taken before that
            // selection was lifted or pasted, so Undo takes back its move too.
            const ImageRect band =
                m_capture->dragged ? ImageRect{m_dragStart.x, m_dragStart.y, m_dragEnd.x, m_dragEnd.y} : ImageRect{};
            // A band over white only (a click whose hand slipped at a large
            // zoom, most often) changes nothing yet: the undo picture of the
            // step before stays until the lifted white is first dragged.
            const bool onlyWhite = FrameOps::IsWhite(frame(), band.normalized());
            if (!band.normalized().empty() && !onlyWhite)
                SaveUndo(UndoKind::Picture);
            // Lifting turns the area in the frame white, so the undo picture above has to be taken
            // first. A band that lifts nothing leaves the select tool active.
            if (m_selection.Lift(band, frame())) {
                m_tool = ToolFloating;
                m_undoBeforeDrag = onlyWhite;
            }
            invalidateAll();
        } else if (m_selection.dragging()) {
            m_selection.EndDrag();
            invalidateAll();
        }
        break;
    case ToolFloating:
        m_selection.EndDrag();
        invalidateAll();
        break;
    default:
        break;
    }
}

// A press on the floating selection or one of its handles starts dragging it. Elsewhere it stamps
// the selection into the frame and starts a new band at that point.
void CPelmorraView::selectPress(ImagePoint p)
{
    const FloatingSelection::Handle hit = m_selection.HitTest(p);
    if (hit != FloatingSelection::None) {
        // A floating selection is dragged whichever of the two tools is
        // chosen, so it is never lifted over (and lost) by a stale band.
        m_tool = ToolFloating;
        if (m_undoBeforeDrag)
            SaveUndo(UndoKind::Picture); // the picture still as before the white was lifted
        m_selection.BeginDrag(hit, Clamp(p));
        if (!m_selection.scaleMode())
            invalidateAll(); // only the outline shows while it is dragged
        return;
    }
    m_tool = ToolSelect;
    commitSelection();
    m_dragStart = m_dragEnd = p;
    m_banding = true;
}

// Stamps the floating selection into the current frame, if there is one. It takes no undo picture,
// so a caller that needs one must arrange that itself.
void CPelmorraView::commitSelection()
{
    m_undoBeforeDrag = false; // stamping unmoved white changes nothing
    if (m_selection.Commit(frame()))
        invalidateAll();
}

// --- commands ---------------------------------------------------------------

void CPelmorraView::setTool(Tool tool)
{
    commitSelection();
    m_tool = tool;
}

// Returns true for the ids the view handles, even when the command has nothing to do, and false
// for those it does not know.
bool CPelmorraView::OnCommand(int id)
{
    // A shortcut pressed in the middle of a drag ends the drag first, so no
    // gesture carries on into another tool or another frame.
    if (m_capture)
        cancelGesture();
    // The tool's number is the distance from kSelect, as the assertions at the top guarantee.
    // Select itself lies outside this range, because it must not stamp a floating selection.
    if (id >= Cmd::kPencil && id <= Cmd::kSolidEllipse) {
        setTool(static_cast<Tool>(id - Cmd::kSelect));
        return true;
    }
    if (id >= Cmd::kScreentone0 && id <= Cmd::kScreentone7) {
        m_screentone = id - Cmd::kScreentone0;
        m_tile = Screentone::MakeTile(m_screentone);
        return true;
    }
    if (id >= Cmd::kModeScale && id <= Cmd::kModeFree) {
        // The mode cannot change while a selection floats; IsCommandEnabled shows the same rule to
        // the window.
        if (m_tool != ToolFloating)
            m_selection.setMode(static_cast<FloatingSelection::Mode>(id - Cmd::kModeScale));
        return true;
    }
    switch (id) {
    case Cmd::kSelect:
        m_tool = ToolSelect; // a floating selection stays
        return true;
    case Cmd::kCopy:
        OnEditCopy();
        return true;
    case Cmd::kCut:
        OnEditCut();
        return true;
    case Cmd::kPaste:
        OnEditPaste();
        return true;
    case Cmd::kInsertBitmap:
        OnInsertBitmap();
        return true;
    case Cmd::kPreviousFrame:
        OnPreviousFrame();
        return true;
    case Cmd::kNextFrame:
        OnNextFrame();
        return true;
    case Cmd::kBackTen:
    case Cmd::kBackOne:
    case Cmd::kForwardOne:
    case Cmd::kForwardTen: {
        // The table needs the four ids to follow one another in this order: kForwardOne is 2 after
        // kBackTen and picks 1.
        const int steps[] = {-10, -1, 1, 10};
        MoveBy(steps[id - Cmd::kBackTen]);
        return true;
    }
    case Cmd::kFirstFrame:
        GoTo(0);
        return true;
    case Cmd::kLastFrame:
        GoTo(m_doc.GetFrameCount() - 1);
        return true;
    case Cmd::kInsertFrame:
        OnInsertFrame();
        return true;
    case Cmd::kDeleteFrame:
        OnDeleteFrame();
        return true;
    case Cmd::kClearFrame:
        OnClearFrame();
        return true;
    case Cmd::kImport:
        OnImport();
        return true;
    case Cmd::kNeighbourMerge:
        OnNeighbourMerge();
        return true;
    case Cmd::kUndo:
        // OnUndo does not test this itself. Without the check it would put an outdated picture
        // into the frame.
        if (m_canUndo)
            OnUndo();
        return true;
    case Cmd::kRedo:
        if (m_canRedo)
            OnRedo();
        return true;
    case Cmd::kReverse:
        std::swap(m_leftWhite, m_rightWhite);
        return true;
    case Cmd::kTracePrevious:
    case Cmd::kTraceNext:
        (id == Cmd::kTracePrevious ? m_tracePrevious : m_traceNext) ^= true;
        // The onion picture is cached, so a changed trace flag shows only after it is built again.
        rebuildOnion();
        invalidateAll();
        return true;
    default:
        return false;
    }
}

bool CPelmorraView::IsCommandEnabled(int id) const
{
    if (id >= Cmd::kModeScale && id <= Cmd::kModeFree)
        return m_tool != ToolFloating;
    switch (id) {
    case Cmd::kPreviousFrame:
        return m_current > 0;
    case Cmd::kUndo:
        return m_canUndo;
    case Cmd::kRedo:
        return m_canRedo;
    // Commands not listed count as enabled. Next Frame is among them, since it appends a frame
    // when there is none to go to.
    default:
        return true;
    }
}

bool CPelmorraView::IsCommandChecked(int id) const
{
    if (id >= Cmd::kPencil && id <= Cmd::kSolidEllipse)
        return m_tool == id - Cmd::kSelect;
    if (id >= Cmd::kScreentone0 && id <= Cmd::kScreentone7)
        return m_screentone == id - Cmd::kScreentone0;
    if (id >= Cmd::kModeScale && id <= Cmd::kModeFree)
        return m_selection.mode() == id - Cmd::kModeScale;
    switch (id) {
    case Cmd::kSelect:
        // Lifting or pasting switches to the floating tool, which has no button of its own, so
        // Select stays checked for both.
        return m_tool == ToolSelect || m_tool == ToolFloating;
    case Cmd::kReverse:
        return m_leftWhite;
    case Cmd::kTracePrevious:
        return m_tracePrevious;
    case Cmd::kTraceNext:
        return m_traceNext;
    default:
        return false;
    }
}

// --- clipboard --------------------------------------------------------------

void CPelmorraView::CopyToClipboard(const CFrameBitmap& picture)
{
    // A clipboard that cannot be opened is left alone without a word.
    (void)platform::ui::clipboard()->putDib(DibCodec::Encode(picture));
}

bool CPelmorraView::PasteFromClipboard()
{
    std::string dib;
    switch (platform::ui::clipboard()->getDib(dib)) {
    case platform::ui::ClipboardResult::CannotOpen:
        m_host.ShowMessage("オープンに失敗");
        return false;
    case platform::ui::ClipboardResult::NoImage:
        m_host.ShowMessage("データ取得に失敗");
        return false;
    case platform::ui::ClipboardResult::Ok:
        break;
    }
    try {
        // Decoding comes first, so a picture that cannot be read throws before the selection is
        // replaced. The tool changes to floating after success only.
        m_selection.Place(DibCodec::Decode(dib));
    } catch (const DibCodec::Error& e) {
        m_host.ShowMessage(e.failure() == DibCodec::Failure::Not24Bit ? "24 ビット DIB でない" : "なんかエラー");
        return false;
    }
    m_tool = ToolFloating;
    return true;
}

void CPelmorraView::OnEditCopy()
{
    if (m_tool != ToolFloating) {
        CopyToClipboard(frame());
        return;
    }
    // The selection as it shows, scaled or turned, not the area it was
    // lifted from; corners squeezed onto a line show nothing to copy.
    if (const std::optional<CFrameBitmap> shown = m_selection.Picture())
        CopyToClipboard(*shown);
}

void CPelmorraView::OnEditCut()
{
    // The undo picture includes the floating selection, so Undo after a cut brings it back as part
    // of the frame.
    SaveUndo(UndoKind::Picture);
    if (m_tool == ToolFloating) {
        if (const std::optional<CFrameBitmap> shown = m_selection.Picture())
            CopyToClipboard(*shown);
        m_selection.Drop(); // the lifted area stays white
    } else {
        CopyToClipboard(frame());
    }
    invalidateAll();
    m_doc.SetModifiedFlag();
}

void CPelmorraView::OnEditPaste()
{
    // Taken with the earlier selection already stamped in, so Undo removes the pasted picture but
    // not the selection it replaced.
    SaveUndo(UndoKind::Picture);
    commitSelection();
    PasteFromClipboard();
    invalidateAll();
    m_doc.SetModifiedFlag();
}

void CPelmorraView::OnInsertBitmap()
{
    const auto path = m_host.AskOpenFile("bmp", "BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    if (path) {
        try {
            // Read before SaveUndo, so a file that fails leaves the earlier undo step usable.
            CFrameBitmap picture = DibCodec::ReadFile(*path);
            SaveUndo(UndoKind::Picture);
            commitSelection();
            m_selection.Place(std::move(picture));
            m_tool = ToolFloating;
            m_doc.SetModifiedFlag();
        } catch (const DibCodec::Error& e) {
            // Insert Bitmap passes over a picture it cannot use without a
            // word: the picture simply does not appear. A path that holds no
            // file at all (a folder, a pipe, a device) is named, so the user
            // knows why nothing happened.
            if (e.failure() == DibCodec::Failure::Unopenable)
                m_host.ShowMessage(e.what());
        }
    }
    invalidateAll();
}

// --- frames -------------------------------------------------------------------

void CPelmorraView::refresh()
{
    // Call this after the current index or a neighbouring frame changes: the delay field and the
    // onion depend on both.
    m_host.SetDelayField(m_doc.GetFrameDelay(m_current));
    rebuildOnion();
    invalidateAll();
}

void CPelmorraView::forgetUndo()
{
    // The undo images do not record which frame they came from. Kept after a move, they would be
    // applied to the wrong one.
    m_canUndo = m_canRedo = false;
}

void CPelmorraView::GoTo(size_t index)
{
    // Stamping writes into the current frame, so it must come before the index changes.
    commitSelection();
    if (index < m_doc.GetFrameCount()) {
        m_current = index;
        refresh();
    }
    forgetUndo();
}

void CPelmorraView::OnPreviousFrame()
{
    commitSelection();
    if (m_current > 0) {
        --m_current;
        refresh();
    }
    forgetUndo();
}

void CPelmorraView::OnNextFrame()
{
    commitSelection();
    ++m_current;
    // Stepping past the last frame appends a white one. The index is out of range for a moment, so
    // frame() must not be used until it is corrected.
    if (m_current >= m_doc.GetFrameCount()) {
        m_current = m_doc.AddFrame();
        m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
    }
    refresh();
    forgetUndo();
}

void CPelmorraView::MoveBy(int step)
{
    const long long count = static_cast<long long>(m_doc.GetFrameCount());
    // Wraps at both ends. With 12 frames, going back 10 from index 3 gives -7, and adding 12 makes
    // 5; going forward 10 from index 8 gives 18, which becomes 6. Signed numbers are needed for
    // the first case.
    long long index = (static_cast<long long>(m_current) + step) % count;
    if (index < 0)
        index += count;
    GoTo(static_cast<size_t>(index));
}

void CPelmorraView::deleteCurrent()
{
    m_doc.DeleteFrame(m_current);
    // The refill comes before the index test. With no frames and index 0, the decrement below
    // would wrap the unsigned index. Deleting index 4 of 5 leaves 4 frames, so the index becomes
    // 3.
    if (m_doc.GetFrameCount() == 0)
        m_doc.AddFrame();
    if (m_current == m_doc.GetFrameCount())
        --m_current;
    // The preview range must never reach past the last frame.
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
}

void CPelmorraView::OnInsertFrame()
{
    commitSelection();
    SaveUndo(UndoKind::InsertedFrame);
    // The new frame takes the current index and the old one moves up by one, so the view now shows
    // the white frame.
    m_doc.InsertFrame(m_current);
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
    refresh();
}

void CPelmorraView::OnDeleteFrame()
{
    if (!m_host.Confirm("Delete the currently selected frames? ", "Delete? "))
        return;
    commitSelection();
    // The picture must be copied while the frame still exists, since deleting destroys it.
    SaveUndo(UndoKind::DeletedFrame);
    deleteCurrent();
    refresh();
}

void CPelmorraView::OnClearFrame()
{
    if (!m_host.Confirm("このﾌﾚｰﾑをｸﾘｱします。よろしいですか？", "ﾌﾚｰﾑｸﾘｱ"))
        return;
    commitSelection();
    SaveUndo(UndoKind::Picture);
    // A new white frame in its place, with its own delay back to 0.
    m_doc.DeleteFrame(m_current);
    // After the last frame is removed, its old index is out of range and InsertFrame would put the
    // new one at the front. AddFrame puts it back at the end.
    if (m_current == m_doc.GetFrameCount())
        m_doc.AddFrame();
    else
        m_doc.InsertFrame(m_current);
    refresh();
}

void CPelmorraView::OnImport()
{
    const auto path = m_host.AskOpenFile("pmr", "ext Files (*.pmr)|*.pmr|All Files (*.*)|*.*||");
    if (path) {
        // The selection belongs to the frame at the current index, which names the first imported
        // frame after a successful import.
        commitSelection();
        try {
            if (m_doc.ImportDocument(*path, m_current) > 0)
                forgetUndo(); // the current index now names another frame
        } catch (const DocumentError& e) {
            m_host.ShowMessage(e.what());
        }
        m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
        refresh();
    }
    invalidateAll();
}

void CPelmorraView::OnNeighbourMerge()
{
    // Merging needs a neighbour on both sides, so the first and the last frame are left alone.
    if (m_current == 0 || m_current + 1 >= m_doc.GetFrameCount())
        return;
    commitSelection();
    SaveUndo(UndoKind::Picture);
    const CFrameBitmap merged =
        FrameOps::Merge(*m_doc.GetFrameBitmap(m_current - 1), frame(), *m_doc.GetFrameBitmap(m_current + 1));
    // Just the bits are replaced, so the frame keeps its own delay. The neighbours are unchanged
    // and the onion need not be rebuilt.
    frame().SetBits(merged.bits());
    m_doc.SetModifiedFlag(); // the frame changed: closing must ask to save
    invalidateAll();
}

// --- undo -----------------------------------------------------------------------

void CPelmorraView::SaveUndo(UndoKind kind)
{
    // Whatever was held back for the first drag of lifted white is now settled, because this call
    // takes the picture itself.
    m_undoBeforeDrag = false;
    m_canUndo = true;
    m_canRedo = false;
    m_undoKind = kind;
    // The picture as it shows: a floating selection is part of it, though
    // its area of the frame is white until it is stamped (a Cut drops it).
    m_undoImage->SetBits(frame().bits());
    if (m_selection.IsFloating()) {
        // A copy is stamped, so the real selection goes on floating.
        FloatingSelection stamped = m_selection;
        stamped.Commit(*m_undoImage);
    }
}

void CPelmorraView::OnUndo()
{
    // Stamps first, so the redo picture includes what was floating and Redo brings it back.
    commitSelection();
    switch (m_undoKind) {
    case UndoKind::Picture:
        m_redoImage->SetBits(frame().bits());
        frame().SetBits(m_undoImage->bits());
        break;
    case UndoKind::DeletedFrame:
        m_doc.InsertFrame(m_current);
        frame().SetBits(m_undoImage->bits());
        break;
    case UndoKind::InsertedFrame:
        // The inserted frame's picture is kept before the frame is deleted, because OnRedo fills
        // the new frame from it.
        m_redoImage->SetBits(frame().bits());
        deleteCurrent();
        break;
    }
    // With a single step stored, undo and redo take turns; m_undoKind stays as it is, so OnRedo
    // knows what to repeat.
    m_canUndo = false;
    m_canRedo = true;
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
    m_doc.SetModifiedFlag(); // undo changes the document too
    refresh();
}

void CPelmorraView::OnRedo()
{
    commitSelection();
    switch (m_undoKind) {
    case UndoKind::Picture:
        // m_undoImage still holds the picture from before the change, so it need not be saved
        // again for the next undo.
        frame().SetBits(m_redoImage->bits());
        break;
    case UndoKind::DeletedFrame:
        // Copied again before the deletion, so that a further Undo restores the frame as it is
        // now.
        m_undoImage->SetBits(frame().bits());
        deleteCurrent();
        break;
    case UndoKind::InsertedFrame:
        m_doc.InsertFrame(m_current);
        frame().SetBits(m_redoImage->bits());
        break;
    }
    m_canUndo = true;
    m_canRedo = false;
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));
    m_doc.SetModifiedFlag();
    refresh();
}
