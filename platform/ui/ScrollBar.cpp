/*
 * Wraps the toolkit's scroll bar and keeps moves by the program apart from those by the user.
 * setPosition stays silent, while moveTo and a person's drag reach the onChange handlers through
 * the toolkit's valueChanged signal.
 */
#include "platform/ui/ScrollBar.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QScrollBar>
#include <QSignalBlocker>

namespace platform::ui {

ScrollBar::ScrollBar(Widget& parent, bool vertical, int minimum, int maximum, int position)
    : Widget(makeControl<QScrollBar>(parent, vertical ? Qt::Vertical : Qt::Horizontal))
{
    auto* bar = as<QScrollBar>(*this);
    bar->setRange(minimum, maximum);
    bar->setValue(position);
}

void ScrollBar::setPosition(int position)
{
    if (auto* bar = as<QScrollBar>(*this)) {
        // Signals are off until the end of this block, so no handler hears the new value.
        QSignalBlocker block(bar);
        bar->setValue(position);
    }
}

int ScrollBar::position() const
{
    auto* bar = as<QScrollBar>(*this);
    return bar ? bar->value() : 0;
}

int ScrollBar::minimum() const
{
    auto* bar = as<QScrollBar>(*this);
    return bar ? bar->minimum() : 0;
}

int ScrollBar::maximum() const
{
    auto* bar = as<QScrollBar>(*this);
    return bar ? bar->maximum() : 0;
}

void ScrollBar::onChange(std::function<void(int)> handler)
{
    if (auto* bar = as<QScrollBar>(*this)) {
        // Runs only when the value really changes. Each call of onChange adds a handler; the
        // earlier ones stay.
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [handler = std::move(handler)](int v) {
            if (handler)
                handler(v);
        });
    }
}

void ScrollBar::moveTo(int position)
{
    if (auto* bar = as<QScrollBar>(*this))
        bar->setValue(position);
}

} // namespace platform::ui
