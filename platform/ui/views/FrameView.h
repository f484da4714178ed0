#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"
#include "platform/ui/keys/MouseKeyFlags.h"

#include <functional>
#include <memory>

namespace platform::ui {

// Shows the frames that a drawing thread renders off screen. Frames arrive
// from any thread through the view's Target and are shown, the latest one
// only, once the GUI thread handles its events. Size, mouse, wheel,
// context-menu and paint events of the view go to its handlers, mouse
// positions in view pixels with y down. The frame covers the whole view, so
// the background is never erased before it is painted.
class FrameView : public Widget {
public:
    enum class Button { Left, Right, Middle };

    // The point the keyboard's form of the context-menu event carries.
    static constexpr int kKeyboardMenuX = -1;
    static constexpr int kKeyboardMenuY = -1;

    struct Point {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const Point&) const = default;
    };

    struct Mailbox; // inside FrameView.cpp

    // Hands frames to the view from any thread. It may outlive the view:
    // frames presented after the view has gone are dropped.
    class Target {
    public:
        Target() = default;
        // Replaces the frame waiting to be shown, if any.
        void present(Image frame) const;
        // False once the view has gone, or for a target of no view.
        bool isAttached() const;

    private:
        friend class FrameView;
        explicit Target(std::shared_ptr<Mailbox> mailbox) : m_mailbox(std::move(mailbox)) {}
        std::shared_ptr<Mailbox> m_mailbox;
    };

    explicit FrameView(Widget& parent);
    ~FrameView() override;

    Target target() const;

    // The frame shown now; empty before the first.
    const Image& frame() const;
    // How many frames the view has shown.
    int framesShown() const;

    using SizeHandler = std::function<void(int width, int height)>;
    using MouseHandler = std::function<void(int flags, int x, int y)>;
    using ButtonHandler = std::function<void(Button button, int flags, int x, int y)>;
    // delta: 120 per notch, positive away from the user.
    using WheelHandler = std::function<void(int flags, int delta, int x, int y)>;
    void onResize(SizeHandler handler);
    // Every move over the view, and outside it while a button is held.
    void onMouseMove(MouseHandler handler);
    void onButtonDown(ButtonHandler handler);
    void onButtonUp(ButtonHandler handler);
    void onWheel(WheelHandler handler);
    // The second press of a double click; without a handler it comes to
    // onButtonDown as a press.
    void onDoubleClick(ButtonHandler handler);
    // The context-menu key (or Shift+F10) pressed while the view has the
    // focus, at (kKeyboardMenuX, kKeyboardMenuY). A right click reaches
    // only the button handlers: what it opens is for their owner to decide.
    using ContextMenuHandler = std::function<void(int x, int y)>;
    void onContextMenu(ContextMenuHandler handler);
    // Runs when the window system has the view painted (shown, uncovered,
    // resized), before the frame is put on screen; not for the paint that
    // shows a newly presented frame.
    void onPaint(std::function<void()> handler);

    // The keyboard focus of the view's window goes to the view.
    void takeFocus();
    bool hasFocus() const;
    // Moves and the release go to the view until released, wherever the
    // pointer is.
    void captureMouse();
    void releaseMouse();
    bool hasCapture() const;
    Point clientToScreen(Point client) const;

private:
    std::shared_ptr<Mailbox> m_mailbox;
};

} // namespace platform::ui
