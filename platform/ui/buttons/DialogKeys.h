#pragma once

namespace platform::ui {

class Button;
class Form;
class Widget;

// The keyboard of a dialog made of controls, as the window system's own
// dialogs have it.
class DialogKeys {
public:
    // Return and Enter press the default button, or the button that has the
    // focus; Escape presses the cancel button, or closes the dialog as its
    // close button does when it has none. The default button shows as such.
    static void install(Form& dialog, Button& defaultButton, Button* cancelButton);
    // Gives the box the focus, now or when its dialog shows, with its text
    // selected, so that what a person types at once replaces it.
    static void focusFirstBox(Widget& box);
};

} // namespace platform::ui
