/*
 * Both lookups request the screen list on each call, keep no copy and leave the choice to Screens.
 */
#include "app/propgrid/WorkArea.h"

platform::ui::Rect getWorkAreaOfRect(const platform::ui::Rect& screenRect)
{
    return platform::ui::Screens::workAreaNearest(platform::ui::Screens::list(), screenRect);
}

platform::ui::Rect getWorkAreaOfPoint(platform::ui::Screens::Point screenPoint)
{
    return platform::ui::Screens::workAreaNearest(platform::ui::Screens::list(), screenPoint);
}
