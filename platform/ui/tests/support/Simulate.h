#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform::ui {

class Widget;

// Input as the user gives it, delivered through the same path as real
// events; test support only (platform_ui_test_support), which no program
// links. Points are in the control's own pixels.
void pressMouse(Widget& widget, int x, int y, bool right = false);
void moveMouse(Widget& widget, int x, int y);
void releaseMouse(Widget& widget, int x, int y, bool right = false);
void clickMouse(Widget& widget, int x, int y);
// The second press of a double-click, then its release.
void doubleClickMouse(Widget& widget, int x, int y, bool right = false);
// A move with no button held.
void hoverMouse(Widget& widget, int x, int y);
// A right click that opens the control's context menu.
void contextClick(Widget& widget, int x, int y);
// The keyboard's context-menu key pressed while `widget` has the focus.
void pressMenuKey(Widget& widget);
void turnWheel(Widget& widget, int delta);
// Another window takes the focus from the window of `widget`.
void switchAway(Widget& widget);
// Files dragged from a file manager and dropped on the control (or on
// whichever window around it takes them). True when the drop was taken.
bool dropFiles(Widget& widget, const std::vector<std::filesystem::path>& files);
// Text dragged and dropped on the control, as a drop of something else.
bool dropText(Widget& widget, const std::string& text);
// The pointer comes over the control.
void enterWidget(Widget& widget);
// The pointer leaves the control.
void leaveWidget(Widget& widget);
// A key combination such as "Alt+K" pressed while `widget` has the focus.
void pressKeys(Widget& widget, const std::string& keys);
// Characters typed one by one while `widget` has the focus.
void typeCharacters(Widget& widget, const std::string& characters);

} // namespace platform::ui
