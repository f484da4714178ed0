/*
 * Decides between a click and a move after a press on a marker. A timer runs from entering: a
 * release before it fires selects the focused marker, or toggles it with Ctrl, while its firing
 * starts the move.
 */
#include "app/views/timeline/states/SelectOrMoveState.h"

#include "app/views/timeline/View.h"

namespace MultiTrackView::MultiTrackViewStates {

void SelectOrMoveState::enter()
{
    view().startTimer(view().preferences().holdDelay);
}

void SelectOrMoveState::exit()
{
    // Stops the timer on leaving, so that it cannot fire into the next state.
    view().stopTimer();
}

bool SelectOrMoveState::onLButtonUp(const MouseMessage& message)
{
    view().stopTimer();
    if (Marker* focused = view().getFocusedMarker()) {
        if ((message.flags & platform::ui::MouseKeyFlags::kControl) != 0)
            view().toggleSelection(focused);
        else
            view().selectOnly(focused);
        view().onSelectionChanged(message.flags, view().getSelection());
        view().invalidate();
    }
    switchTo(View::kWaitState);
    return true;
}

// The pointer's position is asked for when the timer fires, not taken from the press.
bool SelectOrMoveState::onTimer(const TimerMessage&)
{
    // Held long enough: a move, unless the pointer has left the view.
    switchTo(view().isWindowAt(view().pointerScreenPosition()) ? View::kMoveState : View::kWaitState);
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
