#pragma once

#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

// What the next modal dialog met: whether it was modal at all.
struct ModalDialogSeen {
    bool seen = false;
    bool modal = false;
    // The sizes of its window icon's pictures, smallest first.
    std::vector<std::pair<int, int>> iconSizes;
    // The caption of the window it opened over; empty for none.
    std::string ownerCaption;
};

// Answers the next modal dialog that the GUI thread runs, as a person would:
// picks entry `choiceIndex` of its first drop-down list (when not negative),
// then confirms or cancels it. Test support only; `seen` must outlive the
// dialog.
void answerNextModalDialog(bool confirm, int choiceIndex, ModalDialogSeen& seen);

// Confirms the next modal dialog and answers a message box that confirming
// raises (a file dialog's question about replacing a file) by pressing Enter
// in it; a dialog that stays open after that is cancelled. `question` must
// outlive the dialog.
void confirmNextModalDialogPressingEnterInItsQuestion(MessageBoxSeen& question);

// In the next file dialog, chooses filter `filterIndex` (1-based), types
// `name` into its file-name box and confirms, as a person would.
void typeNameInNextFileDialog(const std::string& name, int filterIndex, ModalDialogSeen& seen);

} // namespace platform::ui
