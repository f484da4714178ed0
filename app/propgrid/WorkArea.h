#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/screens/Screens.h"

// The work area (the screen without task bars) of the screen nearest a
// rectangle or a point of the desktop, where pop-up windows must fit.
platform::ui::Rect getWorkAreaOfRect(const platform::ui::Rect& screenRect);
platform::ui::Rect getWorkAreaOfPoint(platform::ui::Screens::Point screenPoint);
