#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Image;

// Draws on an Image with a pen (colour, width, round caps and joins) and a
// solid brush, without antialiasing: every pixel touched takes exactly the
// pen or the brush colour. Rectangles and ellipses are given by their
// bounding box (x1, y1)-(x2, y2), the right and bottom edges excluded; wide
// pens are centred on the outline. The image must keep its size while the
// canvas draws on it.
//
// Pens have a style too. Segments, polylines and polygon outlines (never
// lineTo) follow it: a dashed pen draws runs of kDashOn pixels with gaps of
// kDashOff, a dotted one kDotOn with gaps of kDotOff, the pattern running on
// across the segments of one call. Segments and polylines leave out their
// last point, so segments that meet at a point paint it once.
class Canvas {
public:
    static constexpr int kDashOn = 18;
    static constexpr int kDashOff = 6;
    static constexpr int kDotOn = 3;
    static constexpr int kDotOff = 3;

    enum class PenStyle { Solid, Dashed, Dotted };

    struct Point {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const Point&) const = default;
    };

    explicit Canvas(Image& target);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    virtual ~Canvas() = default;

    Image& target() { return m_target; }

    void setPenColor(Color color) { m_penColor = color; }
    Color penColor() const { return m_penColor; }
    // Widths of 1 and less draw one-pixel lines.
    void setPenWidth(int width) { m_penWidth = width; }
    int penWidth() const { return m_penWidth; }
    void setPenStyle(PenStyle style) { m_penStyle = style; }
    PenStyle penStyle() const { return m_penStyle; }
    void setBrushColor(Color color) { m_brushColor = color; }
    Color brushColor() const { return m_brushColor; }

    // The font and colour text is drawn in; the stock GUI font and black
    // at first. Text leaves the background as it is unless an opaque
    // background colour is set.
    void setFont(const Font& font) { m_font = font; }
    const Font& font() const { return m_font; }
    void setTextColor(Color color) { m_textColor = color; }
    Color textColor() const { return m_textColor; }
    void setOpaqueTextBackground(Color color) { m_textBackground = color; }
    void setTransparentTextBackground() { m_textBackground.reset(); }
    // The text in the box in the current font and colour, laid out as the
    // format asks (its own background colour is ignored).
    void drawText(const Font::Box& box, const std::string& text, Font::TextFormat format);
    Font::Extent textExtent(const std::string& text) const { return m_font.textExtent(text); }
    // The device's pixels per inch: the screen's fixed density.
    int pixelsPerInch() const;

    void moveTo(int x, int y);
    // A line from the current position to (x, y), which becomes the current
    // position. A zero-length line paints a round dot of the pen's width.
    void lineTo(int x, int y);
    // The one-pixel line `lineTo` draws from `from` to `to`, both ends
    // included, as Qt's painter draws it: the reference that the direct
    // drawing matches, used where the line leaves the image.
    static void painterLine(Image& image, Point from, Point to, Color color);
    // From (x1, y1) towards (x2, y2), the end point left out; a zero-length
    // segment paints nothing. The current position does not move.
    void segment(int x1, int y1, int x2, int y2);
    // Every two points are one segment, drawn as `segment` draws it, all in
    // one call (a trailing odd point is ignored). Virtual so that a test can
    // see what is drawn per call.
    virtual void segments(const std::vector<Point>& points);
    // Through the points in order, the last one left out.
    void polyline(const std::vector<Point>& points);
    // The inside (even-odd, by pixel centres) with the brush, then the
    // closed outline with the pen.
    void polygon(const std::vector<Point>& points);
    // The box shaded from `left` in its first column towards `right` at its
    // right edge, each column one colour.
    void gradientRect(int x1, int y1, int x2, int y2, Color left, Color right);
    // `rectangle` drawn over what is there at a constant opacity (255 is
    // opaque): each channel becomes new × alpha/255 + old × (255 − alpha)/255,
    // rounded.
    void blendRectangle(int x1, int y1, int x2, int y2, std::uint8_t alpha);
    // Outline with the pen, inside with the brush.
    void ellipse(int x1, int y1, int x2, int y2);
    void rectangle(int x1, int y1, int x2, int y2);
    // The brush over the box, no outline.
    void fillRect(int x1, int y1, int x2, int y2);
    // A one-pixel frame just inside the box in the colour, inside untouched.
    void frameRect(int x1, int y1, int x2, int y2, Color color);
    // Copies `image` with its top left at (x, y), clipped to the target.
    void draw(int x, int y, const Image& image);
    // Scales `image` into the box by nearest pixel.
    void stretchDraw(int x1, int y1, int x2, int y2, const Image& image);

    // Keeps the pen, the brush and the text settings while it lives and
    // puts them back when it goes, as saving a device context does.
    class SavedState {
    public:
        explicit SavedState(Canvas& canvas)
            : m_canvas(canvas), m_penColor(canvas.m_penColor), m_penWidth(canvas.m_penWidth),
              m_penStyle(canvas.m_penStyle), m_brushColor(canvas.m_brushColor), m_font(canvas.m_font),
              m_textColor(canvas.m_textColor), m_textBackground(canvas.m_textBackground)
        {
        }
        ~SavedState()
        {
            m_canvas.m_penColor = m_penColor;
            m_canvas.m_penWidth = m_penWidth;
            m_canvas.m_penStyle = m_penStyle;
            m_canvas.m_brushColor = m_brushColor;
            m_canvas.m_font = m_font;
            m_canvas.m_textColor = m_textColor;
            m_canvas.m_textBackground = m_textBackground;
        }
        SavedState(const SavedState&) = delete;
        SavedState& operator=(const SavedState&) = delete;

    private:
        Canvas& m_canvas;
        Color m_penColor;
        int m_penWidth;
        PenStyle m_penStyle;
        Color m_brushColor;
        Font m_font;
        Color m_textColor;
        std::optional<Color> m_textBackground;
    };

private:
    // The pixels of one styled stroke, the end point left out; `phase`
    // carries the pattern from one segment to the next.
    void strokeSegment(int x1, int y1, int x2, int y2, std::int64_t& phase);

    Image& m_target;
    Color m_penColor = Color::black();
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    Color m_brushColor = Color::white();
    Font m_font = Font::stockGuiFont();
    Color m_textColor = Color::black();
    std::optional<Color> m_textBackground;
    int m_x = 0;
    int m_y = 0;
};

} // namespace platform::ui
