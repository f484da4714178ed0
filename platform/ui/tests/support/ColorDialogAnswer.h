#pragma once

#include <string>

namespace platform::ui {

// How the next colour dialog was shown: its caption, whether it has an icon,
// where its frame's bottom-right corner lay on the screen and whether it was
// the toolkit's own dialog.
struct ColorDialogSeen {
    bool seen = false;
    std::string caption;
    bool hasIcon = false;
    int right = 0;
    int bottom = 0;
    bool toolkitsOwn = false;
};

// Answers the next colour dialog that the GUI thread runs as a person would,
// confirming its colour or cancelling, after noting how it was shown. Test
// support only; `seen` must outlive the dialog.
void answerNextColorDialog(bool confirm, ColorDialogSeen& seen);

} // namespace platform::ui
