#pragma once

// The folder app/views/timeline/states holds the timeline view's nine
// interaction states over their base (`MultiTrackViewState`): waiting
// (`WaitState`), select or move (`SelectOrMoveState`), moving markers
// (`MoveState`), the rubber-band selection (`DragSelectState`), zooming to a
// dragged band and about the range's start (`DragZoomState`, `ZoomState`),
// panning (`PanState`) and dragging either grip of a range (`ResizeLeftState`,
// `ResizeRightState`).

#include "app/controls/ClientPoint.h"
#include "app/controls/GuiState.h"

namespace MultiTrackView {

class View;

namespace MultiTrackViewStates {

// The base of the timeline's interaction states: a state of the view's
// controller that knows the view it works on (not owned).
class MultiTrackViewState : public GuiState {
public:
    MultiTrackViewState(GuiControllerMFC& controller, View& view) : GuiState(controller), m_view(view) {}

protected:
    View& view() const { return m_view; }
    static ClientPoint pointOf(const MouseMessage& message) { return {message.x, message.y}; }
    ClientPoint pressPoint() const;
    ClientPoint lastMovePoint() const;
    // Switches the controller to the state of that number.
    void switchTo(int state) const;
    // The rubber band of the drag states: the rectangle from the press
    // point to the last move, dotted white.
    void drawRubberBand(const PaintMessage& message) const;

private:
    View& m_view;
};

} // namespace MultiTrackViewStates
} // namespace MultiTrackView
