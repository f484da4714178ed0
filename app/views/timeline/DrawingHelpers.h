#pragma once

#include "app/controls/ClientPoint.h"
#include "app/controls/ClientRect.h"

#include <cstdint>
#include <optional>

namespace platform::ui {
class Canvas;
}

namespace QX {
class Color;
}

namespace MultiTrackView {

// How the helpers draw a line or a box. A style outside these draws no line.
enum LineStyle { Solid = 0, Dashed = 1, Dotted = 2, Block = 3 };

// A pen as the canvas takes it: colour (0x00BBGGRR), width (1 and less is
// one pixel) and pattern.
struct CanvasPen {
    std::uint32_t colour = 0;
    int width = 1;
    int style = Solid;

    // What the canvas draws with now.
    static CanvasPen of(const platform::ui::Canvas& canvas);
    void applyTo(platform::ui::Canvas& canvas) const;
};

// Selects a pen into the canvas for as long as it lives, then puts back the
// one that was there.
class PenSelection {
public:
    PenSelection(platform::ui::Canvas& canvas, const CanvasPen& pen);
    PenSelection(const PenSelection&) = delete;
    PenSelection& operator=(const PenSelection&) = delete;
    ~PenSelection();

private:
    platform::ui::Canvas& m_canvas;
    CanvasPen m_previous;
};

// The same for the brush colour.
class BrushSelection {
public:
    BrushSelection(platform::ui::Canvas& canvas, std::uint32_t colour);
    BrushSelection(const BrushSelection&) = delete;
    BrushSelection& operator=(const BrushSelection&) = delete;
    ~BrushSelection();

private:
    platform::ui::Canvas& m_canvas;
    std::uint32_t m_previous;
};

// Four floats with left ≤ right and top ≤ bottom.
struct FloatRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// A colour as the canvas takes it: red, green and blue times 255,
// truncated; alpha left out.
std::uint32_t deviceColour(const QX::Color& colour);

// The pen of a style in the colour (Solid and Block solid, Dashed dashed,
// Dotted dotted); none for a style outside them.
std::optional<CanvasPen> createStylePen(std::uint32_t colour, int width, int style);

// A line from `from` towards `to`, `to` itself left out. Nothing for a style
// without a pen.
void drawLine(platform::ui::Canvas& canvas, const ClientPoint& from, const ClientPoint& to, const QX::Color& colour,
              int width, int style);

// Any style but Block: the outline one pixel inside the right and bottom
// edges. Block: an opaque colour fills the rectangle with its pen border in
// the same colour; a translucent one blends border and fill over what is
// there at the colour's alpha (× 255, truncated), and an empty rectangle
// draws nothing.
void drawBox(platform::ui::Canvas& canvas, const ClientRect& rect, const QX::Color& colour, int width, int style);

// Shaded from `leftColour` at the left edge to `rightColour` at the right.
void drawGradientRect(platform::ui::Canvas& canvas, const ClientRect& rect, std::uint32_t leftColour,
                      std::uint32_t rightColour);

FloatRect normaliseRect(float x1, float y1, float x2, float y2);

} // namespace MultiTrackView
