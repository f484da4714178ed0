#pragma once

#include "tools/MousePoint.h"

// The window that shows the viewports and the viewport input's context
// menu; the view sets itself into the input's shared state.
class InputParentWindow {
public:
    // At a point of the window (pixels, y down).
    virtual void showContextMenu(MousePoint point) = 0;

protected:
    // Not deleted through this interface.
    ~InputParentWindow() = default;
};
