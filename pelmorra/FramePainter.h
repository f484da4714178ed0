#pragma once

#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/ImageGeometry.h"
#include "pelmorra/Screentone.h"

#include <optional>
#include <span>

// Draws black and white on a 1-bit frame, clipped to it, with a pen (width
// and colour, round ends and joins) and an optional brush.
//
// The pixel rules, chosen to follow the usual raster drawing primitives:
// - A pen of width 1 draws the Bresenham line and leaves out its last pixel,
//   so joined segments never paint a pixel twice; a zero-length line paints
//   nothing.
// - A wider pen stamps a round tip of the pen's width (the pixels of a w x w
//   box whose centres lie within w / 2 of the box's centre; for even widths
//   the box reaches one pixel further up and left) at every pixel of the
//   Bresenham line, both ends included.
// - Rectangles and ellipses are given by a box whose right and bottom edges
//   lie just outside: the brush fills the shape inside the box, then the pen
//   is centred on the outermost pixels of the shape. An empty box draws
//   nothing.
// - An ellipse holds the pixels (x, y) with ((x - cx) / a)^2 + ((y - cy) / b)^2
//   <= 1, centred in the box with a and b half the box's width and height;
//   its outline is those of its pixels with a 4-neighbour outside it.
// - A polygon fills the pixels whose position lies inside its edges (even-odd
//   rule) and outlines the closed chain of its points with the pen.
// - The flood fill paints the 4-connected area around the start pixel that
//   holds no pixel of the border colour.
// - A pattern brush repeats its 8 x 8 tile from the frame's top left pixel.
class FramePainter {
public:
    explicit FramePainter(CFrameBitmap& frame) : m_frame(frame) {}

    void SetPen(int width, bool white)
    {
        m_penWidth = width;
        m_penWhite = white;
    }
    // Paints the tile's 0 bits in `white` and its 1 bits in the other colour.
    void SetPatternBrush(const Screentone::Tile& tile, bool white) { m_brush = Brush{tile, white}; }
    void SetSolidBrush(bool white) { m_brush = Brush{Screentone::Tile{}, white}; }
    void SetHollowBrush() { m_brush.reset(); }

    void MoveTo(ImagePoint p) { m_at = p; }
    void LineTo(ImagePoint p);
    void Rectangle(const ImageRect& box);
    void Ellipse(const ImageRect& box);
    void Polygon(std::span<const ImagePoint> points);
    // Returns false, painting nothing, when the start lies outside the frame
    // or already has the border colour.
    bool FloodFill(ImagePoint start, bool borderWhite);

private:
    struct Brush {
        Screentone::Tile tile;
        bool white;
    };

    ImageRect reach() const;
    void plot(int x, int y, bool white);
    void stamp(int x, int y);
    void fillWithBrush(int x, int y);
    template <typename Visit>
    static void bresenham(ImagePoint from, ImagePoint to, bool includeLast, Visit visit);

    CFrameBitmap& m_frame;
    int m_penWidth = 1;
    bool m_penWhite = false;
    std::optional<Brush> m_brush;
    ImagePoint m_at;
};
