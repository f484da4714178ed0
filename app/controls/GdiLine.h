#pragma once

namespace platform::ui {
class Canvas;
struct Color;
} // namespace platform::ui

// A one-pixel line from (x1, y1) towards (x2, y2), the last point left out,
// as the window system's line drawing does. Pixels outside the canvas are
// skipped.
void drawGdiLine(platform::ui::Canvas& canvas, int x1, int y1, int x2, int y2, platform::ui::Color color);
