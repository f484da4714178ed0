#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

class Canvas;

// A button, check box or static whose whole look its owner draws: the draw
// hook gets a canvas of the control's size and the state to draw. The
// control reports the mouse and tracks whether the pointer is over it (with
// a notice when it leaves); a push-like check button keeps the check state
// the program gives it, and clicks only report.
class OwnerDrawButton : public Widget {
public:
    enum class Kind { PushButton, CheckBox, PushLikeCheck, Static };

    struct DrawState {
        bool pressed = false;  // held down with the pointer over it
        bool disabled = false;
        bool focused = false;
        bool checked = false;  // push-like check buttons only
    };

    OwnerDrawButton(Widget& parent, Kind kind, const std::string& text);

    Kind kind() const;
    void setText(const std::string& text);
    std::string text() const;

    void onDraw(std::function<void(Canvas& canvas, const DrawState& state)> handler);
    // Asks for a new drawing. Each drawing starts from the control's
    // background colour, so nothing needs erasing first.
    void redraw();
    // The control as the hook draws it now, at its size.
    Image render() const;
    DrawState drawState() const;

    void setChecked(bool checked);
    bool checked() const;
    bool hovered() const;
    void setFocus();

    using PointHandler = std::function<void(int x, int y)>;
    void onMouseDown(PointHandler handler);
    // The release of a press that began on the control, wherever it is.
    void onMouseUp(PointHandler handler);
    // The second press of a double-click (no press is reported for it).
    void onDoubleClick(PointHandler handler);
    // Every move of the pointer over the control.
    void onMouseMove(PointHandler handler);
    void onMouseLeave(std::function<void()> handler);
    // A release over the control of a press that began on it.
    void onClick(std::function<void()> handler);
};

} // namespace platform::ui
