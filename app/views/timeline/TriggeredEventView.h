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
    // Colours by their material names, beside the view's own slots.
    static constexpr const char* kReticuleColour = "Reticule";
    static constexpr const char* kBufferedFramesColour = "Buffered Frames";
    static constexpr const char* kChannelColourName = "Channel";
    static constexpr const char* kSavedFramesColour = "Saved Frames";
    static constexpr const char* kLoopRangeColour = "Loop Range";
    static constexpr const char* kStrobeColour = "TL: strobe";
    static constexpr const char* kMarkerSelectedColour = "Marker Selected";
    static constexpr const char* kMocapActiveColour = "TL: Mocap Active";
    static constexpr const char* kIncarnationColour = "Incarnation";
    // Frames past the buffer's end that following a simulation shows, in
    // pixels at the current zoom.
    static constexpr int kFollowMarginPixels = 8;

    // Every named colour points at the default grey until loadColours.
    TriggeredEventView();

    // Points every named colour slot at the colour of the material of that
    // name in the renderer's current material list; nothing without a list.
    void loadColours();
    const QX::Color& getDefaultColour() const { return m_defaultColour; }

    // Whether the runtime neither simulates nor plays back, as the time
    // ruler last learnt it. GUI thread only.
    bool isIdle() const { return m_idle; }
    void setIdle(bool idle) { m_idle = idle; }
    // Shows frames -1 to the buffer's end and a margin, and repaints.
    void followSimulation(int bufferedFrames);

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
    QX::Color m_defaultColour{0.5f, 0.5f, 0.5f, 1.0f};
    bool m_idle = true;
};

} // namespace MultiTrackView
