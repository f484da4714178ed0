#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 5: a band dragged over empty ground selects the markers it
// touches (Ctrl toggles them, Shift adds them); Ctrl+Shift zooms to it.
class DragSelectState : public MultiTrackViewState {
public:
    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onPaint(const PaintMessage& message) override;
};

} // namespace MultiTrackView::MultiTrackViewStates
