/*
 * Drags one edge of the focused marker to the frame under the pointer. The handlers reach the edge
 * only through edgeFrame, edge and dragEdgeTo, so a derived state can drag another edge with the
 * same handling. The edge is set to an absolute frame on each move, so no press point needs to be
 * kept up to date.
 */
#include "app/views/timeline/states/ResizeLeftState.h"

#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/View.h"

#include <vector>

namespace MultiTrackView::MultiTrackViewStates {

void ResizeLeftState::enter()
{
    // Kept so that the right button can put the pointer, and with it the edge, back.
    m_savedCursor = view().pointerScreenPosition();
    view().setCursorShape(View::kHorizontalResizeCursor);
    view().captureMouse();
}

void ResizeLeftState::exit()
{
    view().setCursorShape(View::kArrowCursor);
    view().releaseMouse();
}

// Used to tell whether a move changed the edge's frame.
double ResizeLeftState::edgeFrame(const Marker& marker) const
{
    return marker.startFrame();
}

// The stored position, where onPaint draws the guide line.
double ResizeLeftState::edge(const Marker& marker) const
{
    return marker.start;
}

void ResizeLeftState::dragEdgeTo(Marker& marker, double frame) const
{
    marker.setStartClamped(frame);
}

bool ResizeLeftState::onMouseMove(const MouseMessage& message)
{
    Marker* focused = view().getFocusedMarker();
    if (focused == nullptr)
        return true;
    const double before = edgeFrame(*focused);
    dragEdgeTo(*focused, view().pixelToFrame(message.x));
    // Compared after clamping, so dragging on against a limit sends no further updates.
    if (edgeFrame(*focused) != before) {
        view().moveMarkers({focused}, true);
        view().invalidate();
    }
    return true;
}

bool ResizeLeftState::onLButtonUp(const MouseMessage&)
{
    if (Marker* focused = view().getFocusedMarker())
        view().moveMarkers({focused}, false);
    switchTo(View::kWaitState);
    return true;
}

// The state is not left here, so the drag goes on until the left button is released.
bool ResizeLeftState::onRButtonUp(const MouseMessage&)
{
    // The move that placing the pointer causes puts the edge back.
    return view().placePointer(m_savedCursor);
}

bool ResizeLeftState::onPaint(const PaintMessage& message)
{
    const Marker* focused = view().getFocusedMarker();
    if (focused != nullptr && message.canvas != nullptr)
        view().drawFrameLine(*message.canvas, edge(*focused));
    return false;
}

} // namespace MultiTrackView::MultiTrackViewStates
