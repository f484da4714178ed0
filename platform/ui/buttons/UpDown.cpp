/*
 * Shows two stacked arrow buttons as one Qt widget that holds the range, the position and the
 * handlers. A click, from the mouse or from clickArrow, ends in step, which first reads the buddy,
 * then moves the position inside the range, writes the buddy and tells the change handler last.
 * Mouse events on an arrow pass an event filter first, which gives them to the pointer hooks in
 * the pair's own coordinates. The UpDown methods fetch the widget at each call and do nothing, or
 * answer 0, when it is null.
 */
#include "platform/ui/buttons/UpDown.h"

#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform::ui {

namespace {

// Both buttons and the layout are children of this widget, so Qt deletes them with it.
class Arrows : public QWidget {
public:
    explicit Arrows(QWidget* parent) : QWidget(parent), up(new QToolButton(this)), down(new QToolButton(this))
    {
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (QToolButton* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // A held arrow repeats its clicked signal, so step runs again and again until the
            // release.
            b->setAutoRepeat(true);
            layout->addWidget(b);
        }
        // The filter sees a button's events before the button does, which is what lets the pressed
        // hook run ahead of the button's own handling.
        up->installEventFilter(this);
        down->installEventFilter(this);
        connect(up, &QToolButton::clicked, this, [this] { step(1); });
        connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    }
    // At a limit nothing is told: with a range of 0 to 10 and position 10, a step of +1 gives 11,
    // is clamped back to 10 and returns before the handler.
    void step(int delta)
    {
        readBuddy();
        // The sum is made in 64 bits because a position at the largest or smallest int would
        // overflow when stepped.
        const long long stepped = static_cast<long long>(position) + delta;
        const int next = static_cast<int>(std::clamp<long long>(stepped, minimum, maximum));
        if (next == position)
            return;
        position = next;
        showInBuddy();
        if (changed)
            changed(position);
    }
    // What the user typed into the buddy counts when it is a number.
    void readBuddy()
    {
        if (!buddy)
            return;
        try {
            std::size_t used = 0;
            const std::string text = buddy->text();
            // Text without a leading number and numbers too large for long long both throw a
            // logic_error. The whole text must be used up: "12px" stops after 2 of 4 characters
            // and is ignored, while "500" in a range of 0 to 100 counts as 100.
            const long long typed = std::stoll(text, &used);
            if (used == text.size())
                position = static_cast<int>(std::clamp<long long>(typed, minimum, maximum));
        } catch (const std::logic_error&) {
            // No number in the buddy: the position stays.
        }
    }
    void showInBuddy()
    {
        if (buddy)
            buddy->setText(std::to_string(position));
    }

protected:
    // Events sent to the pair itself go to the arrow under the point, as
    // the window system would send them.
    void mousePressEvent(QMouseEvent* event) override { forwardToArrow(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { forwardToArrow(event); }
    void mouseMoveEvent(QMouseEvent* event) override { forwardToArrow(event); }

    // Returning true keeps the event from the button, returning false lets the button handle it as
    // usual. A hook that is not set therefore leaves the button's behaviour unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
            return QWidget::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* button = static_cast<QWidget*>(watched);
        // The event's point is relative to the arrow; in a pair 24 high split evenly, y 2 on the
        // lower arrow becomes 14.
        const QPoint at = button->mapTo(this, mouse->position().toPoint());
        if (type == QEvent::MouseMove) {
            if (!hooks.moved)
                return false;
            hooks.moved(at.x(), at.y());
            return true;
        }
        // Moves are dealt with before this test because Qt reports no button as the cause of a
        // move.
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (type == QEvent::MouseButtonPress) {
            if (hooks.pressed)
                hooks.pressed(at.x(), at.y());
            return false;
        }
        if (!hooks.released)
            return false;
        // The button's own release (its click) first, then the controller.
        removeEventFilterGuarded(button, event);
        hooks.released(at.x(), at.y());
        return true;
    }
    void forwardToArrow(QMouseEvent* event)
    {
        QWidget* arrow = childAt(event->position().toPoint());
        // A point that no child covers is given to the arrow of its half: with a height of 24, y 3
        // goes up and y 12 goes down.
        if (!arrow)
            arrow = event->position().y() < height() / 2 ? static_cast<QWidget*>(up) : down;
        const QPointF local = arrow->mapFrom(this, event->position());
        QMouseEvent copy(event->type(), local, event->globalPosition(), event->button(), event->buttons(),
                         event->modifiers());
        QCoreApplication::sendEvent(arrow, &copy);
    }

public:
    // Delivers the event with the filter taken off, since otherwise sendEvent would lead back into
    // eventFilter without end. The click and its step are finished when this returns, so the
    // released hook sees the new position.
    void removeEventFilterGuarded(QWidget* button, QEvent* event)
    {
        button->removeEventFilter(this);
        QCoreApplication::sendEvent(button, event);
        button->installEventFilter(this);
    }

    QToolButton* up;
    QToolButton* down;
    // Each writer keeps minimum at or below maximum and position between them; std::clamp is
    // undefined for reversed bounds.
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    std::function<void(int)> changed;
    UpDown::PointerHooks hooks;
    LineEdit* buddy = nullptr;
};

// The cast holds because the UpDown constructor puts an Arrows into the Impl.
Arrows* arrows(const Widget& w)
{
    return static_cast<Arrows*>(w.impl().widget.data());
}

} // namespace

UpDown::UpDown(Widget& parent, int minimum, int maximum, int position)
    : Widget(std::make_unique<Impl>(new Arrows(parentOf(parent))))
{
    Arrows* a = arrows(*this);
    a->minimum = minimum;
    // A reversed range shrinks to its minimum: 5 to 2 becomes 5 to 5.
    a->maximum = std::max(minimum, maximum);
    a->position = std::clamp(position, a->minimum, a->maximum);
    a->show();
}

void UpDown::setPosition(int position)
{
    if (Arrows* a = arrows(*this)) {
        a->position = std::clamp(position, a->minimum, a->maximum);
        a->showInBuddy();
    }
}

int UpDown::position() const
{
    Arrows* a = arrows(*this);
    return a ? a->position : 0;
}

void UpDown::setRange(int minimum, int maximum)
{
    if (Arrows* a = arrows(*this)) {
        a->minimum = minimum;
        a->maximum = std::max(minimum, maximum);
        a->position = std::clamp(a->position, a->minimum, a->maximum);
    }
}

int UpDown::minimum() const
{
    Arrows* a = arrows(*this);
    return a ? a->minimum : 0;
}

int UpDown::maximum() const
{
    Arrows* a = arrows(*this);
    return a ? a->maximum : 0;
}

void UpDown::onChange(std::function<void(int)> handler)
{
    if (Arrows* a = arrows(*this))
        a->changed = std::move(handler);
}

// Takes the same way through clicked and step as a person's click, so the change handler runs, but
// no mouse event is made and the pointer hooks stay silent.
void UpDown::clickArrow(bool up)
{
    if (Arrows* a = arrows(*this))
        (up ? a->up : a->down)->click();
}

void UpDown::setPointerHooks(PointerHooks hooks)
{
    if (Arrows* a = arrows(*this))
        a->hooks = std::move(hooks);
}

void UpDown::setBuddy(LineEdit* buddy)
{
    if (Arrows* a = arrows(*this)) {
        a->buddy = buddy;
        // The edit's earlier text is replaced at once, before a step could read it as a number.
        a->showInBuddy();
    }
}

} // namespace platform::ui
