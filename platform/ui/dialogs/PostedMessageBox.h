#pragma once

#include "platform/ui/dialogs/Dialogs.h"

namespace platform::ui {

// A message box asked for from any thread. On the GUI thread, or with no GUI
// application, it is shown at once through messageBox (and its hook). From
// another thread it is queued to the GUI thread and the caller returns at
// once: a reader on the renderer's or the timer's thread must never wait for
// the GUI while it holds their locks. The answer is not returned; these are
// notices with an OK button.
void postMessageBox(const MessageRequest& request);

} // namespace platform::ui
