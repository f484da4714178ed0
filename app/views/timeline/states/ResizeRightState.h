#pragma once

#include "app/views/timeline/states/ResizeLeftState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 8: the end grip of the pressed range follows the pointer.
class ResizeRightState : public ResizeLeftState {
public:
    using ResizeLeftState::ResizeLeftState;

protected:
    double edgeFrame(const Marker& marker) const override;
    double edge(const Marker& marker) const override;
    void dragEdgeTo(Marker& marker, double frame) const override;
};

} // namespace MultiTrackView::MultiTrackViewStates
