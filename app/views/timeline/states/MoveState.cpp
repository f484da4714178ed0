/*
 * Drags markers along the time and between the rows of their track. Entering fixes which markers
 * move; each mouse move then applies only the step since the last one, because the controller's
 * press point is advanced after every step. The view is told of changes with true during the drag
 * and with false once at the release. The right button puts the pointer back at its starting x,
 * which reverses the move in time through the same move handler.
 */
#include "app/views/timeline/states/MoveState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/View.h"

#include <algorithm>
#include <memory>

namespace MultiTrackView::MultiTrackViewStates {

void MoveState::enter()
{
    m_anchor = view().pointerScreenPosition();
    view().setCursorShape(View::kHandCursor);
    view().captureMouse();

    m_moving.clear();
    Marker* focused = view().getFocusedMarker();
    // An unselected focused marker moves alone and leaves the selection where it is; otherwise the
    // whole selection moves.
    if (focused != nullptr && !focused->selected)
        m_moving.push_back(focused);
    else
        m_moving = view().getSelection();
    // Whole frames from the start, so that moves by whole frames keep them.
    for (Marker* marker : m_moving) {
        marker->setRange(marker->startFrame(), marker->endFrame());
        marker->setExtent(marker->extentStartFrame(), marker->extentEndFrame());
    }
}

void MoveState::exit()
{
    view().setCursorShape(View::kArrowCursor);
    view().releaseMouse();
}

// Gives 0 when either point is outside a track or row, when the points lie in different tracks, or
// when the row is the same.
int MoveState::rowDelta(const ClientPoint& point) const
{
    const ClientPoint press = pressPoint();
    const CompositeTrack* pressedTrack = view().trackAt(press);
    if (pressedTrack == nullptr || pressedTrack != view().trackAt(point))
        return 0;
    const MarkerTrack* pressedRow = pressedTrack->subTrackAtPoint(press);
    const MarkerTrack* row = pressedTrack->subTrackAtPoint(point);
    if (pressedRow == nullptr || row == nullptr || pressedRow == row)
        return 0;
    int delta = row->getRowIndex() - pressedRow->getRowIndex();
    // Each marker can only pull the delta towards 0, so a later one does not push an earlier one
    // out. With four rows, markers in rows 1 and 3 and a delta of 2, the first fits at row 3, but
    // the second would reach row 5, so the delta falls to 0 and neither changes row.
    for (const Marker* marker : m_moving) {
        const CompositeTrack* owner = marker->ownerTrack();
        if (!marker->rowMovable || marker->track == nullptr || owner == nullptr)
            continue;
        const int target = marker->track->getRowIndex() + delta;
        const int last = owner->getSubTrackCount() - 1;
        if (target < 0)
            delta -= target;
        else if (target > last)
            delta -= target - last;
    }
    return delta;
}

bool MoveState::onMouseMove(const MouseMessage& message)
{
    const ClientPoint point = pointOf(message);
    const double wanted = view().pixelToFrame(point.x) - view().pixelToFrame(controller().getPressX());
    // The leftmost marker stops at frame 0 and the others keep their
    // distances to it.
    double lowest = 0.0;
    for (const Marker* marker : m_moving)
        lowest = std::min(lowest, marker->start + wanted);
    // As lowest is never above 0, this only holds back moves to the left. For starts 5 and 20 and
    // a wanted step of -8, lowest is -3 and the step becomes -5, giving 0 and 15.
    const double delta = wanted - lowest;

    bool changed = false;
    for (Marker* marker : m_moving) {
        const double before = marker->startFrame();
        marker->moveBy(delta);
        // Compared by startFrame(), so a step that leaves every marker on its frame causes no
        // notification.
        changed = changed || marker->startFrame() != before;
    }

    bool rowsChanged = false;
    const int rows = rowDelta(point);
    if (rows != 0) {
        for (Marker* marker : m_moving) {
            MarkerTrack* row = marker->track;
            CompositeTrack* owner = marker->ownerTrack();
            if (!marker->rowMovable || row == nullptr || owner == nullptr)
                continue;
            MarkerTrack* target = owner->getSubTrackAt(row->getRowIndex() + rows);
            if (target == nullptr || target == row)
                continue;
            // The row hands the marker over; the target's add focuses it, as
            // it already was the pressed one or part of the selection.
            Marker* focused = view().getFocusedMarker();
            // Ownership passes through taken, so the raw pointers in m_moving stay valid across
            // the change of row.
            if (std::unique_ptr<Marker> taken = row->removeMarker(*marker)) {
                target->addMarker(std::move(taken));
                rowsChanged = true;
            }
            view().setFocusedMarker(focused);
        }
    }
    // The press x advances every time, or the next move would apply this step again. The press y
    // advances only when a marker changed row, so that row crossings are still counted from the
    // row last acted on.
    if (rowsChanged)
        controller().setPressPoint(point.x, point.y);
    else
        controller().setPressPoint(point.x, controller().getPressY());

    if (changed || rowsChanged) {
        view().moveMarkers(m_moving, true);
        view().invalidate();
    }
    return true;
}

bool MoveState::onLButtonUp(const MouseMessage&)
{
    // Sent even if nothing moved, with false to tell it from the updates during the drag.
    view().moveMarkers(m_moving, false);
    switchTo(View::kWaitState);
    return true;
}

bool MoveState::onRButtonUp(const MouseMessage&)
{
    // The move that placing the pointer causes carries the markers back.
    const ScreenPoint now = view().pointerScreenPosition();
    // Only x goes back to the anchor; y stays as it is, so the return of the pointer does not
    // cross rows.
    return view().placePointer({m_anchor.x, now.y});
}

bool MoveState::onPaint(const PaintMessage& message)
{
    const Marker* focused = view().getFocusedMarker();
    if (focused != nullptr && message.canvas != nullptr)
        view().drawFrameLine(*message.canvas, focused->start);
    return false;
}

} // namespace MultiTrackView::MultiTrackViewStates
