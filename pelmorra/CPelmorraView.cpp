#include "CPelmorraView.h"

#include "CPelmorraDoc.h"
#include "FrameOps.h"
#include "FramePainter.h"
#include "PelmorraCommands.h"
#include "ViewHost.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Cmd = PelmorraCommand;

// The onion factor 0.2: 256 - floor(0.2 * 256) = 205 for the dominant
// channel, 2 * 205 - 256 = 154 for the others.
const platform::ui::Color CPelmorraView::kPreviousTint{154, 154, 205};
const platform::ui::Color CPelmorraView::kNextTint{205, 154, 154};

CPelmorraView::CPelmorraView(CPelmorraDoc& doc, ViewHost& host) : m_doc(doc), m_host(host)
{
    OnInitialUpdate();
}

void CPelmorraView::OnInitialUpdate()
{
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
    m_dragWidth = -1;
    m_polygonActive = false;
    m_banding = false;
    m_selection = FloatingSelection{};
    m_width = m_doc.GetSize().width;
    m_height = m_doc.GetSize().height;
    m_undoImage.emplace(m_width, m_height);
    m_redoImage.emplace(m_width, m_height);
    m_undoKind = 0;
    m_canUndo = m_canRedo = false;

    m_host.SetWidthFields(m_leftWidth, m_rightWidth);
    m_host.SetDelayField(m_doc.GetFrameDelay(0));
    m_host.SetZoomField(m_zoom);
    m_host.ResetPreviewRange();
    m_host.SetPreviewLimit(static_cast<int>(m_doc.GetFrameCount()));

    rebuildOnion();
    m_tile = Screentone::MakeTile(m_screentone);
    invalidateAll();
}

// --- coordinates ------------------------------------------------------------

CFrameBitmap& CPelmorraView::frame()
{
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
    return {p.x * m_zoom + kMargin, p.y * m_zoom + kMargin};
}

ImagePoint CPelmorraView::Clamp(ImagePoint p) const
{
    return {std::clamp(p.x, 0, m_width), std::clamp(p.y, 0, m_height)};
}

ImagePoint CPelmorraView::GetScrollSize() const
{
    return {m_zoom * m_width + 2 * kMargin, m_zoom * m_height + 2 * kMargin};
}

CPelmorraView::Cursor CPelmorraView::CursorAt(int x, int y) const
{
    const ImagePoint p = ImageFromWindow(x, y);
    const bool overImage = x >= kMargin && y >= kMargin && imageRect().contains(p);
    if (!overImage)
        return Cursor::Default;
    return m_leftWhite ? Cursor::Unchanged : Cursor::Drawing;
}

void CPelmorraView::SetButtonWidth(Button b, int width)
{
    (b == Button::Left ? m_leftWidth : m_rightWidth) = width;
}

void CPelmorraView::invalidate(const ImageRect& r)
{
    m_dirty = m_dirty.united(r.intersected(imageRect()));
}

void CPelmorraView::invalidateAll()
{
    m_dirty = imageRect();
}

ImageRect CPelmorraView::TakeDirty()
{
    const ImageRect dirty = m_dirty;
    m_dirty = {};
    return dirty;
}

// --- picture ----------------------------------------------------------------

void CPelmorraView::rebuildOnion()
{
    const CFrameBitmap* previous = m_tracePrevious && m_current > 0 ? m_doc.GetFrameBitmap(m_current - 1) : nullptr;
    const CFrameBitmap* next = m_traceNext ? m_doc.GetFrameBitmap(m_current + 1) : nullptr;
    if (previous)
        FrameOps::Tint(*previous, kPreviousTint, m_onion, false);
    if (next)
        FrameOps::Tint(*next, kNextTint, m_onion, previous != nullptr);
    if (!previous && !next) {
        m_onion.setSize(m_width, m_height);
        m_onion.fill(platform::ui::Color::white());
    }
}

platform::ui::Image CPelmorraView::Compose() const
{
    platform::ui::Image work = m_onion;
    CFrameBitmap scratch = frame();
    drawShape(scratch, true);
    m_selection.Show(scratch);
    FrameOps::Tint(scratch, platform::ui::Color::black(), work, true);
    return work;
}

FloatingSelection::Overlay CPelmorraView::GetOverlay() const
{
    if (m_banding)
        return m_selection.BandOverlay(ImageRect{m_dragStart.x, m_dragStart.y, m_dragEnd.x, m_dragEnd.y});
    return m_selection.GetOverlay();
}

// The shape of the line, polygon, rectangle and ellipse tools between the
// drag's start and end: the preview while dragging, the final drawing on
// release.
void CPelmorraView::drawShape(CFrameBitmap& target, bool preview) const
{
    (void)preview; // the preview follows the final drawing's rules exactly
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
    return r.inflated(std::max(m_dragWidth, 0) + 1);
}

// --- mouse ------------------------------------------------------------------

void CPelmorraView::OnButtonDown(Button button, int x, int y)
{
    const ImagePoint p = ImageFromWindow(x, y);
    if (m_capture) {
        if (m_tool == ToolPolygon && m_polygonActive) {
            // Every further press draws the segment so far and starts the next.
            FramePainter painter(frame());
            painter.SetPen(m_dragWidth, m_dragWhite);
            painter.MoveTo(m_dragStart);
            painter.LineTo(m_dragEnd);
            m_gestureChanged = true;
            invalidate(shapeBounds());
            m_dragStart = m_dragEnd;
            return;
        }
        cancelGesture();
        return;
    }
    m_capture = Gesture{button, GetButtonWhite(button), GetButtonWidth(button)};
    m_gestureChanged = false;
    pressStep(p);
    moveStep(p);
}

void CPelmorraView::OnMouseMove(int x, int y)
{
    if (m_capture)
        moveStep(ImageFromWindow(x, y));
}

void CPelmorraView::OnButtonUp(Button button, int x, int y)
{
    if (!m_capture || m_capture->button != button)
        return;
    releaseStep(ImageFromWindow(x, y));
    if (!(m_tool == ToolPolygon && m_polygonActive))
        m_capture.reset();
    m_doc.SetModifiedFlag();
}

void CPelmorraView::OnButtonDblClk(Button /*button*/, int x, int y)
{
    if (!m_capture)
        return; // the second click of a double-click starts nothing
    const ImagePoint p = ImageFromWindow(x, y);
    if (m_tool == ToolPolygon && m_polygonActive) {
        FramePainter painter(frame());
        painter.SetPen(m_dragWidth, m_dragWhite);
        painter.MoveTo(m_dragStart);
        painter.LineTo(m_dragEnd);
        invalidate(shapeBounds());
        m_polygonActive = false;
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
    if (m_gestureChanged)
        m_doc.SetModifiedFlag();
}

void CPelmorraView::pressStep(ImagePoint p)
{
    const Gesture& g = *m_capture;
    switch (m_tool) {
    case ToolPencil: {
        SaveUndo(0);
        m_last = p;
        FramePainter painter(frame());
        painter.SetPen(g.width, g.white);
        painter.MoveTo(p);
        painter.LineTo(p);
        if (g.width == 1)
            painter.LineTo({p.x - 1, p.y});
        m_gestureChanged = true;
        invalidate(ImageRect{p.x, p.y, p.x, p.y}.inflated(g.width + 1));
        break;
    }
    case ToolFill: {
        SaveUndo(0);
        FramePainter painter(frame());
        painter.SetPatternBrush(m_tile, g.white);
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
        SaveUndo(0);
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
        painter.MoveTo(m_last);
        painter.LineTo(p);
        if (g.width == 1)
            painter.LineTo({p.x - 1, p.y});
        invalidate(ImageRect::spanning(m_last, p).inflated(g.width + 1));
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
        invalidate(shapeBounds());
        m_dragEnd = p;
        invalidate(shapeBounds());
        break;
    case ToolPolygon:
        if (!m_polygonActive)
            break;
        invalidate(shapeBounds());
        m_dragEnd = Clamp(p);
        invalidate(shapeBounds());
        break;
    case ToolSelect:
    case ToolFloating:
        if (m_banding) {
            m_dragEnd = p;
        } else if (m_selection.dragging()) {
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
        drawShape(frame(), false);
        invalidate(shapeBounds());
        m_dragWidth = -1;
        break;
    case ToolSelect:
        if (m_banding) {
            m_banding = false;
            SaveUndo(0);
            if (m_selection.Lift(ImageRect{m_dragStart.x, m_dragStart.y, m_dragEnd.x, m_dragEnd.y}, frame()))
                m_tool = ToolFloating;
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

void CPelmorraView::selectPress(ImagePoint p)
{
    const FloatingSelection::Handle hit = m_selection.HitTest(p);
    if (hit != FloatingSelection::None) {
        // A floating selection is dragged whichever of the two tools is
        // chosen, so it is never lifted over (and lost) by a stale band.
        m_tool = ToolFloating;
        m_selection.BeginDrag(hit, Clamp(p));
        return;
    }
    m_tool = ToolSelect;
    commitSelection();
    m_dragStart = m_dragEnd = p;
    m_banding = true;
}

void CPelmorraView::commitSelection()
{
    if (m_selection.Commit(frame()))
        invalidateAll();
}

// --- commands ---------------------------------------------------------------

void CPelmorraView::setTool(Tool tool)
{
    commitSelection();
    m_tool = tool;
}

bool CPelmorraView::OnCommand(int id)
{
    if (id >= Cmd::Pencil && id <= Cmd::SolidEllipse) {
        setTool(static_cast<Tool>(id - Cmd::Select));
        return true;
    }
    if (id >= Cmd::Screentone0 && id <= Cmd::Screentone7) {
        m_screentone = id - Cmd::Screentone0;
        m_tile = Screentone::MakeTile(m_screentone);
        return true;
    }
    if (id >= Cmd::ModeScale && id <= Cmd::ModeFree) {
        if (m_tool != ToolFloating)
            m_selection.setMode(static_cast<FloatingSelection::Mode>(id - Cmd::ModeScale));
        return true;
    }
    switch (id) {
    case Cmd::Select:
        m_tool = ToolSelect; // a floating selection stays
        return true;
    case Cmd::Reverse:
        std::swap(m_leftWhite, m_rightWhite);
        return true;
    case Cmd::TracePrevious:
    case Cmd::TraceNext:
        (id == Cmd::TracePrevious ? m_tracePrevious : m_traceNext) ^= true;
        rebuildOnion();
        invalidateAll();
        return true;
    default:
        return false;
    }
}

bool CPelmorraView::IsCommandEnabled(int id) const
{
    if (id >= Cmd::ModeScale && id <= Cmd::ModeFree)
        return m_tool != ToolFloating;
    return true;
}

bool CPelmorraView::IsCommandChecked(int id) const
{
    if (id >= Cmd::Pencil && id <= Cmd::SolidEllipse)
        return m_tool == id - Cmd::Select;
    if (id >= Cmd::Screentone0 && id <= Cmd::Screentone7)
        return m_screentone == id - Cmd::Screentone0;
    if (id >= Cmd::ModeScale && id <= Cmd::ModeFree)
        return m_selection.mode() == id - Cmd::ModeScale;
    switch (id) {
    case Cmd::Select:
        return m_tool == ToolSelect || m_tool == ToolFloating;
    case Cmd::Reverse:
        return m_leftWhite;
    case Cmd::TracePrevious:
        return m_tracePrevious;
    case Cmd::TraceNext:
        return m_traceNext;
    default:
        return false;
    }
}

// --- undo -------------------------------------------------------------------

void CPelmorraView::SaveUndo(int kind)
{
    m_canUndo = true;
    m_canRedo = false;
    m_undoKind = kind;
    m_undoImage->SetBits(frame().bits());
}
