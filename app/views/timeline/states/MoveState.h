#pragma once

#include "app/views/timeline/states/MultiTrackViewState.h"
#include "app/views/timeline/ViewWindow.h"

#include <vector>

namespace MultiTrackView {
class Marker;
}

namespace MultiTrackView::MultiTrackViewStates {

// State 6: the pressed marker, or the selection it belongs to, follows the
// pointer along the time and across its track's rows.
class MoveState : public MultiTrackViewState {
public:
    using MultiTrackViewState::MultiTrackViewState;

    void enter() override;
    void exit() override;
    bool onLButtonUp(const MouseMessage& message) override;
    bool onRButtonUp(const MouseMessage& message) override;
    bool onMouseMove(const MouseMessage& message) override;
    bool onPaint(const PaintMessage& message) override;

    const std::vector<Marker*>& getMoving() const { return m_moving; }

private:
    // How many rows the markers move: the rows the pointer crossed within
    // the pressed track, held so that every row-movable marker stays within
    // its track's rows.
    int rowDelta(const ClientPoint& point) const;

    std::vector<Marker*> m_moving;
    ScreenPoint m_anchor;
};

} // namespace MultiTrackView::MultiTrackViewStates
