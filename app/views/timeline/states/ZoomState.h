#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 2: Alt and the right button zoom about the range's start.
class ZoomState : public MultiTrackViewState {
public:
    // The pointer zooms only this many pixels right of the header column.
    static constexpr int kMinZoomDistance = 6;
    static constexpr int kMinPressDistance = 1;

    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onRButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;

private:
    double m_initialSpan = 0.0;
};

} // namespace MultiTrackView::MultiTrackViewStates
