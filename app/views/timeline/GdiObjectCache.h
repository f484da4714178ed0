#pragma once

#include "app/views/timeline/DrawingHelpers.h"
#include "platform/ui/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace MultiTrackView {

// One per view, living as long as it: one pen per colour, width and dotted
// flag and one solid brush per colour, made on first use and kept; and the
// line batches of a paint, one per pen, so that all grid lines, outlines and
// bevels of a paint go out in one call per pen. A paint clears the batches,
// lets the drawing code add segments, and flushes once after all tracks.
class GdiObjectCache {
public:
    static constexpr const char* kPenKind = "CPen";
    static constexpr const char* kBrushKind = "CBrush";

    // Segments drawn with one pen: every two points are one segment, whose
    // second point is left out.
    struct LineBatch {
        CanvasPen pen;
        std::vector<platform::ui::Canvas::Point> points;

        void addPoint(int x, int y) { points.push_back({x, y}); }
    };

    GdiObjectCache() = default;
    GdiObjectCache(const GdiObjectCache&) = delete;
    GdiObjectCache& operator=(const GdiObjectCache&) = delete;

    // Distinct for every colour (0x00BBGGRR), width and dotted flag.
    static std::int64_t penKey(std::uint32_t colour, int width, bool dotted);

    // The cached pen and brush colour, made on first use; to be selected for
    // a scope with PenSelection and BrushSelection.
    const CanvasPen& pen(std::uint32_t colour, int width, bool dotted);
    std::uint32_t brush(std::uint32_t colour);

    // Selects the pen (dotted or solid) into the canvas, made on first use;
    // returns the pen that was selected before.
    CanvasPen selectPen(platform::ui::Canvas& canvas, std::uint32_t colour, int width, bool dotted);
    // Selects the solid brush of the colour; returns the previous colour.
    std::uint32_t selectBrush(platform::ui::Canvas& canvas, std::uint32_t colour);

    // The batch of that pen, made with the next number on first use.
    LineBatch& lineBatch(std::uint32_t colour, int width, bool dotted);
    // Empties every batch; the batches and their pens stay.
    void clearBatches();
    // Each batch with points, in the order the batches were made, in one
    // call with its pen; the pen selected before is put back. The points
    // stay until clearBatches.
    void flushBatches(platform::ui::Canvas& canvas);

    // Segments (pairs of points) the owner adds itself, drawn with the
    // one-pixel solid pen of a colour.
    std::vector<platform::ui::Canvas::Point>& loosePoints() { return m_loosePoints; }
    void clearLoosePoints() { m_loosePoints.clear(); }
    void flushLoosePoints(platform::ui::Canvas& canvas, std::uint32_t colour);

    std::size_t penCount() const { return m_pens.size(); }
    std::size_t brushCount() const { return m_brushes.size(); }
    std::size_t batchCount() const { return m_batches.size(); }

private:
    std::map<std::int64_t, std::unique_ptr<CanvasPen>> m_pens;
    std::map<std::uint32_t, std::unique_ptr<std::uint32_t>> m_brushes;
    // Pen key to the batch's place in m_batches.
    std::map<std::int64_t, std::size_t> m_batchIndex;
    std::vector<std::unique_ptr<LineBatch>> m_batches;
    std::vector<platform::ui::Canvas::Point> m_loosePoints;
};

} // namespace MultiTrackView
