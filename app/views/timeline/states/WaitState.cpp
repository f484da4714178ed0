/*
 * Handles the pointer, wheel and timer while no gesture runs, and turns presses into the states
 * that pan, resize, move, select or zoom. Moves, presses, double clicks and wheel turns go through
 * resetHover, so one view timer measures first the rest before the tool tip and then how long the
 * tip shows, with m_tipPhase telling the two apart. A left press on a track header other than the
 * ruler's starts no state: its track id is kept until the release decides whether it was a click.
 */
#include "app/views/timeline/states/WaitState.h"

#include "app/views/timeline/CompositeMarkerTrack.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/View.h"

namespace MultiTrackView::MultiTrackViewStates {

namespace {

// Only the first row of a track carries the box; the same x in a lower row is plain header.
bool waitStateOnExpandBox(const CompositeTrack& track, const ClientPoint& point)
{
    const MarkerTrack* row = track.subTrackAtPoint(point);
    return row != nullptr && row == track.getSubTrackAt(0) && point.x < CompositeMarkerTrack::kExpandBoxWidth;
}

} // namespace

void WaitState::resetHover()
{
    view().setTooltipShown(false);
    m_tipPhase = false;
    view().stopTimer();
    view().startTimer(view().preferences().tooltipDelay);
}

// The view's timer is shared with the next state: a tool-tip tick left running could reach
// SelectOrMoveState::onTimer and pass for its hold delay.
void WaitState::exit()
{
    view().stopTimer();
}

bool WaitState::onTimer(const TimerMessage&)
{
    if (m_tipPhase) {
        // The tip has shown long enough; nothing runs until the pointer moves.
        view().setTooltipShown(false);
        view().stopTimer();
        m_tipPhase = false;
        return true;
    }
    // A full cycle is tooltipDelay with the tip hidden, then tooltipDuration with it shown, so the
    // timer is restarted with the other interval.
    view().stopTimer();
    view().startTimer(view().preferences().tooltipDuration);
    view().setTooltipShown(true);
    m_tipPhase = true;
    return true;
}

bool WaitState::onMouseMove(const MouseMessage& message)
{
    resetHover();
    m_mouseInside = true;
    view().invalidate();
    // onMouseLeave clears m_mouseInside, without which the hover line would stay painted.
    view().requestMouseLeave();
    const ClientPoint point = pointOf(message);
    const Marker* marker = view().markerAt(point);
    view().setCursorShape(marker != nullptr ? marker->cursorFor(point) : View::kArrowCursor);
    return true;
}

bool WaitState::onMouseLeave()
{
    view().stopTimer();
    m_mouseInside = false;
    view().invalidate();
    return false;
}

bool WaitState::onPaint(const PaintMessage& message)
{
    if (!m_mouseInside || message.canvas == nullptr)
        return false;
    view().drawHoverLine(*message.canvas, view().pixelToFrame(controller().getMoveX()));
    return false;
}

bool WaitState::onMouseWheel(const WheelTurn& turn)
{
    resetHover();
    view().onWheel(turn.flags, turn.notches, turn.x, turn.y);
    return true;
}

bool WaitState::onLButtonDown(const MouseMessage& message)
{
    // A stale id would let a later release count as a click on a header this press never touched.
    m_pressedHeaderTrack = kNoHeaderTrack;
    resetHover();
    view().takeFocus();
    const ClientPoint point = pointOf(message);
    const int headerWidth = view().getHeaderWidth();

    // Alt is tested before the markers, so a pan can start on top of one; in the header Alt
    // changes nothing here.
    if (view().isAltKeyDown() && point.x > headerWidth) {
        switchTo(View::kPanState);
        return true;
    }
    if (Marker* marker = view().markerAt(point)) {
        view().setFocusedMarker(marker);
        switch (marker->hitTest(point)) {
        case StartEdge:
            switchTo(View::kResizeLeftState);
            break;
        case EndEdge:
            switchTo(View::kResizeRightState);
            break;
        case Body:
            // A selectable marker may yet be clicked or held, which the next state finds out;
            // other markers move at once and drop the selection.
            if (marker->selectable) {
                switchTo(View::kSelectOrMoveState);
            } else {
                switchTo(View::kMoveState);
                if (!view().getSelection().empty()) {
                    view().clearSelection();
                    view().onSelectionChanged(0, view().getSelection());
                    view().invalidate();
                }
            }
            break;
        case Outside:
            break;
        }
        return true;
    }
    if (point.x > headerWidth) {
        // The band state is entered before the track hears the click; a marker placed by the click
        // replaces it with the move state.
        switchTo(View::kDragSelectState);
        CompositeTrack* track = view().trackAt(point);
        if (track != nullptr && track->acceptsClicks()) {
            view().trackClick(track, message);
            // The click may have put a marker under the pointer: it is dragged
            // at once.
            if (Marker* placed = view().markerAt(point)) {
                view().setFocusedMarker(placed);
                switchTo(View::kMoveState);
            }
        }
        return true;
    }
    if (point.x < headerWidth) {
        CompositeTrack* track = view().trackAt(point);
        if (track != nullptr && track->m_id != View::kRulerTrackId) {
            // The box acts on the press and leaves m_pressedHeaderTrack unset, so the release that
            // follows is no header click.
            if (waitStateOnExpandBox(*track, point)) {
                track->setCollapsed(!track->m_isCollapsed);
                view().updateNow();
                view().relayout(View::kComputeHeight);
            } else {
                m_pressedHeaderTrack = track->m_id;
            }
        } else {
            switchTo(View::kDragSelectState);
        }
    }
    return true;
}

bool WaitState::onLButtonUp(const MouseMessage& message)
{
    const ClientPoint point = pointOf(message);
    if (point.x < view().getHeaderWidth()) {
        const CompositeTrack* track = view().trackAt(point);
        if (track != nullptr && track->m_id == m_pressedHeaderTrack)
            view().onHeaderClick(point, message.flags);
    }
    view().takeFocus();
    return true;
}

bool WaitState::onLButtonDblClk(const MouseMessage& message)
{
    resetHover();
    const ClientPoint point = pointOf(message);
    if (Marker* marker = view().markerAt(point)) {
        if (CompositeTrack* owner = marker->ownerTrack())
            owner->onMarkerDoubleClick(*marker, message);
        view().invalidate();
    } else if (CompositeTrack* track = view().trackAt(point)) {
        view().trackClick(track, message);
    }
    return true;
}

bool WaitState::onRButtonDown(const MouseMessage& message)
{
    resetHover();
    const ClientPoint point = pointOf(message);
    // The pixel at exactly the header width belongs to the header here, so Alt starts no zoom on
    // it.
    if (point.x <= view().getHeaderWidth()) {
        view().onHeaderClick(point, message.flags);
    } else if (view().isAltKeyDown()) {
        switchTo((message.flags & platform::ui::MouseKeyFlags::kShift) != 0 ? View::kDragZoomState : View::kZoomState);
    }
    if (CompositeTrack* track = view().trackAt(point))
        track->onRightButtonDown(message);
    return true;
}

bool WaitState::onRButtonUp(const MouseMessage& message)
{
    resetHover();
    const ClientPoint point = pointOf(message);
    Marker* marker = view().markerAt(point);
    // With Ctrl held, a marker is passed over and the track's own menu is asked for.
    if (marker != nullptr && (message.flags & platform::ui::MouseKeyFlags::kControl) == 0) {
        view().setFocusedMarker(marker);
        // A marker already in a larger selection leaves it whole, so the menu can serve all of it.
        if (!marker->selected && marker->selectable)
            view().selectOnly(marker);
        view().onSelectionChanged(0, view().getSelection());
        view().invalidate();
        view().updateNow();
        if (CompositeTrack* owner = marker->ownerTrack())
            owner->onMarkerContextMenu(*marker, point);
    } else if (CompositeTrack* track = view().trackAt(point)) {
        track->onContextMenu(point, view().frameAt(point.x));
    }
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
