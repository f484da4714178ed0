#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// What the next message box the GUI thread shows looked like.
struct MessageBoxSeen {
    bool seen = false;
    bool hasOwner = false;
    std::string defaultButton; // "Yes", "No", "OK", "Cancel" or empty
    bool hasIcon = false;
    // The buttons a person sees, in the box's order.
    std::vector<std::string> visibleButtons;
};

// Answers the next message box as a person pressing Enter would: with its
// default button. Test support only; `seen` must outlive the box.
void pressEnterInNextMessageBox(MessageBoxSeen& seen);
// Acts on the next message box as a person would: presses Escape or Return
// where its keyboard focus is, or closes its window as the title bar's close
// button does.
enum class MessageBoxAction { EscapeKey, ReturnKey, CloseButton };
void actOnNextMessageBox(MessageBoxAction action, MessageBoxSeen& seen);

} // namespace platform::ui
