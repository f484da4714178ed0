/*
 * Wraps the toolkit's progress bar so that a position outside the range lands on the nearest end.
 * After construction, positions pass through setPosition or setRange, which clamp first; step and
 * advance build on setPosition. With no toolkit bar to reach, setters do nothing and getters give
 * zeros.
 */
#include "platform/ui/ProgressBar.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace platform::ui {

int clampProgressPosition(int position, int minimum, int maximum)
{
    // std::clamp needs its lower bound first, so a backwards range is sorted: 120 in 100 to 0
    // gives 100.
    return std::clamp(position, std::min(minimum, maximum), std::max(minimum, maximum));
}

ProgressBar::ProgressBar(Widget& parent, int minimum, int maximum) : Widget(makeControl<QProgressBar>(parent))
{
    as<QProgressBar>(*this)->setRange(minimum, maximum);
    as<QProgressBar>(*this)->setValue(minimum);
}

void ProgressBar::setRange(int minimum, int maximum)
{
    auto* bar = as<QProgressBar>(*this);
    if (!bar)
        return;
    // The toolkit drops a value outside the new range; the bar keeps the
    // nearest end instead.
    const int kept = clampProgressPosition(bar->value(), minimum, maximum);
    // Sorted, as the toolkit shrinks a backwards range to its minimum alone. From 80, setRange(50,
    // 0) gives 0 to 50 at 50.
    bar->setRange(std::min(minimum, maximum), std::max(minimum, maximum));
    bar->setValue(kept);
}

void ProgressBar::setSixteenBitRange(std::uint16_t minimum, std::uint16_t maximum)
{
    setRange(minimum, maximum);
}

std::pair<int, int> ProgressBar::range() const
{
    auto* bar = as<QProgressBar>(*this);
    return bar ? std::make_pair(bar->minimum(), bar->maximum()) : std::make_pair(0, 0);
}

void ProgressBar::setPosition(int position)
{
    if (auto* bar = as<QProgressBar>(*this))
        bar->setValue(clampProgressPosition(position, bar->minimum(), bar->maximum()));
}

int ProgressBar::position() const
{
    auto* bar = as<QProgressBar>(*this);
    return bar ? bar->value() : 0;
}

void ProgressBar::step()
{
    advance(1);
}

void ProgressBar::advance(int delta)
{
    // Widened so that the sum cannot overflow: at 90 of 100, a delta of INT_MAX ends at 100.
    const long long next = static_cast<long long>(position()) + delta;
    setPosition(static_cast<int>(std::clamp(next, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX))));
}

void ProgressBar::repaintNow()
{
    if (auto* bar = as<QProgressBar>(*this))
        bar->repaint();
}

} // namespace platform::ui
