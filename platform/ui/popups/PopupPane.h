#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

// A borderless pop-up window that the user can resize by a grip in its
// lower right corner: a top-level window of its own that names the window
// owning it, placed in screen pixels, and ended by its own object only. It takes the focus when
// asked (unlike a floating list), so that controls in it can be typed in.
class PopupPane : public ChildWindow {
public:
    // The size of the resize grip in the corner.
    static constexpr int kGripSize = 12;

    // `owner` is the window it belongs to.
    explicit PopupPane(Widget& owner);
    ~PopupPane() override;

    // Moves and sizes the pane on the screen without activating it or
    // changing the order of the windows.
    void placeAt(const Rect& screenBounds);
    Rect screenBounds() const;
    // Shows it and makes it the active window, giving the focus to `to`.
    void showAndFocus(Widget& to);
    bool isTopLevel() const;
    bool hasFrame() const;
    bool isResizable() const;
    // Resizes as a drag of the grip would, by the given pixels.
    void dragGrip(int dx, int dy);
};

} // namespace platform::ui
