#include "app/views/timeline/View.h"

#include "app/controls/ClientRect.h"
#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/FrameStatusListener.h"
#include "app/views/timeline/Marker.h"
#include "app/views/timeline/WholeFrame.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/Color.h"
#include "runtime/OrvSEngine.h"

#include <algorithm>

namespace MultiTrackView {

View::View()
{
    m_drawnMarkers.reserve(kDrawnMarkersReserve);
}

View::~View() = default;

bool View::addTrack(std::unique_ptr<CompositeTrack>&& track)
{
    if (!track || m_trackIndex.count(track->m_id) != 0)
        return false;
    m_trackIndex[track->m_id] = track.get();
    m_tracks.push_front(std::move(track));
    return true;
}

std::unique_ptr<CompositeTrack> View::removeTrack(CompositeTrack& track)
{
    const auto registered = m_trackIndex.find(track.m_id);
    // Another track under the same id stays registered: dropping its entry
    // would leave it in the list and let a second track take its id.
    if (registered == m_trackIndex.end() || registered->second != &track)
        return nullptr;
    m_trackIndex.erase(registered);
    const auto found = std::find_if(m_tracks.begin(), m_tracks.end(),
                                    [&track](const std::unique_ptr<CompositeTrack>& held) { return held.get() == &track; });
    if (found == m_tracks.end())
        return nullptr;
    std::unique_ptr<CompositeTrack> removed = std::move(*found);
    m_tracks.erase(found);
    return removed;
}

CompositeTrack* View::findTrack(int id) const
{
    const auto found = m_trackIndex.find(id);
    return found != m_trackIndex.end() ? found->second : nullptr;
}

CompositeTrack* View::trackAt(const ClientPoint& point) const
{
    for (const auto& track : m_tracks) {
        if (track->m_isVisible && track->m_bounds.contains(point))
            return track.get();
    }
    return nullptr;
}

Marker* View::markerAt(const ClientPoint& point) const
{
    for (auto drawn = m_drawnMarkers.rbegin(); drawn != m_drawnMarkers.rend(); ++drawn) {
        if ((*drawn)->bounds.contains(point))
            return *drawn;
    }
    return nullptr;
}

void View::markersInRect(const ClientPoint& corner, const ClientPoint& oppositeCorner,
                         std::vector<Marker*>& result) const
{
    const ClientRect area = ClientRect::fromCorners(corner, oppositeCorner);
    for (Marker* drawn : m_drawnMarkers) {
        if (drawn->bounds.intersects(area))
            result.push_back(drawn);
    }
}

bool View::addToSelection(Marker* marker, bool makeFocused)
{
    if (marker == nullptr || std::find(m_selection.begin(), m_selection.end(), marker) != m_selection.end())
        return false;
    m_selection.push_back(marker);
    marker->select();
    if (makeFocused)
        m_focusedMarker = marker;
    return true;
}

bool View::removeFromSelection(Marker* marker)
{
    if (marker == nullptr)
        return false;
    marker->deselect();
    const auto found = std::find(m_selection.begin(), m_selection.end(), marker);
    if (found == m_selection.end())
        return false;
    m_selection.erase(found);
    return true;
}

void View::clearSelection()
{
    while (!m_selection.empty())
        removeFromSelection(m_selection.front());
}

bool View::selectOnly(Marker* marker)
{
    if (marker == nullptr)
        return false;
    m_focusedMarker = marker;
    clearSelection();
    return addToSelection(marker, false);
}

bool View::toggleSelection(Marker* marker)
{
    if (marker == nullptr)
        return false;
    if (!marker->selected)
        return addToSelection(marker, false);
    return removeFromSelection(marker);
}

void View::replaceSelection(const std::vector<Marker*>& markers)
{
    clearSelection();
    for (Marker* marker : markers)
        addToSelection(marker, false);
}

void View::setClientSize(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    updateMapping();
}

void View::updateMapping()
{
    m_frameSpan = m_visibleEnd - m_visibleStart;
    m_pixelSpan = static_cast<double>(m_clientWidth - m_headerWidth);
    m_centreFrame = (m_visibleStart + m_visibleEnd) / 2.0;
    m_centrePixel = (m_headerWidth + m_clientWidth) / 2.0;
    m_pixelsPerFrame = m_frameSpan != 0.0 ? m_pixelSpan / m_frameSpan : 0.0;
}

int View::frameToPixel(double frame) const
{
    if (m_pixelSpan <= 0.0 || m_frameSpan == 0.0)
        return m_headerWidth;
    return wholeFrameAsInt((frame - m_centreFrame) * m_pixelsPerFrame + m_centrePixel);
}

bool View::hasTimeArea() const
{
    return m_clientWidth - m_headerWidth > 0 && m_visibleEnd - m_visibleStart != 0.0;
}

double View::pixelToFrame(int x) const
{
    double frame = m_visibleStart;
    if (hasTimeArea()) {
        const double framesPerPixel = (m_visibleEnd - m_visibleStart) / (m_clientWidth - m_headerWidth);
        frame = (m_visibleStart + m_visibleEnd) / 2.0 + (x - (m_clientWidth + m_headerWidth) / 2.0) * framesPerPixel;
    }
    return frame < 0.0 ? 0.0 : frame;
}

int View::frameAt(int x) const
{
    return wholeFrameAsInt(pixelToFrame(x));
}

void View::setVisibleRange(double start, double end)
{
    m_visibleStart = std::max(start, kMinVisibleStart);
    m_visibleEnd = std::clamp(end, kMinVisibleEnd, kMaxVisibleEnd);
    tellRange();
}

void View::panBy(double delta)
{
    const double start = m_visibleStart + delta;
    const double end = m_visibleEnd + delta;
    if (start >= kMinVisibleStart && end <= kMaxVisibleEnd) {
        m_visibleStart = start;
        m_visibleEnd = end;
    }
    tellRange();
}

void View::tellRange()
{
    const QX::Range<float> range(static_cast<float>(m_visibleStart), static_cast<float>(m_visibleEnd));
    m_rangeChanged.fire(&range, 0);
}

void View::expandTrack(CompositeTrack* track)
{
    if (track != nullptr)
        track->setCollapsed(false);
    relayout();
}

void View::collapseTrack(CompositeTrack* track)
{
    if (track != nullptr)
        track->setCollapsed(true);
    relayout();
}

void View::expandAll()
{
    for (const auto& track : m_tracks)
        track->setCollapsed(false);
    relayout();
}

void View::collapseAll()
{
    for (const auto& track : m_tracks) {
        if (track->m_isCollapsible)
            track->setCollapsed(true);
    }
    relayout();
}

void View::relayout()
{
    m_contentHeight = 0;
    for (const auto& track : m_tracks) {
        if (track->m_isVisible)
            m_contentHeight += track->m_height;
    }
}

void View::moveMarkers(const std::vector<Marker*>& markers, bool preview)
{
    std::vector<std::unique_ptr<Command>> commands;
    for (const auto& track : m_tracks) {
        std::vector<Marker*> ofTrack;
        for (Marker* marker : markers) {
            if (marker->ownerTrack() == track.get())
                ofTrack.push_back(marker);
        }
        if (ofTrack.empty())
            continue;
        if (std::unique_ptr<Command> command = track->createMoveCommand(ofTrack, preview))
            commands.push_back(std::move(command));
    }
    // An empty macro would still be an undo step, and clear the redo list.
    if (commands.empty())
        return;
    OrvSEngine* engine = OrvSEngine::getInstance();
    // Without an engine there is no document and no history to take the
    // step; the commands are dropped unrun.
    if (engine == nullptr)
        return;
    CommandHistory& history = engine->getCommandHistory();
    CommandHistory::MacroScope macro(history, kMoveMarkersDescription);
    for (auto& command : commands)
        history.submit(std::move(command));
}

void View::notifyHoverFrame(int frame)
{
    m_frameListeners.forEachSnapshot([frame](FrameStatusListener* listener) { listener->onFrameStatus(frame); });
}

const QX::Color* View::colourSlot(const std::string& key) const
{
    const auto found = m_colourSlots.find(key);
    return found != m_colourSlots.end() ? found->second : nullptr;
}

void View::setColourSlot(const std::string& key, const QX::Color* colour)
{
    m_colourSlots[key] = colour;
}

const QX::Color& View::slotColour(const std::string& key) const
{
    static const QX::Color kUnsetSlotColour;
    const QX::Color* colour = colourSlot(key);
    return colour != nullptr ? *colour : kUnsetSlotColour;
}

} // namespace MultiTrackView
