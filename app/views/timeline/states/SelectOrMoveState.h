#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 4: a selectable marker is pressed. A release within the hold
// delay selects it; held that long over the view, it starts a move.
class SelectOrMoveState : public MultiTrackViewState {
public:
    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onTimer(const TimerMessage& message) override;
};

} // namespace MultiTrackView::MultiTrackViewStates
