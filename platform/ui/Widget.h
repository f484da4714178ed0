#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

// A control inside a window. Controls are created with their parent and are
// placed by their parent's client coordinates; event handlers (onClick,
// onChange, ...) are set once, when the window is built. The C++ object owns the
// control: destroying it removes it from its window; a control whose window
// went first is simply gone.
class Widget {
public:
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void setBounds(int left, int top, int width, int height);
    // Moves the control, keeping its size, so that left() and top() read the
    // point (for a window: its frame's top left).
    void moveTo(int left, int top);
    int left() const;
    int top() const;
    int width() const;
    int height() const;

    void setEnabled(bool enabled);
    bool enabled() const;
    // Shown unless hidden, whether or not its window is on screen.
    void setVisible(bool visible);
    bool visible() const;
    // The tooltip.
    void setHint(const std::string& hint);
    std::string hint() const;
    // The pointer coming over the control (true) and leaving it (false).
    void onHover(std::function<void(bool inside)> handler);
    // The keyboard focus.
    void setFocus();
    bool hasFocus() const;
    // The control's bounds on the screen (its own bounds while it has no
    // window).
    Rect screenRect() const;
    // Whether this control lies inside `ancestor`, at any depth.
    bool isChildOf(const Widget& ancestor) const;
    // Whether this control's window belongs to `owner`'s window: it lies
    // in it, or is a window opened over it (a drop-down, a dialog).
    bool isOwnedBy(const Widget& owner) const;
    // Any number the program attaches to the control.
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    struct Impl; // the control behind it; known only inside platform/ui
    Impl& impl() const { return *m_impl; }

protected:
    explicit Widget(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
    int m_tag = 0;
};

// A plain area that holds other controls.
class Panel : public Widget {
public:
    explicit Panel(Widget& parent);
};

// A framed area with a caption that holds other controls.
class GroupBox : public Widget {
public:
    GroupBox(Widget& parent, const std::string& caption);
    std::string caption() const;
};

// A line of text; a link label also reacts to clicks.
class Label : public Widget {
public:
    Label(Widget& parent, const std::string& text);
    void setText(const std::string& text);
    std::string text() const;
    void setTextColor(Color color);
    void onClick(std::function<void()> handler);
    // The control that Alt and the label's underlined letter ("&Width")
    // moves the focus to; without one the "&" would show as it is.
    void setBuddy(Widget& control);
};

// A raised frame drawn around other controls (it lets the mouse through).
class Bevel : public Widget {
public:
    explicit Bevel(Widget& parent);
};

} // namespace platform::ui
