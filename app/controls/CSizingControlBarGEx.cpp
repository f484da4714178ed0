/*
 * Limits which edges of a docking pane can resize it and keeps the controls on it in step with
 * their commands. hitTest turns a point into an edge code, and onFramePress starts the resize for
 * such a code; both consult the same m_noSize flags. Separately, the bar keeps a list of
 * non-owning control pointers with command ids, and each update pass asks the target about every
 * id and applies the answer.
 */
#include "app/controls/CSizingControlBarGEx.h"

#include "platform/ui/Widget.h"
#include "platform/ui/commands/CommandTarget.h"
#include "platform/ui/commands/CommandUpdate.h"

#include <algorithm>

CSizingControlBarGEx::CSizingControlBarGEx(platform::ui::Widget& parent, const std::string& caption, int controlId)
    : DockPane(parent, caption, controlId)
{
}

CSizingControlBarGEx::~CSizingControlBarGEx() = default;

int CSizingControlBarGEx::hitTest(Point point) const
{
    if (!floating()) {
        struct BarEdge {
            bool fixed;
            Edge edge;
            int code;
        };
        // The order settles points that lie in two bands: where left and top overlap, left wins
        // unless its flag is set, and then top is tried.
        const BarEdge edges[] = {{m_noSizeLeft, Edge::Left, kHitLeft},
                                 {m_noSizeTop, Edge::Top, kHitTop},
                                 {m_noSizeRight, Edge::Right, kHitRight},
                                 {m_noSizeBottom, Edge::Bottom, kHitBottom}};
        for (const BarEdge& e : edges)
            if (!e.fixed && edgeRect(e.edge).contains(point.x, point.y))
                return e.code;
    }
    return DockPane::hitTest(point);
}

void CSizingControlBarGEx::onFramePress(int hitCode, Point point)
{
    if (floating() || resizing())
        return;
    // The hit code comes from the caller, so each flag is tested again and a press on a fixed edge
    // is ignored.
    switch (hitCode) {
    case kHitLeft:
        if (!m_noSizeLeft)
            beginResizeTracking(Edge::Left, point);
        break;
    case kHitTop:
        if (!m_noSizeTop)
            beginResizeTracking(Edge::Top, point);
        break;
    case kHitRight:
        if (!m_noSizeRight)
            beginResizeTracking(Edge::Right, point);
        break;
    case kHitBottom:
        if (!m_noSizeBottom)
            beginResizeTracking(Edge::Bottom, point);
        break;
    default:
        // The corners never resize the bar.
        break;
    }
}

void CSizingControlBarGEx::onPaneDoubleClick(Point point)
{
    if (!m_noDockToggle)
        DockPane::onPaneDoubleClick(point);
}

void CSizingControlBarGEx::setLocked(bool locked)
{
    // The lock is stored first so that the frame is recalculated with the new state.
    DockPane::setLocked(locked);
    recalcFrame();
}

void CSizingControlBarGEx::addCommandControl(platform::ui::Widget& control, int commandId,
                                             std::function<void(bool checked)> check)
{
    // Keeps each control in the list once: adding it again replaces its id and check function and
    // moves it to the end.
    removeCommandControl(control);
    m_commandControls.push_back({&control, commandId, std::move(check)});
}

void CSizingControlBarGEx::removeCommandControl(platform::ui::Widget& control)
{
    std::erase_if(m_commandControls, [&](const CommandControl& c) { return c.control == &control; });
}

void CSizingControlBarGEx::OnUpdateCmdUI(platform::ui::CommandTarget& target, bool disableIfNoHandler)
{
    UpdateDialogControls(target, disableIfNoHandler);
}

void CSizingControlBarGEx::UpdateDialogControls(platform::ui::CommandTarget& target, bool disableIfNoHandler)
{
    // An update handler may add or remove controls: walk a copy and pass
    // over any control removed meanwhile.
    const std::vector<CommandControl> controls = m_commandControls;
    for (const CommandControl& c : controls) {
        // Only addresses are compared, so a control that was removed and destroyed by an earlier
        // handler is not touched.
        const bool stillHeld = std::any_of(m_commandControls.begin(), m_commandControls.end(),
                                           [&](const CommandControl& held) { return held.control == c.control; });
        if (!stillHeld)
            continue;
        // A fresh update for each control keeps one command's answer from reaching the next.
        platform::ui::CommandUpdate update;
        target.onUpdateCommand(c.commandId, update);
        // This tests whether the handler gave an answer, not what it was: an answer of false
        // enters this branch and disables the control. The target's own handler is consulted only
        // when no answer was given.
        if (update.enabled)
            c.control->setEnabled(*update.enabled);
        else if (disableIfNoHandler)
            c.control->setEnabled(target.hasCommand(c.commandId));
        // The check function may be empty, and calling an empty one would throw.
        if (update.checked && c.check)
            c.check(*update.checked);
    }
}
