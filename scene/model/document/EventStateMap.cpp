/*
 * Snapshots one field of each event in a scene into an EventStateMap, keyed by the event's
 * address. The maps are not cleared first, so capturing again into a filled map throws at the
 * first event it already holds.
 */
#include "scene/model/document/EventStateMap.h"

#include "scene/model/document/SceneData.h"

namespace QXData {

void captureFrameRanges(const SceneData& scene, EventStateMap<QX::Range<int>>& ranges)
{
    for (const auto& event : scene.getEvents())
        ranges.add(event.get(), QX::Range<int>(event->getStartFrameNumber(), event->getEndFrameNumber()), true);
}

void captureEnabledFlags(const SceneData& scene, EventStateMap<bool>& flags)
{
    for (const auto& event : scene.getEvents())
        flags.add(event.get(), event->isEnabled(), true);
}

void capturePriorities(const SceneData& scene, EventStateMap<int>& priorities)
{
    for (const auto& event : scene.getEvents())
        priorities.add(event.get(), event->getPriority(), true);
}

} // namespace QXData
