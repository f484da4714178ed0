#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 1: Alt and the left button drag the visible range.
class PanState : public MultiTrackViewState {
public:
    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
};

} // namespace MultiTrackView::MultiTrackViewStates
