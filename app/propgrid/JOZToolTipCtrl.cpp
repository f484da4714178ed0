/*
 * Routes the tip window's pointer events to handlers that hide it. The first move requests a leave
 * notice and sets m_tracking, which stops further requests until the leave clears it. A left press
 * also travels on to the grid.
 */
#include "app/propgrid/JOZToolTipCtrl.h"

using platform::ui::ChildWindow;

JOZToolTipCtrl::JOZToolTipCtrl(ChildWindow& grid) : m_grid(grid), m_tip(grid)
{
    // The handlers capture this, so the object must stay at one address while m_tip lives.
    m_tip.onPointerMove([this](const ChildWindow::PointerEvent&) { OnMouseMove(); });
    m_tip.onMouseLeave([this] { OnMouseLeave(); });
    m_tip.onButtonDown([this](const ChildWindow::PointerEvent& event) {
        if (event.button == ChildWindow::MouseButton::Left)
            OnLButtonDown(event);
        else
            OnRButtonDown();
    });
    m_tip.onDoubleClick([this](const ChildWindow::PointerEvent& event) {
        if (event.button == ChildWindow::MouseButton::Right)
            OnRButtonDblClk();
    });
}

void JOZToolTipCtrl::OnMouseMove()
{
    if (m_tracking)
        return;
    m_tip.requestMouseLeave();
    m_tracking = true;
}

void JOZToolTipCtrl::hide()
{
    m_tip.trackActivate(false);
}

void JOZToolTipCtrl::OnMouseLeave()
{
    m_tracking = false;
    hide();
}

void JOZToolTipCtrl::OnLButtonDown(const ChildWindow::PointerEvent& event)
{
    hide();
    // The two windows have different origins: a press at (5, 5) in a tip at screen (100, 50)
    // becomes (25, 35) in a grid at (80, 20).
    const ChildWindow::Point onGrid = m_grid.screenToClient(m_tip.clientToScreen({event.x, event.y}));
    ChildWindow::PointerEvent passed = event;
    passed.x = onGrid.x;
    passed.y = onGrid.y;
    m_grid.sendButtonDown(passed);
}

void JOZToolTipCtrl::OnRButtonDown()
{
    hide();
}

void JOZToolTipCtrl::OnRButtonDblClk()
{
    hide();
}
