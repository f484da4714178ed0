#pragma once

// Internal to platform/ui: the layout that holds a pane places it where its
// own state says, whether or not the pane is locked against the program.

namespace platform::ui {

class DockPane;

void setPaneFloatingUnlocked(DockPane& pane, bool floating);

} // namespace platform::ui
