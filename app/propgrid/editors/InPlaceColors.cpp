#include "app/propgrid/editors/InPlaceColors.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/SystemColors.h"

using platform::ui::Color;
using platform::ui::SystemColors;

platform::ui::ChildColors InPlaceColors::of(const JOZPropertiesCtrl* grid)
{
    platform::ui::ChildColors colors;
    colors.text = grid ? Color::fromBgr(grid->getTextColour()) : SystemColors::get(SystemColors::kWindowText);
    colors.background = background(grid);
    return colors;
}

Color InPlaceColors::background(const JOZPropertiesCtrl* grid)
{
    return grid ? Color::fromBgr(grid->getBackgroundColour()) : SystemColors::get(SystemColors::kWindow);
}
