/*
 * Stacks marker rows into one timeline track that can collapse to the height of its tallest row.
 * The track owns its rows, and each change to them goes through rowsChanged(), which updates the
 * height, stores the row count in the character and asks the view for a new layout. The collapsed
 * state is kept in the same character, found by the track's name. Point lookups use the rectangles
 * that draw() last stored in the rows, so they follow a change only after the next draw.
 */
#include "app/views/timeline/CompositeMarkerTrack.h"

#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/View.h"
#include "base/core/commands/Command.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>

namespace MultiTrackView {

CompositeMarkerTrack::CompositeMarkerTrack(int id, const std::string& name, View& view) : m_name(name), m_view(&view)
{
    m_id = id;
    m_displayName = name;
    m_infoLines = {name};
    // Not virtual here: a derived track is not made yet.
    CompositeMarkerTrack::syncCollapsedFromCharacter();
}

// A composite track offers no move of its own; callers have to expect null.
std::unique_ptr<Command> CompositeMarkerTrack::createMoveCommand(const std::vector<Marker*>&, bool)
{
    return nullptr;
}

// The height is brought up to date before the view is asked to lay out again.
void CompositeMarkerTrack::rowsChanged()
{
    recomputeHeight();
    storeRowCountInCharacter();
    m_view->requestRelayout();
}

bool CompositeMarkerTrack::addSubTrack(std::unique_ptr<MarkerTrack>&& row)
{
    if (!row)
        return false;
    m_subTracks.push_back(std::move(row));
    rowsChanged();
    return true;
}

bool CompositeMarkerTrack::insertSubTrackAt(std::unique_ptr<MarkerTrack>&& row, int index)
{
    // An index equal to the count appends: with three rows, 0 to 3 are accepted. A refused row
    // stays with the caller, as it is moved from only after this check.
    if (!row || index < 0 || index > getSubTrackCount())
        return false;
    m_subTracks.insert(m_subTracks.begin() + index, std::move(row));
    rowsChanged();
    return true;
}

// Ownership passes to the caller, and a result that is dropped destroys the row. A bad index gives
// null and changes nothing.
std::unique_ptr<MarkerTrack> CompositeMarkerTrack::removeSubTrackAt(int index)
{
    if (index < 0 || index >= getSubTrackCount())
        return nullptr;
    std::unique_ptr<MarkerTrack> removed = std::move(m_subTracks[static_cast<std::size_t>(index)]);
    m_subTracks.erase(m_subTracks.begin() + index);
    rowsChanged();
    return removed;
}

int CompositeMarkerTrack::getSubTrackCount() const
{
    return static_cast<int>(m_subTracks.size());
}

MarkerTrack* CompositeMarkerTrack::getSubTrackAt(int index) const
{
    if (index < 0 || index >= getSubTrackCount())
        return nullptr;
    return m_subTracks[static_cast<std::size_t>(index)].get();
}

int CompositeMarkerTrack::indexOfSubTrack(const MarkerTrack* row) const
{
    for (int index = 0; index < getSubTrackCount(); ++index) {
        if (row != nullptr && m_subTracks[static_cast<std::size_t>(index)].get() == row)
            return index;
    }
    return 0;
}

MarkerTrack* CompositeMarkerTrack::subTrackAtPoint(const ClientPoint& point) const
{
    for (const auto& row : m_subTracks) {
        if (row->rowRect.contains(point))
            return row.get();
    }
    return nullptr;
}

bool CompositeMarkerTrack::isOnExpandBox(const ClientPoint& point) const
{
    const MarkerTrack* row = subTrackAtPoint(point);
    return row != nullptr && row == getFirstSubTrack() && point.x < kExpandBoxWidth;
}

MarkerTrack* CompositeMarkerTrack::getTallestSubTrack() const
{
    MarkerTrack* tallest = nullptr;
    for (const auto& row : m_subTracks) {
        // The strict comparison keeps the first of equally tall rows: heights 20, 30, 30 give the
        // second row.
        if (tallest == nullptr || row->rowHeight > tallest->rowHeight)
            tallest = row.get();
    }
    return tallest;
}

// When called from syncCollapsedFromCharacter() this writes back the value just read, which leaves
// the character as it was.
void CompositeMarkerTrack::setCollapsed(bool collapsed)
{
    m_isCollapsed = collapsed;
    storeExpandedInCharacter();
    recomputeHeight();
    m_view->requestRelayout();
}

// Rows of 20, 30 and 25 make 75 when open and 30 when collapsed; without rows the height is 0.
void CompositeMarkerTrack::recomputeHeight()
{
    m_height = 0;
    if (m_isCollapsed) {
        if (const MarkerTrack* tallest = getTallestSubTrack())
            m_height = tallest->rowHeight;
        return;
    }
    for (const auto& row : m_subTracks)
        m_height += row->rowHeight;
}

// Looked up anew on each use, so no pointer to a deleted character is kept. Callers have to check
// for null.
QXData::CharacterData* CompositeMarkerTrack::findCharacter() const
{
    WorldAccessor* world = WorldAccessor::getInstance();
    return world != nullptr ? world->findCharacter(m_name) : nullptr;
}

void CompositeMarkerTrack::syncCollapsedFromCharacter()
{
    if (const QXData::CharacterData* character = findCharacter())
        CompositeMarkerTrack::setCollapsed(!character->isTimelineExpanded());
}

void CompositeMarkerTrack::storeExpandedInCharacter()
{
    if (QXData::CharacterData* character = findCharacter())
        character->setTimelineExpanded(!m_isCollapsed);
}

void CompositeMarkerTrack::storeRowCountInCharacter()
{
    if (QXData::CharacterData* character = findCharacter())
        character->setTimelineTrackCount(getSubTrackCount());
}

// The name is the key to the character, so the collapsed state is read again from the one that
// bears the new name. If there is none, the state stays.
void CompositeMarkerTrack::setName(const std::string& name)
{
    m_name = name;
    syncCollapsedFromCharacter();
}

void CompositeMarkerTrack::relabelSubTracks()
{
    if (MarkerTrack* first = getFirstSubTrack())
        first->rowName = m_displayName;
}

void CompositeMarkerTrack::draw(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    // Bottom edges are inclusive: a top of 100 and a height of 75 end at 174.
    m_bounds = {rect.left, rect.top, rect.right, rect.top + m_height - 1};

    if (m_isCollapsed) {
        if (MarkerTrack* tallest = getTallestSubTrack())
            tallest->rowRect = {rect.left, rect.top, rect.right, rect.top + tallest->rowHeight - 1};
    } else {
        int y = rect.top;
        for (const auto& row : m_subTracks) {
            row->rowRect = {rect.left, y, rect.right, y + row->rowHeight - 1};
            y += row->rowHeight;
        }
    }

    // Headers, overlay and markers are painted in separate passes, so the markers of all rows lie
    // above the overlay. When collapsed, the top does not advance and the rows are drawn over each
    // other.
    ClientRect running = rect;
    for (const auto& row : m_subTracks) {
        row->drawHeader(canvas, running);
        if (!m_isCollapsed)
            running.top += row->rowHeight;
    }
    drawOverlay(canvas, rect);
    running.top = rect.top;
    for (const auto& row : m_subTracks) {
        row->drawMarkers(canvas, running);
        if (!m_isCollapsed)
            running.top += row->rowHeight;
    }
}

} // namespace MultiTrackView
