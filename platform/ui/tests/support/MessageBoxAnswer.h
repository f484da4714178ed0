#pragma once

#include <string>

namespace platform::ui {

// What the next message box the GUI thread shows looked like.
struct MessageBoxSeen {
    bool seen = false;
    bool hasOwner = false;
    std::string defaultButton; // "Yes", "No", "OK", "Cancel" or empty
    bool hasIcon = false;
};

// Answers the next message box as a person pressing Enter would: with its
// default button. Test support only; `seen` must outlive the box.
void pressEnterInNextMessageBox(MessageBoxSeen& seen);

} // namespace platform::ui
