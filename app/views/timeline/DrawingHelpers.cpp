/*
 * Draws lines, boxes and gradients on a canvas and restores the canvas state afterwards. A colour
 * is first reduced to its device value, then createStylePen turns colour, width and style into a
 * pen, and a scoped selection holds that pen while the canvas draws. The selections save the
 * earlier pen or brush on construction and put it back on destruction, so that one drawing call
 * does not change what the next one starts with.
 */
#include "app/views/timeline/DrawingHelpers.h"

#include "base/core/persist/Color.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <utility>

namespace MultiTrackView {

using platform::ui::Canvas;

CanvasPen CanvasPen::of(const Canvas& canvas)
{
    // Block never comes out of here: the canvas knows patterns only, so a pen that is neither
    // dashed nor dotted reads as Solid.
    int style = Solid;
    if (canvas.penStyle() == Canvas::PenStyle::Dashed)
        style = Dashed;
    else if (canvas.penStyle() == Canvas::PenStyle::Dotted)
        style = Dotted;
    return {canvas.penColor().toBgr(), canvas.penWidth(), style};
}

void CanvasPen::applyTo(Canvas& canvas) const
{
    canvas.setPenColor(platform::ui::Color::fromBgr(colour));
    canvas.setPenWidth(width);
    Canvas::PenStyle penStyle = Canvas::PenStyle::Solid;
    if (style == Dashed)
        penStyle = Canvas::PenStyle::Dashed;
    else if (style == Dotted)
        penStyle = Canvas::PenStyle::Dotted;
    canvas.setPenStyle(penStyle);
}

// The old pen is read in the initialiser list, before the body overwrites it. Nested selections
// must end in reverse order, or a stale pen is left selected.
PenSelection::PenSelection(Canvas& canvas, const CanvasPen& pen) : m_canvas(canvas), m_previous(CanvasPen::of(canvas))
{
    pen.applyTo(canvas);
}

PenSelection::~PenSelection()
{
    m_previous.applyTo(m_canvas);
}

BrushSelection::BrushSelection(Canvas& canvas, std::uint32_t colour)
    : m_canvas(canvas), m_previous(canvas.brushColor().toBgr())
{
    canvas.setBrushColor(platform::ui::Color::fromBgr(colour));
}

BrushSelection::~BrushSelection()
{
    m_canvas.setBrushColor(platform::ui::Color::fromBgr(m_previous));
}

std::uint32_t deviceColour(const QX::Color& colour)
{
    // The mask clears the top byte, leaving the 0x00BBGGRR form that pens, brushes and cache keys
    // use.
    return static_cast<std::uint32_t>(colour.toRGB()) & 0xFFFFFFu;
}

std::optional<CanvasPen> createStylePen(std::uint32_t colour, int width, int style)
{
    switch (style) {
    case Solid:
    case Block:
        return CanvasPen{colour, width, Solid};
    case Dashed:
    case Dotted:
        return CanvasPen{colour, width, style};
    default:
        return std::nullopt;
    }
}

void drawLine(Canvas& canvas, const ClientPoint& from, const ClientPoint& to, const QX::Color& colour, int width,
              int style)
{
    const std::optional<CanvasPen> pen = createStylePen(deviceColour(colour), width, style);
    if (!pen)
        return;
    const PenSelection selected(canvas, *pen);
    canvas.segment(from.x, from.y, to.x, to.y);
}

void drawBox(Canvas& canvas, const ClientRect& rect, const QX::Color& colour, int width, int style)
{
    const std::optional<CanvasPen> pen = createStylePen(deviceColour(colour), width, style);
    if (!pen)
        return;
    const PenSelection selectedPen(canvas, *pen);
    if (style != Block) {
        // The right and bottom edges are exclusive: a box from 10 to 20 has its far side at 19.
        // The first corner is repeated to close the outline.
        canvas.polyline({{rect.left, rect.top},
                         {rect.right - 1, rect.top},
                         {rect.right - 1, rect.bottom - 1},
                         {rect.left, rect.bottom - 1},
                         {rect.left, rect.top}});
        return;
    }
    const BrushSelection selectedBrush(canvas, deviceColour(colour));
    if (colour.alpha >= 1.0f) {
        canvas.rectangle(rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    // Only the blending path tests for emptiness; an opaque box has already gone to the canvas by
    // now.
    if (rect.isEmpty())
        return;
    // Alpha 0.5 gives 127.5 and so 127. The clamp matters for a negative alpha, whose conversion
    // to an unsigned byte would be undefined.
    const float scaled = std::clamp(colour.alpha, 0.0f, 1.0f) * 255.0f;
    canvas.blendRectangle(rect.left, rect.top, rect.right, rect.bottom, static_cast<std::uint8_t>(scaled));
}

void drawGradientRect(Canvas& canvas, const ClientRect& rect, std::uint32_t leftColour, std::uint32_t rightColour)
{
    canvas.gradientRect(rect.left, rect.top, rect.right, rect.bottom, platform::ui::Color::fromBgr(leftColour),
                        platform::ui::Color::fromBgr(rightColour));
}

// Each axis is put in order by itself: (5, 8, 2, 9) becomes (2, 8, 5, 9).
FloatRect normaliseRect(float x1, float y1, float x2, float y2)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return {x1, y1, x2, y2};
}

} // namespace MultiTrackView
