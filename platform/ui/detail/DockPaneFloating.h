#pragma once

// Internal to platform/ui: the layout that holds a pane places it where its
// own state says, whether or not the pane is locked against the program.

#include "platform/ui/Rect.h"

namespace platform::ui {

class DockPane;

void setPaneFloatingUnlocked(DockPane& pane, bool floating);
// A floating pane put at a place of the layout's choosing (a drop, a stored
// place), which it keeps when it shows.
void placeFloatingPane(DockPane& pane, const Rect& screenBounds);

} // namespace platform::ui
