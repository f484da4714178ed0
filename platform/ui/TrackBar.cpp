/*
 * Wraps the toolkit's slider and reports its moves in two ways: onChange gives the bare position,
 * while onScroll also tells whether the move is over. setPosition blocks the slider's signals, so
 * neither hears it; moveTo leaves them on, so both do.
 */
#include "platform/ui/TrackBar.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QSignalBlocker>
#include <QSlider>

#include <memory>

namespace platform::ui {

TrackBar::TrackBar(Widget& parent, bool vertical, int minimum, int maximum, int position)
    : Widget(makeControl<QSlider>(parent, vertical ? Qt::Vertical : Qt::Horizontal))
{
    auto* slider = as<QSlider>(*this);
    slider->setRange(minimum, maximum);
    slider->setValue(position);
    slider->setTickPosition(QSlider::TicksBelow);
}

void TrackBar::setPosition(int position)
{
    if (auto* slider = as<QSlider>(*this)) {
        QSignalBlocker block(slider);
        slider->setValue(position);
    }
}

int TrackBar::position() const
{
    auto* slider = as<QSlider>(*this);
    return slider ? slider->value() : 0;
}

void TrackBar::onChange(std::function<void(int)> handler)
{
    if (auto* slider = as<QSlider>(*this))
        QObject::connect(slider, &QSlider::valueChanged, slider, [handler = std::move(handler)](int v) {
            if (handler)
                handler(v);
        });
}

void TrackBar::onScroll(std::function<void(int, TrackBarScroll)> handler)
{
    auto* slider = as<QSlider>(*this);
    if (!slider || !handler)
        return;
    // Two connections call the handler, so they share one copy and any state it keeps.
    auto shared = std::make_shared<std::function<void(int, TrackBarScroll)>>(std::move(handler));
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider, shared](int v) {
        (*shared)(v, TrackBarScroll::Tracking);
        // Only a drag goes on after this position; any other move is done.
        if (!slider->isSliderDown())
            (*shared)(v, TrackBarScroll::Ended);
    });
    // Dragging from 3 over 4 to 5 gives Tracking 4, Tracking 5, then Ended 5 from here. A press on
    // the thumb let go without moving gives Ended alone.
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [slider, shared] { (*shared)(slider->value(), TrackBarScroll::Ended); });
}

void TrackBar::moveTo(int position)
{
    if (auto* slider = as<QSlider>(*this))
        slider->setValue(position);
}

} // namespace platform::ui
