#include "app/views/timeline/TriggeredEventView.h"

namespace MultiTrackView {

QXData::TriggeredEventData* TriggeredEventView::findEvent(const Marker& marker) const
{
    const auto found = m_events.find(&marker);
    return found == m_events.end() ? nullptr : found->second;
}

void TriggeredEventView::bindEvent(const Marker& marker, QXData::TriggeredEventData* event)
{
    m_events[&marker] = event;
}

void TriggeredEventView::unbindEvent(const Marker& marker)
{
    m_events.erase(&marker);
}

} // namespace MultiTrackView
