/*
 * Keeps pens and brush colours by key and gathers line segments so that each pen draws its lines
 * in one call. Lookups make an entry on first use and return the same one afterwards. Batches are
 * found through an index from pen key to position, which stays valid because batches are only
 * appended, never removed or moved. A paint empties the batches, fills them and then flushes them;
 * flushing leaves the points in place, so a second flush without clearing would draw them again.
 */
#include "app/views/timeline/GdiObjectCache.h"

#include "base/core/errors/DuplicateNameException.h"

namespace MultiTrackView {

namespace {

// The colour takes the low 24 bits, the dotted flag the next one, the width
// everything above.
constexpr int kPenKeyDottedBit = 24;
constexpr int kPenKeyWidthShift = 25;
constexpr std::uint32_t kPenKeyColourMask = 0xFFFFFFu;

} // namespace

// Width 2, dotted, colour 0x0000FF gives 2 * 2^25 + 2^24 + 255 = 83886335. The width is multiplied
// rather than shifted, which keeps a negative one well defined.
std::int64_t GdiObjectCache::penKey(std::uint32_t colour, int width, bool dotted)
{
    return static_cast<std::int64_t>(width) * (std::int64_t{1} << kPenKeyWidthShift) +
           (static_cast<std::int64_t>(dotted) << kPenKeyDottedBit) + (colour & kPenKeyColourMask);
}

// The reference stays valid for the life of the cache, since map entries are not removed and each
// pen is an object of its own.
const CanvasPen& GdiObjectCache::pen(std::uint32_t colour, int width, bool dotted)
{
    const std::int64_t key = penKey(colour, width, dotted);
    const auto found = m_pens.find(key);
    if (found != m_pens.end() && found->second)
        return *found->second;
    auto made = std::make_unique<CanvasPen>(CanvasPen{colour & kPenKeyColourMask, width, dotted ? Dotted : Solid});
    // Only an entry that is there but empty can be in the way.
    if (!m_pens.emplace(key, std::move(made)).second)
        throw DuplicateNameException(kPenKind, key);
    return *m_pens.at(key);
}

// Unlike PenSelection this restores nothing: the caller has to apply the returned pen when it is
// done.
CanvasPen GdiObjectCache::selectPen(platform::ui::Canvas& canvas, std::uint32_t colour, int width, bool dotted)
{
    const CanvasPen previous = CanvasPen::of(canvas);
    pen(colour, width, dotted).applyTo(canvas);
    return previous;
}

std::uint32_t GdiObjectCache::brush(std::uint32_t colour)
{
    const std::uint32_t key = colour & kPenKeyColourMask;
    const auto found = m_brushes.find(key);
    if (found != m_brushes.end() && found->second)
        return *found->second;
    if (!m_brushes.emplace(key, std::make_unique<std::uint32_t>(key)).second)
        throw DuplicateNameException(kBrushKind, static_cast<std::int64_t>(key));
    return key;
}

std::uint32_t GdiObjectCache::selectBrush(platform::ui::Canvas& canvas, std::uint32_t colour)
{
    const std::uint32_t previous = canvas.brushColor().toBgr();
    canvas.setBrushColor(platform::ui::Color::fromBgr(brush(colour)));
    return previous;
}

// A caller may keep the reference while other batches are made: growing the vector moves the
// pointers, not the batches they own.
GdiObjectCache::LineBatch& GdiObjectCache::lineBatch(std::uint32_t colour, int width, bool dotted)
{
    const std::int64_t key = penKey(colour, width, dotted);
    const auto found = m_batchIndex.find(key);
    if (found != m_batchIndex.end())
        return *m_batches[found->second];
    auto batch = std::make_unique<LineBatch>();
    batch->pen = CanvasPen{colour & kPenKeyColourMask, width, dotted ? Dotted : Solid};
    m_batches.push_back(std::move(batch));
    m_batchIndex.emplace(key, m_batches.size() - 1);
    return *m_batches.back();
}

// Clearing a vector keeps its capacity, so the next paint can refill the batches without
// allocating up to the same size.
void GdiObjectCache::clearBatches()
{
    for (const auto& batch : m_batches)
        batch->points.clear();
}

void GdiObjectCache::flushBatches(platform::ui::Canvas& canvas)
{
    for (const auto& batch : m_batches) {
        if (batch->points.empty())
            continue;
        const PenSelection selected(canvas, batch->pen);
        canvas.segments(batch->points);
    }
}

// The points stay after the flush; the owner empties them with clearLoosePoints before gathering
// new ones.
void GdiObjectCache::flushLoosePoints(platform::ui::Canvas& canvas, std::uint32_t colour)
{
    if (m_loosePoints.empty())
        return;
    const PenSelection selected(canvas, pen(colour, 1, false));
    canvas.segments(m_loosePoints);
}

} // namespace MultiTrackView
