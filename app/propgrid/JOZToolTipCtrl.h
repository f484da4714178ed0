#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/tooltips/TrackingToolTip.h"

// The tip in which the grid shows a value cut off in its cell. The grid
// places, fills and shows it; the tip hides itself when the pointer leaves
// it, when it is right-clicked or right-double-clicked, and when it is
// left-clicked, in which case the press goes on to the grid at the same
// point of the screen, so the click reaches the row under the tip.
class JOZToolTipCtrl {
public:
    explicit JOZToolTipCtrl(platform::ui::ChildWindow& grid);

    platform::ui::TrackingToolTip& tip() { return m_tip; }
    const platform::ui::TrackingToolTip& tip() const { return m_tip; }
    // Whether a leave notice is awaited.
    bool isTracking() const { return m_tracking; }

    void OnMouseMove();
    void OnMouseLeave();
    void OnLButtonDown(const platform::ui::ChildWindow::PointerEvent& event);
    void OnRButtonDown();
    void OnRButtonDblClk();

private:
    void hide();

    platform::ui::ChildWindow& m_grid;
    platform::ui::TrackingToolTip m_tip;
    bool m_tracking = false;
};
