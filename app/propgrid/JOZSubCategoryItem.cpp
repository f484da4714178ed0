/*
 * Paints the row of a nested category: an optional shaded band first, then the row itself through
 * the inherited drawRow. The name and the expand box have their own painting here, since both sit
 * differently from a top-level category's. Style, colours and margin come from the owning grid, so
 * draw paints nothing without one.
 */
#include "app/propgrid/JOZSubCategoryItem.h"

#include "app/propgrid/HslColor.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/Canvas.h"

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr int kSubCategoryNameLeftGap = 3;
constexpr int kSubCategoryNameRightGap = 4;
// The expand box sits this much right of a top-level category's per level
// below the first, besides the margin.
constexpr int kSubCategoryBoxStep = JOZCategoryItem::kIndentPerDepth;

} // namespace

JOZSubCategoryItem::JOZSubCategoryItem(std::uint32_t identifier, const std::string& name)
    : JOZCategoryItem(identifier, name, kNoImage)
{
}

void JOZSubCategoryItem::draw(Canvas& dc, const Rect& row, bool&)
{
    const JOZPropertiesCtrl* grid = getGrid();
    if (!grid)
        return;
    if (grid->isShadedStyle() && grid->isShadeSubCategories()) {
        // Halfway in lightness between the frame and the background.
        const HslColor frame = rgbToHsl(grid->getFrameColour());
        const HslColor background = rgbToHsl(grid->getBackgroundColour());
        // Hue and saturation are the frame's; only lightness is averaged, so 0.4 and 1.0 give 0.7.
        const std::uint32_t blend =
            hslToRgb(frame.hue, frame.saturation, (frame.lightness + background.lightness) / 2.0);
        const Canvas::SavedState saved(dc);
        dc.setBrushColor(Color::fromBgr(blend));
        dc.fillRect(row.left + grid->getMarginWidth() + 1, row.top, row.right, row.bottom);
    }
    // Must follow the band, whose fill would otherwise cover the row's content.
    drawRow(dc, row, false, getChildIndent());
}

void JOZSubCategoryItem::drawName(Canvas& dc, const Rect& rect)
{
    dc.setTextColor(nameColor());
    dc.setTransparentTextBackground();
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    dc.drawText({rect.left + kSubCategoryNameLeftGap, rect.top, rect.right - kSubCategoryNameRightGap, rect.bottom},
                getName(), format);
}

void JOZSubCategoryItem::drawExpandBox(Canvas& dc, const Rect& row)
{
    if (!hasShownChild())
        return;
    Rect box = expandBoxRect(row);
    // Depth 1 moves the box by the margin alone, and depth 3 adds two steps. Both edges move
    // alike, so the box keeps its width.
    const int shift = getGrid()->getMarginWidth() + kSubCategoryBoxStep * (getDepth() - 1);
    box.left += shift;
    box.right += shift;
    paintExpandBox(dc, box);
}
