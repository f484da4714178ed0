/*
 * Builds a pair of arrow buttons that step a number kept here, not in a toolkit control. Clicks,
 * the repeats of a button held down and clickArrow go through step, which clamps, stores and then
 * reports. setPosition clamps and stores without reporting.
 */
#include "platform/ui/UpDown.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {

namespace {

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
            b->setAutoRepeat(true);
            layout->addWidget(b);
        }
        connect(up, &QToolButton::clicked, this, [this] { step(1); });
        connect(down, &QToolButton::clicked, this, [this] { step(-1); });
    }
    void step(int delta)
    {
        const int next = std::clamp(position + delta, minimum, maximum);
        // At an end of the range nothing changes and nothing is reported: at 100 of 0 to 100, the
        // up arrow's 101 is clamped back to 100.
        if (next == position)
            return;
        // Stored before the handler runs, so that position() read inside it gives the new value.
        position = next;
        if (changed)
            changed(position);
    }

    QToolButton* up;
    QToolButton* down;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    std::function<void(int)> changed;
};

Arrows* arrows(const Widget& w)
{
    // The cast is unchecked and relies on the UpDown constructor having made the widget an Arrows.
    return static_cast<Arrows*>(w.impl().widget.data());
}

} // namespace

UpDown::UpDown(Widget& parent, int minimum, int maximum, int position)
    : Widget(std::make_unique<Impl>(new Arrows(parentOf(parent))))
{
    Arrows* a = arrows(*this);
    a->minimum = minimum;
    // std::clamp needs a minimum no greater than the maximum, so a backwards range shrinks to its
    // minimum: 10 to 5 becomes 10 to 10.
    a->maximum = std::max(minimum, maximum);
    a->position = std::clamp(position, a->minimum, a->maximum);
    a->show();
}

void UpDown::setPosition(int position)
{
    if (Arrows* a = arrows(*this))
        a->position = std::clamp(position, a->minimum, a->maximum);
}

int UpDown::position() const
{
    Arrows* a = arrows(*this);
    return a ? a->position : 0;
}

void UpDown::onChange(std::function<void(int)> handler)
{
    if (Arrows* a = arrows(*this))
        a->changed = std::move(handler);
}

void UpDown::clickArrow(bool up)
{
    if (Arrows* a = arrows(*this))
        (up ? a->up : a->down)->click();
}

} // namespace platform::ui
