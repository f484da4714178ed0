#pragma once

#include "platform/ui/Color.h"

#include <optional>
#include <string>

namespace platform::ui {

class Canvas;

// A typeface at a size in points, as the programs name it ("Tahoma", 8.5).
// Every name goes through one table to the typeface this layer draws with,
// so that text is the same on every machine; sizes become pixel heights at
// the screen's fixed resolution. Measuring and drawing need the GUI
// application; drawing leaves the background as it is and puts every ink
// pixel in exactly the text colour.
class Font {
public:
    Font(const std::string& typeface, double points);
    // The size in tenths of a point (85 is 8.5 points).
    static Font fromPointTenths(const std::string& typeface, int tenths);
    // A font record's height: negative is the character height in pixels,
    // positive the cell height, which this layer takes as the same.
    static Font fromHeight(const std::string& typeface, int height);
    // The window system's stock font of dialogs and controls.
    static Font stockGuiFont();

    static constexpr int kNormalWeight = 400;
    static constexpr int kBoldWeight = 700;

    const std::string& typeface() const { return m_typeface; }
    double points() const { return m_points; }
    // Bold when the table says so ("Tahoma Bold") or the weight is bold.
    bool bold() const { return m_weight >= kBoldWeight; }
    // 100 (thin) to 900 (black).
    int weight() const { return m_weight; }
    void setWeight(int weight) { m_weight = weight; }
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    bool underline() const { return m_underline; }
    void setUnderline(bool underline) { m_underline = underline; }
    // The character height in pixels.
    int pixelSize() const { return m_pixelSize; }
    // The height as a font record holds it: minus the character height.
    int height() const { return -m_pixelSize; }

    struct Extent {
        int width = 0;
        int height = 0;
    };
    // The text's advance and the font's line height (ascent plus descent).
    Extent textExtent(const std::string& text) const;

    // One line with the top left of its cell at (x, y).
    void drawText(Canvas& canvas, int x, int y, const std::string& text, Color color) const;

    enum class Align { Left, Centre, Right };
    struct Box {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    enum class Clipping { ToBox, None };
    // One line placed in the box (at its top, or centred vertically),
    // clipped to it unless asked not to be.
    void drawTextInBox(Canvas& canvas, const Box& box, const std::string& text, Color color, Align align,
                       bool centreVertically, Clipping clipping = Clipping::ToBox) const;

    // How drawFormattedText lays text out in its box, as the window system's
    // text-drawing flags do. A single line may be centred vertically and
    // cut with "..." at its end to fit; several lines may break at words.
    // With a background colour each line's cell is filled first (an opaque
    // background); without, what is there stays. Text is clipped to the box.
    struct TextFormat {
        bool singleLine = true;
        bool centreVertically = false;
        bool endEllipsis = false;
        bool wordBreak = false;
        std::optional<Color> background;
    };
    void drawFormattedText(Canvas& canvas, const Box& box, const std::string& text, Color color,
                           const TextFormat& format) const;
    // The text as drawFormattedText with an end ellipsis shows it in a box
    // of the width.
    std::string ellipsized(const std::string& text, int width) const;

private:
    std::string m_typeface;
    double m_points = 0.0;
    int m_weight = kNormalWeight;
    bool m_italic = false;
    bool m_underline = false;
    int m_pixelSize = 0;
};

} // namespace platform::ui
