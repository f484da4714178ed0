#pragma once

#include "fileio/VideoGeneratorDialog.h"
#include "platform/ui/Image.h"

class RenderViewSizeSource;

// The "AVI Tools" window that the main frame's "AVI Tools..." command
// opens: the movie tools' controller, shown to the person through its
// dialog, which forwards every click to it.
class AVIToolsDialog {
public:
    explicit AVIToolsDialog(const RenderViewSizeSource& viewSize);

    // Runs modally until Close; returns the id that ended it.
    int DoModal();
    // The window as it would be shown now, after its initialisation.
    platform::ui::Image render();

    VideoGeneratorDialog& controller() { return m_controller; }

private:
    VideoGeneratorDialog m_controller;
};
