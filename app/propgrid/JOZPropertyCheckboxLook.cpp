/*
 * Draws a value as a square outline with a filled square, a tick or nothing inside. The value is
 * read afresh at each draw, and its mixed state is tested before its text.
 */
#include "app/propgrid/JOZPropertyCheckboxLook.h"

#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemMetrics.h"

void JOZPropertyCheckboxLook::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    const JOZPropertyValue* value = getValue();
    if (!value)
        return;
    const int s = platform::ui::SystemMetrics::kMenuCheckWidth;
    const int y0 = (cell.top + cell.bottom) / 2 - s / 2;
    // The gap at the left equals the gap above the box.
    const int x0 = cell.left + (y0 - cell.top);
    const int arm = s / 2 - 3;
    const platform::ui::Color ink = platform::ui::Color::fromBgr(value->getTextColor());

    const platform::ui::Canvas::SavedState saved(dc);
    dc.setPenColor(ink);
    dc.setPenStyle(platform::ui::Canvas::PenStyle::Solid);
    dc.setPenWidth(1);
    dc.polyline(
        {{x0 + 1, y0 + 1}, {x0 + 1, y0 + s - 2}, {x0 + s - 2, y0 + s - 2}, {x0 + s - 2, y0 + 1}, {x0 + 1, y0 + 1}});
    if (value->isMixed()) {
        dc.setBrushColor(ink);
        dc.fillRect(x0 + 1 + kMixedMarkInset, y0 + 1 + kMixedMarkInset, x0 + s - 1 - kMixedMarkInset,
                    y0 + s - 1 - kMixedMarkInset);
    } else if (value->getText() == JOZPropertyValue::kTrueText) {
        // The tick starts at half height, goes down by arm and up by twice that: with s 13 and y0
        // 4, its y runs 10, 13, 7.
        const int m = (y0 + s + y0) / 2;
        dc.setPenWidth(kTickPenWidth);
        dc.polyline({{x0 + 3, m}, {x0 + 3 + arm, m + arm}, {x0 + 3 + 2 * arm, m - arm}});
    }
}
