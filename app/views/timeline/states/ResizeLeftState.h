#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"
#include "app/views/timeline/ViewWindow.h"

namespace MultiTrackView {
class Marker;
}

namespace MultiTrackView::MultiTrackViewStates {

// State 7: the start grip of the pressed range follows the pointer.
class ResizeLeftState : public MultiTrackViewState {
public:
    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onRButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onPaint(const PaintMessage& message) override;

protected:
    // The edge this state drags: its frame, and the clamped setter.
    virtual double edgeFrame(const Marker& marker) const;
    virtual double edge(const Marker& marker) const;
    virtual void dragEdgeTo(Marker& marker, double frame) const;

private:
    ScreenPoint m_savedCursor;
};

} // namespace MultiTrackView::MultiTrackViewStates
