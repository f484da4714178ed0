#pragma once

#include "platform/ui/Color.h"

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

    const std::string& typeface() const { return m_typeface; }
    double points() const { return m_points; }
    // Bold when the table says so ("Tahoma Bold").
    bool bold() const { return m_bold; }
    // The character height in pixels.
    int pixelSize() const { return m_pixelSize; }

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

private:
    std::string m_typeface;
    double m_points = 0.0;
    bool m_bold = false;
    int m_pixelSize = 0;
};

} // namespace platform::ui
