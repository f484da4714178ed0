/*
 * Gives looks their defaults to override: an untouched canvas and a zero-width text rectangle at
 * the cell's left edge.
 */
#include "app/propgrid/JOZPropertyLook.h"

void JOZPropertyLook::draw(platform::ui::Canvas&, const platform::ui::Rect&, bool, bool) {}

platform::ui::Rect JOZPropertyLook::getTextRect(platform::ui::Canvas&, const platform::ui::Font*,
                                                const platform::ui::Rect& cell) const
{
    return {cell.left, cell.top, cell.left, cell.bottom};
}
