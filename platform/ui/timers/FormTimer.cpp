/*
 * Wraps a QTimer whose timeout calls one replaceable handler; ticks need a running event loop.
 */
#include "platform/ui/timers/FormTimer.h"

#include <QTimer>

namespace platform::ui {

struct FormTimer::Impl {
    QTimer timer;
    std::function<void()> handler;
};

FormTimer::FormTimer(int intervalMs) : m_impl(std::make_unique<Impl>())
{
    m_impl->timer.setInterval(intervalMs);
    m_impl->timer.setTimerType(Qt::PreciseTimer);
    // The raw pointer stays good because the timer is part of the Impl it points to, and the
    // connection ends with the timer.
    QObject::connect(&m_impl->timer, &QTimer::timeout, &m_impl->timer, [impl = m_impl.get()] {
        if (impl->handler)
            impl->handler();
    });
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
FormTimer::~FormTimer() = default;

void FormTimer::setInterval(int intervalMs)
{
    m_impl->timer.setInterval(intervalMs);
}

int FormTimer::interval() const
{
    return m_impl->timer.interval();
}

void FormTimer::setEnabled(bool enabled)
{
    // Starting an active QTimer would begin its interval again and put off the next tick.
    if (enabled == m_impl->timer.isActive())
        return;
    if (enabled)
        m_impl->timer.start();
    else
        m_impl->timer.stop();
}

bool FormTimer::enabled() const
{
    return m_impl->timer.isActive();
}

void FormTimer::onTick(std::function<void()> handler)
{
    m_impl->handler = std::move(handler);
}

} // namespace platform::ui
