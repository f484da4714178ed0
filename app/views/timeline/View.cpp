/*
 * Holds the tracks, the visible frame range and the marker selection, and paints them into a back
 * buffer. A paint measures the tracks, derives the pixel mapping and lets each visible track draw
 * itself and list its drawn markers; hit tests later read what that paint left behind. Mouse and
 * key handling belongs to the controller and its states. Calls to the window are skipped while
 * none is attached, and marker moves leave as commands through the engine.
 */
#include "app/views/timeline/View.h"

#include "app/controls/ClientRect.h"
#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/states/DragSelectState.h"
#include "app/views/timeline/states/DragZoomState.h"
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/FrameStatusListener.h"
#include "app/views/timeline/OrvSViewEngine.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/states/MoveState.h"
#include "app/views/timeline/states/PanState.h"
#include "app/views/timeline/states/ResizeLeftState.h"
#include "app/views/timeline/states/ResizeRightState.h"
#include "app/views/timeline/states/SelectOrMoveState.h"
#include "app/views/timeline/states/WaitState.h"
#include "app/views/timeline/WholeFrame.h"
#include "app/views/timeline/states/ZoomState.h"
#include "base/core/commands/Command.h"
#include "base/core/persist/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cmath>

namespace MultiTrackView {

View::View() : View(OrvSViewEngine::instance()) {}

// The engine is kept as a plain pointer and not owned, so it has to outlive the view.
View::View(ViewEngine& engine) : m_engine(&engine)
{
    resetPreferences();
    // Not virtual here: a derived view is not made yet.
    View::createStates();
    // Comes after createStates(), so that the wait state is registered before it is made current.
    m_controller.setState(kWaitState);
    m_drawnMarkers.reserve(kDrawnMarkersReserve);
}

// The controller owns the states under their ids; each state keeps to the same controller and this
// view.
void View::createStates()
{
    using namespace MultiTrackViewStates;
    m_controller.addState(kWaitState, std::make_unique<WaitState>(m_controller, *this));
    m_controller.addState(kPanState, std::make_unique<PanState>(m_controller, *this));
    m_controller.addState(kZoomState, std::make_unique<ZoomState>(m_controller, *this));
    m_controller.addState(kDragZoomState, std::make_unique<DragZoomState>(m_controller, *this));
    m_controller.addState(kSelectOrMoveState, std::make_unique<SelectOrMoveState>(m_controller, *this));
    m_controller.addState(kDragSelectState, std::make_unique<DragSelectState>(m_controller, *this));
    m_controller.addState(kMoveState, std::make_unique<MoveState>(m_controller, *this));
    m_controller.addState(kResizeLeftState, std::make_unique<ResizeLeftState>(m_controller, *this));
    m_controller.addState(kResizeRightState, std::make_unique<ResizeRightState>(m_controller, *this));
}

void View::resetPreferences()
{
    m_preferences = ViewPreferences{};
    // Lifts a suspension without repainting; resumePainting() is the call that also brings the
    // picture up to date.
    m_paintSuspended = false;
}

void View::setCursorShape(int index)
{
    // Without a window the request is dropped, not remembered: a window attached later does not
    // receive it. The wrappers below work the same way.
    if (m_window != nullptr)
        m_window->setCursorShape(index);
}

void View::startTimer(int intervalMs)
{
    // One id serves the whole view, so it has a single timer and stopTimer() needs no argument.
    if (m_window != nullptr)
        m_window->startTimer(kTimerId, intervalMs);
}

void View::stopTimer()
{
    if (m_window != nullptr)
        m_window->stopTimer(kTimerId);
}

void View::captureMouse()
{
    if (m_window != nullptr)
        m_window->captureMouse();
}

void View::releaseMouse()
{
    if (m_window != nullptr)
        m_window->releaseMouse();
}

void View::invalidate()
{
    if (m_window != nullptr)
        m_window->invalidate();
}

void View::updateNow()
{
    if (m_window != nullptr)
        m_window->updateNow();
}

void View::requestMouseLeave()
{
    if (m_window != nullptr)
        m_window->requestMouseLeave();
}

void View::takeFocus()
{
    if (m_window != nullptr)
        m_window->takeFocus();
}

bool View::isAltKeyDown() const
{
    return m_window != nullptr && m_window->isAltKeyDown();
}

ClientPoint View::pointerClientPosition() const
{
    // Without a window the result is a default point, which callers cannot tell from a real
    // position of the same value.
    return m_window != nullptr ? m_window->pointerClientPosition() : ClientPoint{};
}

ScreenPoint View::pointerScreenPosition() const
{
    return m_window != nullptr ? m_window->pointerScreenPosition() : ScreenPoint{};
}

bool View::placePointer(const ScreenPoint& point)
{
    return m_window != nullptr && m_window->placePointer(point);
}

ScreenPoint View::clientToScreen(const ClientPoint& point) const
{
    // The pointer is at both of its positions at once: their difference is
    // where the client area sits.
    const ScreenPoint origin = pointerScreenPosition();
    const ClientPoint pointer = pointerClientPosition();
    // With the pointer at 500, 400 on the screen and 100, 50 in the client area, the area starts
    // at 400, 350, so client point 10, 20 becomes 410, 370.
    return {origin.x - pointer.x + point.x, origin.y - pointer.y + point.y};
}

int View::popupMenu(platform::ui::Menu& menu, const ScreenPoint& point)
{
    return menu.track(point.x, point.y);
}

bool View::isWindowAt(const ScreenPoint& point) const
{
    return m_window != nullptr && m_window->isWindowAt(point);
}

void View::setTooltipShown(bool shown)
{
    // An unchanged state returns early, so repeated calls from mouse moves cost no repaint.
    if (shown == m_tooltipShown)
        return;
    m_tooltipShown = shown;
    invalidate();
}

void View::resumePainting()
{
    // Cleared first, because onPaint() refuses to paint while it is set and updateNow() below
    // would then show nothing new.
    m_paintSuspended = false;
    relayout(kComputeHeight);
    updateNow();
}

void View::onSize(int width, int height)
{
    // The scroll bar compares the content with the new height.
    setClientSize(width, height);
    updateScrollBar();
    // A new image replaces the old one and loses its picture until the next paint. Negative sizes
    // are taken as zero.
    m_backBuffer = platform::ui::Image(std::max(width, 0), std::max(height, 0));
}

bool View::onPaint()
{
    if (m_paintSuspended)
        return false;
    paint();
    return true;
}

void View::paint()
{
    if (m_backBuffer.empty())
        return;
    platform::ui::Canvas canvas(m_backBuffer);
    // A fresh buffer holds nothing the tracks do not cover: it starts in the
    // background colour rather than in what the last paint left.
    canvas.setBrushColor(platform::ui::Color::fromBgr(deviceColour(slotColour(kBackgroundColour))));
    m_backBuffer.fill(canvas.brushColor());

    // The tracks list their markers anew while drawing. Without this, hit tests would find markers
    // twice, or ones no longer drawn.
    clearDrawnMarkers();
    m_gdiCache.clearBatches();

    // The form without an argument only sums the heights; it leaves the pane alone, so painting
    // cannot trigger a resize.
    relayout();
    int widest = 0;
    for (const auto& track : m_tracks) {
        if (track->m_isVisible)
            widest = std::max(widest, m_headerBoldFont.textExtent(track->m_displayName).width + kHeaderLabelMargin);
    }
    // Must precede updateMapping(), as the time area begins where the header ends. With 200 for
    // the header and a client width of 1000, 800 pixels remain for frames.
    m_headerWidth = widest;
    updateMapping();

    const int offset = scrollOffset(m_scrollPosition);
    // A scrolled view starts above the window: with an offset of 50 the first track begins at -50.
    // Each visible track then moves the top down by its own height.
    ClientRect layout{0, -offset, m_clientWidth, m_clientHeight};
    const platform::ui::Font* previousFont = m_selectedFont;
    selectFont(m_trackFont);
    for (const auto& track : m_tracks) {
        if (!track->m_isVisible)
            continue;
        track->draw(canvas, layout);
        layout.top += track->m_height;
    }
    drawGridLines();
    // Tracks and grid only collect lines in batches; drawing them here puts them over the track
    // contents.
    m_gdiCache.flushBatches(canvas);

    PaintMessage message;
    message.canvas = &canvas;
    // The current state paints after the tracks and the grid, so what it draws lies on top of
    // them.
    m_controller.onPaint(message);

    if (m_tooltipShown && m_preferences.tooltipsEnabled)
        drawTooltip(canvas);
    // Puts back the font that was selected before the paint, whatever the tracks or states chose
    // since.
    m_selectedFont = previousFont;
}

void View::drawGridLines()
{
    const std::uint32_t lines = deviceColour(slotColour(kLinesColour));
    const std::uint32_t divider = deviceColour(slotColour(kDividerColour));
    GdiObjectCache::LineBatch& outer = m_gdiCache.lineBatch(lines, 1, false);
    GdiObjectCache::LineBatch& inner = m_gdiCache.lineBatch(divider, 1, false);
    // Each pair of points is one separate line, so points must be added two at a time.
    const auto segment = [](GdiObjectCache::LineBatch& batch, int x1, int y1, int x2, int y2) {
        batch.addPoint(x1, y1);
        batch.addPoint(x2, y2);
    };
    for (const auto& track : m_tracks) {
        if (!track->m_isVisible)
            continue;
        const ClientRect& bounds = track->m_bounds;
        segment(outer, 0, bounds.bottom - 1, 0, bounds.top - 1);
        // Marks the edge between header and time area; tracks that accept clicks go without it.
        if (!track->acceptsClicks())
            segment(inner, m_headerWidth, bounds.bottom - 1, m_headerWidth, bounds.top - 1);
        segment(outer, bounds.right - 1, bounds.bottom - 1, bounds.right - 1, bounds.top - 1);
        // The bottom line of a track also serves as the top line of the next, so just the first
        // track in the list needs its own.
        if (track == m_tracks.front())
            segment(outer, 0, bounds.top, m_clientWidth, bounds.top);
        segment(outer, 0, bounds.bottom, m_clientWidth, bounds.bottom);
    }
}

View::TooltipLayout View::layoutTooltip(const ClientPoint& pointer)
{
    TooltipLayout layout;
    CompositeTrack* track = trackAt(pointer);
    if (track == nullptr)
        return layout;
    // Starts with the track's own lines, which stay for the header and for a collapsed track.
    layout.lines = track->m_infoLines;
    if (pointer.x > m_headerWidth && !track->m_isCollapsed) {
        // Over the time area of an open track the marker speaks instead of the track; where no
        // marker lies, the lines stay empty.
        layout.lines.clear();
        if (Marker* marker = markerAt(pointer))
            getTooltipLines(*marker, layout.lines);
    }
    if (!layout.shown())
        return layout;

    const int pad = m_preferences.tooltipPadding;
    std::vector<platform::ui::Font::Extent> extents;
    int maxWidth = 0;
    int maxHeight = 0;
    // Height is one padding plus, per line, its height and another padding: two lines of 12 with a
    // padding of 4 give 4 + 16 + 16 = 36.
    int stackedHeight = pad;
    int rowWidth = pad;
    // Measures for both shapes in one pass, the stacked box and the single row, as the choice
    // depends on the stacked height.
    for (const std::string& line : layout.lines) {
        const platform::ui::Font::Extent extent = m_headerFont.textExtent(line);
        extents.push_back(extent);
        maxWidth = std::max(maxWidth, extent.width);
        maxHeight = std::max(maxHeight, extent.height);
        stackedHeight += extent.height + pad;
        rowWidth += extent.width + 2 * pad;
    }
    ClientRect box{pointer.x + kTooltipOffset, pointer.y + kTooltipOffset, 0, 0};
    box.right = box.left + maxWidth + 4 * pad;
    box.bottom = box.top + stackedHeight;
    // Too low for the window: the box either flips or becomes a single row.
    if (box.bottom > m_clientHeight) {
        const int width = box.right - box.left;
        const int height = box.bottom - box.top;
        if (box.top >= height) {
            // Moves the box by its size and the offset, which puts its bottom right corner exactly
            // on the pointer, since the offset added above cancels out.
            box = {box.left - width - kTooltipOffset, box.top - height - kTooltipOffset,
                   box.right - width - kTooltipOffset, box.bottom - height - kTooltipOffset};
        } else {
            // No room above either: all lines go side by side in a flat box whose top is level
            // with the pointer.
            box.top -= kTooltipOffset;
            box = {box.left, box.top, box.left + rowWidth, box.top + maxHeight + 2 * pad};
            layout.singleRow = true;
        }
    }
    layout.box = box;
    int x = box.left + 2 * pad;
    int y = box.top + pad;
    for (const platform::ui::Font::Extent& extent : extents) {
        // One origin per line and in the same order; drawTooltip() pairs the two lists by index.
        layout.textOrigins.push_back({x, y});
        if (layout.singleRow)
            x += extent.width + pad;
        else
            y += extent.height + pad;
    }
    return layout;
}

void View::drawTooltip(platform::ui::Canvas& canvas)
{
    // Uses the pointer's position at paint time, so the box follows the pointer with each repaint.
    const TooltipLayout layout = layoutTooltip(pointerClientPosition());
    if (!layout.shown())
        return;
    static const QX::Color kTooltipInk(0.0f, 0.0f, 0.0f, 1.0f);
    // With no colour in the slot the fill is left out, while outline and text are still drawn.
    if (const QX::Color* fill = colourSlot(kToolTipColour))
        drawBox(canvas, layout.box, *fill, 1, Block);
    drawBox(canvas, layout.box, kTooltipInk, 1, Solid);
    for (std::size_t line = 0; line < layout.lines.size(); ++line) {
        m_headerFont.drawText(canvas, layout.textOrigins[line].x, layout.textOrigins[line].y, layout.lines[line],
                              platform::ui::Color::black());
    }
}

int View::scrollOffset(int position) const
{
    // Held as a double so that the division below keeps its fraction; an empty view returns early
    // to avoid dividing by zero.
    const double content = m_contentHeight;
    if (content == 0.0)
        return 0;
    // Positions run from 0 to the content height, but only the part that does not fit can scroll.
    // With a content of 400 in a window of 300, position 200 gives 200 * 100 / 400 = 50, and
    // position 400 gives 100, which shows the last pixel row.
    return static_cast<int>(std::lround(position * (content - m_clientHeight) / content));
}

void View::onVScroll(ScrollRequest request, int thumbPosition)
{
    int position = m_scrollPosition;
    switch (request) {
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
        position = thumbPosition;
        break;
    case ScrollRequest::LineUp:
        position -= kScrollLineStep;
        break;
    case ScrollRequest::LineDown:
        position += kScrollLineStep;
        break;
    case ScrollRequest::PageUp:
        position -= static_cast<int>(std::floor(m_contentHeight / kScrollPagesPerContent));
        break;
    case ScrollRequest::PageDown:
        position += static_cast<int>(std::floor(m_contentHeight / kScrollPagesPerContent));
        break;
    case ScrollRequest::Other:
        // Leaves before the position is set, so other requests cause no repaint.
        return;
    }
    // The bar holds its position within its range.
    m_scrollPosition = std::clamp(position, 0, std::max(m_contentHeight, 0));
    if (m_window != nullptr)
        m_window->setScrollPosition(m_scrollPosition);
    invalidate();
}

void View::updateScrollBar()
{
    if (m_window == nullptr)
        return;
    // The bar appears when the pane floats and the content is taller than the window. The range is
    // the whole content height, as scrollOffset() expects.
    m_window->setScrollBarShown(m_window->isFloating() && m_contentHeight > m_clientHeight);
    m_window->setScrollRange(m_contentHeight);
}

void View::trackClick(CompositeTrack* track, const MouseMessage& message)
{
    // A click on no track still repaints and lays out again.
    if (track != nullptr)
        track->onClick(message);
    invalidate();
    // Paints at once, with heights the click may have changed; the relayout after it then fits the
    // pane to the new content height.
    updateNow();
    relayout(kComputeHeight);
}

void View::drawHoverLine(platform::ui::Canvas& canvas, double frame)
{
    const double whole = wholeFrame(frame);
    const int x = frameToPixel(whole);
    // Listeners hear of the frame even when the line itself is switched off.
    notifyHoverFrame(wholeFrameAsInt(frame));
    if (m_preferences.lineEnabled) {
        drawLine(canvas, {x, 0}, {x, m_contentHeight}, slotColour(kDividerColour), m_preferences.lineWidth,
                 m_preferences.lineStyle);
    }
}

View::~View() = default;

bool View::addTrack(std::unique_ptr<CompositeTrack>&& track)
{
    // On refusal nothing has been moved, so the caller still owns the track. Ids must be unique,
    // as the index holds one track for each.
    if (!track || m_trackIndex.count(track->m_id) != 0)
        return false;
    m_trackIndex[track->m_id] = track.get();
    // New tracks go to the front and thus appear at the top. The pointer in the index stays valid,
    // because moving the owner does not move the track.
    m_tracks.push_front(std::move(track));
    return true;
}

std::unique_ptr<CompositeTrack> View::removeTrack(CompositeTrack& track)
{
    const auto registered = m_trackIndex.find(track.m_id);
    // Another track under the same id stays registered: dropping its entry
    // would leave it in the list and let a second track take its id.
    if (registered == m_trackIndex.end() || registered->second != &track)
        return nullptr;
    // The index entry goes first; the track itself lives on in the returned pointer.
    m_trackIndex.erase(registered);
    const auto found = std::find_if(m_tracks.begin(), m_tracks.end(),
                                    [&track](const std::unique_ptr<CompositeTrack>& held) { return held.get() == &track; });
    if (found == m_tracks.end())
        return nullptr;
    std::unique_ptr<CompositeTrack> removed = std::move(*found);
    m_tracks.erase(found);
    return removed;
}

CompositeTrack* View::findTrack(int id) const
{
    const auto found = m_trackIndex.find(id);
    return found != m_trackIndex.end() ? found->second : nullptr;
}

CompositeTrack* View::trackAt(const ClientPoint& point) const
{
    for (const auto& track : m_tracks) {
        // Hidden tracks are skipped, as their bounds may still be those of an earlier layout.
        if (track->m_isVisible && track->m_bounds.contains(point))
            return track.get();
    }
    return nullptr;
}

Marker* View::markerAt(const ClientPoint& point) const
{
    // Searches backwards: markers drawn later lie on top, so the topmost one under the point wins.
    for (auto drawn = m_drawnMarkers.rbegin(); drawn != m_drawnMarkers.rend(); ++drawn) {
        if ((*drawn)->bounds.contains(point))
            return *drawn;
    }
    return nullptr;
}

void View::markersInRect(const ClientPoint& corner, const ClientPoint& oppositeCorner,
                         std::vector<Marker*>& result) const
{
    const ClientRect area = ClientRect::fromCorners(corner, oppositeCorner);
    for (Marker* drawn : m_drawnMarkers) {
        // Appends in drawing order and keeps what the caller's list already holds. Touched markers
        // count, not just enclosed ones.
        if (drawn->bounds.intersects(area))
            result.push_back(drawn);
    }
}

bool View::addToSelection(Marker* marker, bool makeFocused)
{
    // Keeps the list free of nulls and duplicates, which clearSelection() relies on. A marker that
    // is already selected is refused before the focus is considered.
    if (marker == nullptr || std::find(m_selection.begin(), m_selection.end(), marker) != m_selection.end())
        return false;
    m_selection.push_back(marker);
    marker->select();
    if (makeFocused)
        m_focusedMarker = marker;
    return true;
}

bool View::removeFromSelection(Marker* marker)
{
    if (marker == nullptr)
        return false;
    // The marker is told even when the list does not hold it; the result says whether it was
    // listed.
    marker->deselect();
    const auto found = std::find(m_selection.begin(), m_selection.end(), marker);
    if (found == m_selection.end())
        return false;
    m_selection.erase(found);
    return true;
}

void View::clearSelection()
{
    // Ends because each round removes the first entry. The focused marker is left as it is.
    while (!m_selection.empty())
        removeFromSelection(m_selection.front());
}

bool View::selectOnly(Marker* marker)
{
    if (marker == nullptr)
        return false;
    // Focus is set here, so the add below passes false; it succeeds because the list has just been
    // emptied.
    m_focusedMarker = marker;
    clearSelection();
    return addToSelection(marker, false);
}

bool View::toggleSelection(Marker* marker)
{
    if (marker == nullptr)
        return false;
    // Goes by the marker's own flag, so that flag and the list must agree.
    if (!marker->selected)
        return addToSelection(marker, false);
    return removeFromSelection(marker);
}

void View::replaceSelection(const std::vector<Marker*>& markers)
{
    // Empties the selection before reading the argument, so the argument must not be the selection
    // list itself.
    clearSelection();
    for (Marker* marker : markers)
        addToSelection(marker, false);
}

void View::setClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    updateMapping();
}

// Caches the linear mapping around the centre. For frames 0 to 100, a header of 200 and a width of
// 1000, the centre frame 50 lies at pixel 600 with 8 pixels per frame. It runs on a resize and in
// each paint; changing the range alone does not refresh it.
void View::updateMapping()
{
    m_frameSpan = m_visibleEnd - m_visibleStart;
    m_pixelSpan = static_cast<double>(m_clientWidth - m_headerWidth);
    m_centreFrame = (m_visibleStart + m_visibleEnd) / 2.0;
    m_centrePixel = (m_headerWidth + m_clientWidth) / 2.0;
    m_pixelsPerFrame = m_frameSpan != 0.0 ? m_pixelSpan / m_frameSpan : 0.0;
}

int View::frameToPixel(double frame) const
{
    if (m_pixelSpan <= 0.0 || m_frameSpan == 0.0)
        return m_headerWidth;
    // With the numbers above, frame 75 lands at (75 - 50) * 8 + 600 = 800. Frames outside the
    // range give pixels outside the time area.
    return wholeFrameAsInt((frame - m_centreFrame) * m_pixelsPerFrame + m_centrePixel);
}

bool View::hasTimeArea() const
{
    return m_clientWidth - m_headerWidth > 0 && m_visibleEnd - m_visibleStart != 0.0;
}

double View::pixelToFrame(int x) const
{
    double frame = m_visibleStart;
    if (hasTimeArea()) {
        // The inverse of frameToPixel(), worked out from the current range instead of the cached
        // values: at 8 pixels per frame, pixel 800 gives 50 + 200 * 0.125 = 75.
        const double framesPerPixel = (m_visibleEnd - m_visibleStart) / (m_clientWidth - m_headerWidth);
        frame = (m_visibleStart + m_visibleEnd) / 2.0 + (x - (m_clientWidth + m_headerWidth) / 2.0) * framesPerPixel;
    }
    // The range may begin before frame 0, but no caller gets a negative frame.
    return frame < 0.0 ? 0.0 : frame;
}

int View::frameAt(int x) const
{
    return wholeFrameAsInt(pixelToFrame(x));
}

void View::setVisibleRange(double start, double end)
{
    // Limits each end by itself, so an end that is cut off changes the zoom. Does not repaint; the
    // caller invalidates.
    m_visibleStart = std::max(start, kMinVisibleStart);
    m_visibleEnd = std::clamp(end, kMinVisibleEnd, kMaxVisibleEnd);
    tellRange();
}

void View::panBy(double delta)
{
    const double start = m_visibleStart + delta;
    const double end = m_visibleEnd + delta;
    // Moves both ends or neither, which keeps the zoom: a step that would carry one end past its
    // limit is dropped whole, not shortened.
    if (start >= kMinVisibleStart && end <= kMaxVisibleEnd) {
        m_visibleStart = start;
        m_visibleEnd = end;
    }
    tellRange();
}

void View::tellRange()
{
    const QX::Range<float> range(static_cast<float>(m_visibleStart), static_cast<float>(m_visibleEnd));
    // The range lives on the stack, so listeners must copy it and not keep the pointer. They are
    // also called when nothing changed.
    m_rangeChanged.fire(&range, 0);
}

void View::expandTrack(CompositeTrack* track)
{
    if (track != nullptr)
        track->setCollapsed(false);
    relayout();
}

void View::collapseTrack(CompositeTrack* track)
{
    if (track != nullptr)
        track->setCollapsed(true);
    relayout();
}

void View::expandAll()
{
    for (const auto& track : m_tracks)
        track->setCollapsed(false);
    relayout();
}

void View::collapseAll()
{
    for (const auto& track : m_tracks) {
        // Tracks not marked collapsible stay open, whereas expandAll() opens every track.
        if (track->m_isCollapsible)
            track->setCollapsed(true);
    }
    relayout();
}

void View::relayout()
{
    m_contentHeight = 0;
    for (const auto& track : m_tracks) {
        // Hidden tracks take no space, matching the loop in paint() that skips them.
        if (track->m_isVisible)
            m_contentHeight += track->m_height;
    }
}

void View::relayout(int contentHeight)
{
    // One special value asks for the sum; another height is taken as given. Either way the pane is
    // then told to fit.
    if (contentHeight == kComputeHeight)
        relayout();
    else
        m_contentHeight = contentHeight;
    if (m_window != nullptr)
        m_window->fitPaneToContent(m_contentHeight);
}

void View::moveMarkers(const std::vector<Marker*>& markers, bool preview)
{
    std::vector<std::unique_ptr<Command>> commands;
    // Groups the markers by owning track, one command each: two markers of track A and one of B
    // make two commands. Markers whose track is not in this view drop out.
    for (const auto& track : m_tracks) {
        std::vector<Marker*> ofTrack;
        for (Marker* marker : markers) {
            if (marker->ownerTrack() == track.get())
                ofTrack.push_back(marker);
        }
        if (ofTrack.empty())
            continue;
        // A track may answer with no command, and then adds nothing to the step.
        if (std::unique_ptr<Command> command = track->createMoveCommand(ofTrack, preview))
            commands.push_back(std::move(command));
    }
    // An empty macro would still be an undo step, and clear the redo list.
    if (commands.empty())
        return;
    m_engine->submitMoveMarkersStep(std::move(commands));
}

void View::notifyHoverFrame(int frame)
{
    m_frameListeners.forEachSnapshot([frame](FrameStatusListener* listener) { listener->onFrameStatus(frame); });
}

const QX::Color* View::colourSlot(const std::string& key) const
{
    const auto found = m_colourSlots.find(key);
    return found != m_colourSlots.end() ? found->second : nullptr;
}

void View::setColourSlot(const std::string& key, const QX::Color* colour)
{
    // Keeps the address, so the colour must outlive the slot. A null counts as unset.
    m_colourSlots[key] = colour;
}

const QX::Color& View::slotColour(const std::string& key) const
{
    // Static, so the returned reference stays valid when the key is unknown or its slot is null.
    static const QX::Color kUnsetSlotColour;
    const QX::Color* colour = colourSlot(key);
    return colour != nullptr ? *colour : kUnsetSlotColour;
}

} // namespace MultiTrackView
