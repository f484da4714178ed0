#pragma once

// Internal to platform/ui: the Qt control behind a Widget. Never included
// outside this folder's .cpp files.

#include "platform/ui/Widget.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <utility>

namespace platform::ui {

struct Widget::Impl {
    explicit Impl(QWidget* w) : widget(w) {}
    virtual ~Impl() { delete widget.data(); }
    QPointer<QWidget> widget;
    // Where children of this control are placed (a scroll box's content, a
    // window's client area).
    QWidget* container() const { return inner ? inner.data() : widget.data(); }
    QPointer<QWidget> inner;
};

// The toolkit control's property that names the program's control.
inline constexpr const char* kWidgetOwnerProperty = "kestrovaWidget";
// The program's control behind a toolkit control, or its nearest enclosing
// one; null for none.
Widget* widgetOfToolkit(const QWidget* widget);

inline QWidget* parentOf(Widget& parent)
{
    return parent.impl().container();
}

// The control behind `widget` as its Qt class, or nullptr once it is gone.
template <class T>
T* as(const Widget& widget)
{
    return qobject_cast<T*>(widget.impl().widget.data());
}

// A new, shown Qt control inside `parent`.
template <class T, class... Args>
std::unique_ptr<Widget::Impl> makeControl(Widget& parent, Args&&... args)
{
    auto* w = new T(std::forward<Args>(args)..., parentOf(parent));
    w->show();
    return std::make_unique<Widget::Impl>(w);
}

} // namespace platform::ui
