/*
 * Keeps the markers of one row and paints the row. The row owns its markers, and their order in
 * the vector is the painting order, so later ones go over earlier ones. Adding, raising or
 * lowering a marker ends in reorder, which puts long range markers first, beneath the rest. The
 * header paints its fill, selection and label at once, but adds the expand box to the view's line
 * batches, which appear only when flushed. Painting the markers also records whether each was
 * drawn and where.
 */
#include "app/views/timeline/MarkerTrack.h"

#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <algorithm>

namespace MultiTrackView {

MarkerTrack::MarkerTrack(int rowTag, CompositeTrack* owner, View& view) : rowTag(rowTag), owner(owner), view(&view) {}

MarkerTrack::~MarkerTrack() = default;

// Markers are matched by address, so an equal marker held elsewhere is not found.
std::vector<std::unique_ptr<Marker>>::iterator MarkerTrack::find(const Marker& marker)
{
    return std::find_if(m_markers.begin(), m_markers.end(),
                        [&marker](const std::unique_ptr<Marker>& held) { return held.get() == &marker; });
}

// The partition is stable, so both groups keep their inner order: short a, long B, short c, long D
// becomes B, D, a, c. Long ranges thus never cover the shorter markers of the row.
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
    // The plain pointer is taken before the move, which empties `marker`; after reorder the new
    // marker need not be the last one.
    Marker* added = marker.get();
    m_markers.push_back(std::move(marker));
    reorder();
    added->track = this;
    view->setFocusedMarker(added);
    return true;
}

// Ownership goes to the caller, and the back pointer is cleared so that the marker no longer
// refers to this row. A marker of another row gives null and stays untouched.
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
    // Moves the marker to the start and shifts those before it up by one: a, b, c with c chosen
    // becomes c, a, b. The reorder below then puts the long ranges ahead again, so a short marker
    // ends up just after them.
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
    // The reverse rotation: a, b, c with a chosen becomes b, c, a. After reorder a long range is
    // last among the long ranges but still beneath the short markers.
    std::rotate(found, found + 1, m_markers.end());
    marker.track = this;
    reorder();
    return true;
}

namespace {

// Selects a font into the view for as long as it lives.
class HeaderFontSelection {
public:
    // Only a reference to the earlier font is kept, so that font must outlive the selection.
    HeaderFontSelection(View& view, const platform::ui::Font& font) : m_view(view), m_previous(view.selectedFont())
    {
        view.selectFont(font);
    }
    HeaderFontSelection(const HeaderFontSelection&) = delete;
    HeaderFontSelection& operator=(const HeaderFontSelection&) = delete;
    ~HeaderFontSelection() { m_view.selectFont(m_previous); }

private:
    View& m_view;
    const platform::ui::Font& m_previous;
};

void addHeaderSegment(GdiObjectCache::LineBatch& batch, int x1, int y1, int x2, int y2)
{
    batch.addPoint(x1, y1);
    batch.addPoint(x2, y2);
}

} // namespace

void MarkerTrack::drawHeader(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    const int top = rect.top;
    const int h = rowHeight;
    const int left = rect.left;
    const bool firstRow = isFirstRow();
    const bool collapsed = owner != nullptr && owner->m_isCollapsed;
    // Collapsed, the first row alone is painted; the other rows pass through without fill or
    // label.
    const bool shown = !collapsed || firstRow;
    const bool ruler = owner != nullptr && owner->acceptsClicks();
    const bool ownerSelected = owner != nullptr && owner->m_isSelected;
    const bool highlighted = owner != nullptr && owner->isHighlighted();

    if (shown) {
        std::uint32_t fill = kRowFill;
        if (ruler)
            fill = kRulerRowFill;
        else if (getRowIndex() % 2 != 0)
            fill = kOddRowFill;
        if (h > 0 && rect.right > left) {
            const BrushSelection brush(canvas, fill);
            canvas.fillRect(left, top, rect.right, top + h);
        }
        // Remembered even when the row had no area to fill.
        lastHeaderFill = fill;
    }
    // The box reaches one pixel above and below the row and covers just the header's width, while
    // the fill runs to the right edge.
    if (ownerSelected && shown)
        drawBox(canvas, {left, top - 1, left + view->getHeaderWidth(), top + h + 1},
                view->slotColour(View::kSelectedBackgroundColour), 0, Block);
    if (highlighted && shown)
        drawBox(canvas, {left, top - 1, left + rect.right, top + h + 1},
                view->slotColour(View::kDynamicBackgroundColour), 0, Block);
    const QX::Color& text =
        view->slotColour(ownerSelected || highlighted ? View::kSelectedTextColour : View::kTextColour);

    if (firstRow) {
        // Each segment leaves out its end point and the next one starts there, so the four sides
        // close without a gap. The bar covers x 4 to 8 and the upright y 8 to 4, crossing at (6,
        // 6): a plus when collapsed, a minus when expanded.
        GdiObjectCache::LineBatch& button = view->gdiCache().lineBatch(deviceColour(text), 1, false);
        addHeaderSegment(button, left + 2, top + 2, left + 10, top + 2);
        addHeaderSegment(button, left + 10, top + 2, left + 10, top + 10);
        addHeaderSegment(button, left + 10, top + 10, left + 2, top + 10);
        addHeaderSegment(button, left + 2, top + 10, left + 2, top + 2);
        addHeaderSegment(button, left + 4, top + 6, left + 9, top + 6);
        if (collapsed)
            addHeaderSegment(button, left + 6, top + 8, left + 6, top + 3);
    }

    if (!shown || ruler)
        return;
    const platform::ui::Color ink = platform::ui::Color::fromBgr(deviceColour(text));
    // A first row has an owner, as isFirstRow is false without one, so the owner's display name
    // can be read untested.
    if (firstRow) {
        const HeaderFontSelection font(*view, ownerSelected || highlighted ? view->headerBoldFont()
                                                                          : view->headerFont());
        view->selectedFont().drawText(canvas, left + kFirstRowLabelX, top, owner->m_displayName, ink);
    } else {
        view->selectedFont().drawText(canvas, left + kOtherRowLabelX, top, rowName, ink);
    }
}

void MarkerTrack::drawMarkers(platform::ui::Canvas& canvas, const ClientRect& rect)
{
    MarkerDrawInfo info;
    info.y = rect.top;
    info.right = rect.right;
    info.height = rowHeight - 2;
    for (const auto& marker : m_markers) {
        // Both ends count: with frames 100 to 200 visible, a marker from 50 to 100 is drawn and
        // one starting at 201 is not.
        const bool visible = marker->end >= view->getVisibleStart() && marker->start <= view->getVisibleEnd();
        if (!visible) {
            // The bounds keep the value of an earlier paint, so `drawn` must be checked before
            // they are used.
            marker->drawn = false;
            continue;
        }
        info.x = view->frameToPixel(marker->startFrame());
        view->addDrawnMarker(*marker);
        marker->drawn = true;
        marker->bounds = marker->draw(canvas, info);
    }
}

// The ruler has no first row in this sense, and so gets no expand box. A row its owner does not
// hold counts as first, because indexOfSubTrack gives 0 for it too.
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
