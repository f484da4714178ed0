#include "app/views/timeline/MarkerTrack.h"

#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/Marker.h"
#include "app/views/timeline/View.h"

#include <algorithm>

namespace MultiTrackView {

MarkerTrack::MarkerTrack(int rowTag, CompositeTrack* owner, View& view) : rowTag(rowTag), owner(owner), view(&view) {}

MarkerTrack::~MarkerTrack() = default;

std::vector<std::unique_ptr<Marker>>::iterator MarkerTrack::find(const Marker& marker)
{
    return std::find_if(m_markers.begin(), m_markers.end(),
                        [&marker](const std::unique_ptr<Marker>& held) { return held.get() == &marker; });
}

void MarkerTrack::reorder()
{
    std::stable_partition(m_markers.begin(), m_markers.end(), [](const std::unique_ptr<Marker>& marker) {
        return marker->isRangeMarker() && marker->lengthInFrames() >= kLongRangeFrames;
    });
}

bool MarkerTrack::addMarker(std::unique_ptr<Marker>&& marker)
{
    if (!marker)
        return false;
    Marker* added = marker.get();
    m_markers.push_back(std::move(marker));
    reorder();
    added->track = this;
    view->setFocusedMarker(added);
    return true;
}

std::unique_ptr<Marker> MarkerTrack::removeMarker(Marker& marker)
{
    const auto found = find(marker);
    if (found == m_markers.end())
        return nullptr;
    std::unique_ptr<Marker> removed = std::move(*found);
    m_markers.erase(found);
    removed->track = nullptr;
    return removed;
}

bool MarkerTrack::sendToBack(Marker& marker)
{
    const auto found = find(marker);
    if (found == m_markers.end())
        return false;
    std::rotate(m_markers.begin(), found, found + 1);
    marker.track = this;
    reorder();
    return true;
}

bool MarkerTrack::bringToFront(Marker& marker)
{
    const auto found = find(marker);
    if (found == m_markers.end())
        return false;
    std::rotate(found, found + 1, m_markers.end());
    marker.track = this;
    reorder();
    return true;
}

bool MarkerTrack::isFirstRow() const
{
    if (owner == nullptr || owner->acceptsClicks())
        return false;
    return owner->indexOfSubTrack(this) == 0;
}

int MarkerTrack::getRowIndex() const
{
    return owner != nullptr ? owner->indexOfSubTrack(this) : 0;
}

} // namespace MultiTrackView
