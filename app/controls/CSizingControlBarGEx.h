#pragma once

#include "platform/ui/docking/DockPane.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {
class CommandTarget;
class Widget;
} // namespace platform::ui

// A docking bar that resizes only from the edges its flags leave free, can
// be locked in its dock, and passes the command update handlers on to the
// controls it holds. The main toolbar pane is built on it.
class CSizingControlBarGEx : public platform::ui::DockPane {
public:
    CSizingControlBarGEx(platform::ui::Widget& parent, const std::string& caption, int controlId);
    ~CSizingControlBarGEx() override;

    // Docked, the edges left, top, right and bottom in that order: the first
    // whose flag is clear and whose band holds the point; otherwise (and
    // always while floating) the pane's own hit test.
    int hitTest(Point point) const override;
    // Docked and not resizing already, a press on an edge whose flag is
    // clear starts resize tracking from it; corners and all else do nothing.
    void onFramePress(int hitCode, Point point) override;
    // Toggles docking unless m_noDockToggle; a locked bar still toggles.
    void onPaneDoubleClick(Point point) override;

    // Locks the pane (a locked bar is not dragged out of its dock) and
    // recalculates the frame.
    void setLocked(bool locked) override;
    bool isLocked() const { return locked(); }

    // A control the bar holds that carries a command id; `check` shows the
    // command's check mark (none for a control without one). The control
    // must outlive the bar or be removed first.
    void addCommandControl(platform::ui::Widget& control, int commandId, std::function<void(bool checked)> check = {});
    void removeCommandControl(platform::ui::Widget& control);

    // The bar's own update (it has none of its own), then its controls'
    // from the target's update handlers: enabled and checked as the handler
    // says; a control whose enabling no update handler set is, when
    // `disableIfNoHandler`, enabled exactly when the target has a handler of
    // the command itself, and otherwise left as it is.
    void OnUpdateCmdUI(platform::ui::CommandTarget& target, bool disableIfNoHandler);
    void UpdateDialogControls(platform::ui::CommandTarget& target, bool disableIfNoHandler);

    // Edges that do not resize the bar, and whether a double click leaves
    // docking alone; all clear after construction.
    bool m_noSizeLeft = false;
    bool m_noSizeTop = false;
    bool m_noSizeRight = false;
    bool m_noSizeBottom = false;
    bool m_noDockToggle = false;

private:
    struct CommandControl {
        platform::ui::Widget* control = nullptr;
        int commandId = 0;
        std::function<void(bool)> check;
    };
    std::vector<CommandControl> m_commandControls;
};
