#pragma once

namespace platform::ui {

class Widget;

enum class CursorShape { Arrow, Hand, Busy, Cross, DiagonalResize, HorizontalResize, VerticalResize };

// The shape set on the widget; Arrow when none.
CursorShape cursorOf(const Widget& widget);

// The pointer's shape over a control.
void setCursor(Widget& widget, CursorShape shape);
// The hourglass over the whole program while it works; calls nest.
void setBusyCursor(bool busy);
// Whether the hourglass is showing over the program.
bool isBusyCursor();
// Moves the pointer to a point of the screen.
void warpPointer(int screenX, int screenY);
// Moves the pointer to a point in the control's own pixels.
void warpPointer(const Widget& widget, int x, int y);
void pointerPosition(int& screenX, int& screenY);

} // namespace platform::ui
