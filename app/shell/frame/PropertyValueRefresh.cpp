#include "app/shell/frame/PropertyValueRefresh.h"

PropertyValueRefresh::PropertyValueRefresh(std::function<void()> refresh) : m_refresh(std::move(refresh)) {}

void PropertyValueRefresh::onEvent(int)
{
    m_stale.store(true);
}

void PropertyValueRefresh::updateTimerEvent()
{
    // Cleared first: a frame moved while the values are read marks them
    // stale again for the next tick.
    if (m_stale.exchange(false) && m_refresh)
        m_refresh();
}
