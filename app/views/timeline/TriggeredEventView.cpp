/*
 * Gives the event view its named colours, its zoom during a simulation and its table from markers
 * to events. Colour slots hold addresses: first of the view's own default colour, then, after
 * loadColours(), of colours inside the material list.
 */
#include "app/views/timeline/TriggeredEventView.h"

#include "render/materials/MaterialList.h"

namespace MultiTrackView {

namespace {

// Every colour the view reads by name, in the order they are looked up.
const char* const kEventViewColourNames[] = {
    TriggeredEventView::kReticuleColour, View::kBackgroundColour, View::kSelectedBackgroundColour,
    View::kDynamicBackgroundColour, View::kTextColour, View::kSelectedTextColour, View::kLinesColour,
    TriggeredEventView::kBufferedFramesColour, TriggeredEventView::kChannelColourName,
    TriggeredEventView::kSavedFramesColour, TriggeredEventView::kLoopRangeColour, TriggeredEventView::kStrobeColour,
    TriggeredEventView::kMarkerSelectedColour, View::kDividerColour, View::kToolTipColour, View::kFrameLineColour,
    TriggeredEventView::kMocapActiveColour, TriggeredEventView::kIncarnationColour, "force", "severSel", "Behaviour",
    "Desired Pose", "frozen", "rig", "animationEvent", "Transition"};

} // namespace

TriggeredEventView::TriggeredEventView()
{
    for (const char* name : kEventViewColourNames)
        setColourSlot(name, &m_defaultColour);
}

void TriggeredEventView::loadColours()
{
    MaterialList* materials = MaterialList::current();
    // Without a list the slots keep what they pointed at before, so lookups still find a colour.
    if (materials == nullptr)
        return;
    // Stores addresses, not copies, so the colours must live as long as the slots use them.
    for (const char* name : kEventViewColourNames)
        setColourSlot(name, &materials->getColour(name));
}

void TriggeredEventView::followSimulation(int bufferedFrames)
{
    const int timeArea = getClientWidth() - getHeaderWidth();
    const double span = getVisibleEnd() - getVisibleStart();
    // Turns pixels into frames at the zoom before the change: with 100 frames across 800 pixels, 8
    // pixels are 1 frame. A header as wide as the window would divide by zero, hence the check.
    const double margin = timeArea > 0 ? kFollowMarginPixels * span / timeArea : 0.0;
    setVisibleRange(kMinVisibleStart, bufferedFrames + margin);
    invalidate();
}

QXData::TriggeredEventData* TriggeredEventView::findEvent(const Marker& marker) const
{
    const auto found = m_events.find(&marker);
    return found == m_events.end() ? nullptr : found->second;
}

void TriggeredEventView::bindEvent(const Marker& marker, QXData::TriggeredEventData* event)
{
    // Keyed by the marker's address and replaces an earlier binding. Unbind before the marker is
    // deleted, or a new marker at that address would inherit the event.
    m_events[&marker] = event;
}

void TriggeredEventView::unbindEvent(const Marker& marker)
{
    m_events.erase(&marker);
}

} // namespace MultiTrackView
