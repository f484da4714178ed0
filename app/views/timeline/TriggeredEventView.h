#pragma once

#include "app/views/timeline/View.h"
#include "base/core/persist/Color.h"

#include <map>

namespace QXData {
class TriggeredEventData;
}

namespace MultiTrackView {

class Marker;

// The timeline's event view as its event tracks see it: which event a
// marker shows, the colour of the channel display, and zooming to fit. The
// view that places the markers binds each to its event.
class TriggeredEventView : public View {
public:
    // The event shown by the marker, or null.
    virtual QXData::TriggeredEventData* findEvent(const Marker& marker) const;
    void bindEvent(const Marker& marker, QXData::TriggeredEventData* event);
    void unbindEvent(const Marker& marker);

    const QX::Color& getChannelColour() const { return m_channelColour; }
    void setChannelColour(const QX::Color& colour) { m_channelColour = colour; }
    // The channel display's style: ViewPreferences::kChannelBlock and on.
    int getChannelStyle() const { return preferences().channelStyle; }

    // Shows the whole of the scene's events; the base repaints.
    virtual void zoomToFit() { fitRange(); }

private:
    std::map<const Marker*, QXData::TriggeredEventData*> m_events;
    QX::Color m_channelColour;
};

} // namespace MultiTrackView
