#pragma once

#include "platform/ui/ChildColors.h"

class JOZPropertiesCtrl;

// The colours every in-place editor asks its grid for: the grid's text on
// the grid's background (the system's window colours while it has none).
struct InPlaceColors {
    static platform::ui::ChildColors of(const JOZPropertiesCtrl* grid);
    static platform::ui::Color background(const JOZPropertiesCtrl* grid);
};
