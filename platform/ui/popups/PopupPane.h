#pragma once

// The folder platform/ui/popups holds windows that float over others for a
// while: the list box as a drop-down (`PopupListBox`, over `OwnerDrawListBox`:
// a parentless, top-most window owned by another one that never takes the
// focus or activation from it, the whole-text search without case from an
// entry round to it, the rows' height, the rows shown at once, the row under a
// point, presses and wheel turns seen first), the application-wide mouse
// filter that sees every press and release while it lives (`MouseFilter`, fed
// by the application's pre-dispatch path through the private
// `detail/MouseFilterDispatch.h`; a window owned by another names it through
// `detail/WindowOwner.h`, which `Widget::isOwnedBy` follows), the notice of a
// control being hidden (`HideNotice`), a key press queued for a control
// (`PostedKey`) and a borderless pop-up window resized by a corner grip that
// takes the focus and is ended by its own object only (`PopupPane`).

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
