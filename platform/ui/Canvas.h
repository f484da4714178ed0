#pragma once

#include "platform/ui/Color.h"

namespace platform::ui {

class Image;

// Draws on an Image with a pen (colour, width, round caps and joins) and a
// solid brush, without antialiasing: every pixel touched takes exactly the
// pen or the brush colour. Rectangles and ellipses are given by their
// bounding box (x1, y1)-(x2, y2), the right and bottom edges excluded; wide
// pens are centred on the outline. The image must keep its size while the
// canvas draws on it.
class Canvas {
public:
    explicit Canvas(Image& target);

    Image& target() { return m_target; }

    void setPenColor(Color color) { m_penColor = color; }
    Color penColor() const { return m_penColor; }
    // Widths of 1 and less draw one-pixel lines.
    void setPenWidth(int width) { m_penWidth = width; }
    int penWidth() const { return m_penWidth; }
    void setBrushColor(Color color) { m_brushColor = color; }
    Color brushColor() const { return m_brushColor; }

    void moveTo(int x, int y);
    // A line from the current position to (x, y), which becomes the current
    // position. A zero-length line paints a round dot of the pen's width.
    void lineTo(int x, int y);
    // Outline with the pen, inside with the brush.
    void ellipse(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    // The brush over the box, no outline.
    void fillRect(int x1, int y1, int x2, int y2);
    // Copies `image` with its top left at (x, y), clipped to the target.
    void draw(int x, int y, const Image& image);
    // Scales `image` into the box by nearest pixel.
    void stretchDraw(int x1, int y1, int x2, int y2, const Image& image);

private:
    Image& m_target;
    Color m_penColor = Color::black();
    int m_penWidth = 1;
    Color m_brushColor = Color::white();
    int m_x = 0;
    int m_y = 0;
};

} // namespace platform::ui
