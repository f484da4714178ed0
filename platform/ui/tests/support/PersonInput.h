#pragma once

#include "platform/ui/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class Form;
class Widget;

// Input as a person gives it, for tests that drive a whole program: mouse
// presses marked as coming from the window system, keys pressed wherever the
// keyboard focus is (shortcuts included, as the toolkit applies them to real
// keys), and menus opened and chosen with the mouse. Points are in the
// control's own pixels. Test support only.
enum class PersonButton { Left, Middle, Right };

void personPress(Widget& widget, int x, int y, PersonButton button = PersonButton::Left);
void personMove(Widget& widget, int x, int y);
void personRelease(Widget& widget, int x, int y, PersonButton button = PersonButton::Left);
void personClick(Widget& widget, int x, int y, PersonButton button = PersonButton::Left);
// Press at the first point, move there in steps, release at the last.
void personDrag(Widget& widget, int fromX, int fromY, int toX, int toY, PersonButton button);
// The close box of the title bar of the window that holds the widget,
// pressed as the window system reports it; false when the widget has no
// window of its own shown.
bool personCloseBox(Widget& widget);
// A key combination in the toolkit's portable text ("Return", "Ctrl+Space",
// "Alt+Space", "Right") pressed and let go where the keyboard focus is;
// false when no window of the program has the focus.
bool personKeys(const std::string& keys);
// The same pressed in the window that holds `widget`, as the window system
// delivers keys to that window, whether it has been given the focus yet or
// not; false when the widget has no window shown.
bool personKeysIn(Widget& widget, const std::string& keys);
// True once a window of the program has the keyboard focus (the window
// system activates a new window a little after it shows).
bool programHasKeyboardFocus();
// True when the keyboard focus is on `widget` or one of its children.
bool hasKeyboardFocus(const Widget& widget);
// The kind and name of the control holding the keyboard focus, for messages.
std::string keyboardFocusDescription();
// Opens the menu of the window's menu bar labelled `labels[0]` with a click
// and clicks its item `labels[1]` (further labels walk submenus). Labels
// are matched without their "&" marks and shortcut text. False, with every
// opened menu closed, when a label is missing or its item is disabled.
bool chooseMenuItem(Form& window, const std::vector<std::string>& labels);
// Whether the item `labels` name shows its check mark once a person has
// opened its menu as chooseMenuItem does; the menus are closed again. None
// when a label is missing or its item is disabled.
std::optional<bool> menuItemChecked(Form& window, const std::vector<std::string>& labels);
// The labels chooseMenuItem takes to reach the visible item carrying the
// command id in the window's menu bar (its menu, any submenus, the item);
// empty when no item carries it.
std::vector<std::string> menuLabelsOfCommand(Form& window, int id);
// Escape pressed on the modal window now shown, if there is one (it is
// closed when Escape leaves it open); false when none is shown.
bool dismissModalWindow();
// What keys pressed in the next modal window met: whether a window other
// than the owner took the keyboard focus and every key was delivered, and
// whether the window was still open after them (it is then dismissed).
struct KeysInModalWindow {
    bool delivered = false;
    bool leftOpen = false;
};
// Queued before the command that opens a modal window: once a window other
// than `owner` (none: any window) has the keyboard focus, presses `keys` in
// turn where the focus is, as a person would. `seen` must outlive the window.
void pressKeysInNextModalWindow(const Form* owner, std::vector<std::string> keys, KeysInModalWindow& seen);
// The frame, on the screen, of the shown top-level window whose title is
// `title`, as a person sees it placed; nothing when none is shown.
std::optional<Rect> shownWindowFrame(const std::string& title);

} // namespace platform::ui
