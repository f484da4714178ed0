/*
 * Steps from the first point to the second by Bresenham's integer error method, checking each
 * pixel against the image bounds; equal end points draw nothing.
 */
#include "app/controls/GdiLine.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <cstdlib>

void drawGdiLine(platform::ui::Canvas& canvas, int x1, int y1, int x2, int y2, platform::ui::Color color)
{
    platform::ui::Image& image = canvas.target();
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    while (x != x2 || y != y2) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            image.setPixel(x, y, color);
        // Taken once, so both tests judge the same error. From (0, 0) to (3, 1) this draws (0, 0),
        // (1, 0) and (2, 1).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}
