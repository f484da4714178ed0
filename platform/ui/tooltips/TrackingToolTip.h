#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A tooltip in tracking mode: a tip window that shows one text where its
// owner places it on the screen (not where the pointer rests), for as long
// as the owner keeps it active, in the info colours with a one-pixel frame.
// Its text wraps at words beyond the maximum width. What the pointer does
// over the tip reaches the handlers, so the owner can hide the tip when the
// pointer leaves it and pass clicks on to the window below.
class TrackingToolTip : public Widget {
public:
    static constexpr int kFrameWidth = 1;
    static constexpr int kDefaultMaxWidth = 32767;

    explicit TrackingToolTip(Widget& owner);

    void setText(const std::string& text);
    std::string text() const;
    void setFont(const Font& font);
    struct Margins {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    // Space between the frame and the text.
    void setMargins(const Margins& margins);
    void setMaxWidth(int width);

    // Places the tip's top left at a point of the screen.
    void trackPosition(int screenX, int screenY);
    // Shows or hides the tip at its tracked position.
    void trackActivate(bool active);
    bool active() const;

    ChildWindow::Point clientToScreen(ChildWindow::Point client) const;
    // What the tip shows now.
    Image render() const;

    void onPointerMove(ChildWindow::PointerHandler handler);
    void onButtonDown(ChildWindow::PointerHandler handler);
    void onDoubleClick(ChildWindow::PointerHandler handler);
    // The next time the pointer leaves the tip, the handler runs once.
    void requestMouseLeave();
    void onMouseLeave(std::function<void()> handler);
};

} // namespace platform::ui
