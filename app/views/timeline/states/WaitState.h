#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"

namespace MultiTrackView::MultiTrackViewStates {

// State 0: nothing held. The pointer shows the hover line and, after
// resting, the tool tip; presses start the other states.
class WaitState : public MultiTrackViewState {
public:
    static constexpr int kNoHeaderTrack = -2;

    using MultiTrackViewState::MultiTrackViewState;

    void exit() override;
    bool onLButtonDown(const MouseMessage& message) override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onLButtonDblClk(const MouseMessage& message) override;
    bool onRButtonDown(const MouseMessage& message) override;
    bool onRButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onMouseWheel(const WheelTurn& turn) override;
    bool onMouseLeave() override;
    bool onPaint(const PaintMessage& message) override;
    bool onTimer(const TimerMessage& message) override;

    bool isMouseInside() const { return m_mouseInside; }
    bool isTipPhase() const { return m_tipPhase; }
    int getPressedHeaderTrack() const { return m_pressedHeaderTrack; }

private:
    // Hides the tool tip and waits the tool-tip delay again.
    void resetHover();

    bool m_mouseInside = false;
    // Set while the tool tip shows (the timer then counts its duration).
    bool m_tipPhase = false;
    int m_pressedHeaderTrack = kNoHeaderTrack;
};

} // namespace MultiTrackView::MultiTrackViewStates
