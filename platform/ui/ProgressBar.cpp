#include "platform/ui/ProgressBar.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QProgressBar>

namespace platform::ui {

ProgressBar::ProgressBar(Widget& parent, int minimum, int maximum) : Widget(makeControl<QProgressBar>(parent))
{
    as<QProgressBar>(*this)->setRange(minimum, maximum);
    as<QProgressBar>(*this)->setValue(minimum);
}

void ProgressBar::setRange(int minimum, int maximum)
{
    if (auto* bar = as<QProgressBar>(*this))
        bar->setRange(minimum, maximum);
}

void ProgressBar::setPosition(int position)
{
    if (auto* bar = as<QProgressBar>(*this))
        bar->setValue(position);
}

int ProgressBar::position() const
{
    auto* bar = as<QProgressBar>(*this);
    return bar ? bar->value() : 0;
}

} // namespace platform::ui
