#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 3: Alt, Shift and the right button drag a band whose frames
// become the visible range.
class DragZoomState : public MultiTrackViewState {
public:
    // A band of no more frames than this leaves the range.
    static constexpr double kMinZoomFrames = 1.0;

    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onRButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onPaint(const PaintMessage& message) override;
};

} // namespace MultiTrackView::MultiTrackViewStates
