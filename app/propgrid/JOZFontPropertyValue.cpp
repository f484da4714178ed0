/*
 * Turns an optional font, reached through a pointer in the base's storage, into a face name with a
 * point size. draw and getText share textAt and differ in the resolution they pass: the canvas's
 * own or the fixed system one.
 */
#include "app/propgrid/JOZFontPropertyValue.h"

#include "app/propgrid/HslColor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemMetrics.h"

#include <cstdlib>

JOZFontPropertyValue::JOZFontPropertyValue(std::uint32_t identifier, int kind)
    : JOZPropertyValue(identifier, kind), m_withColor(kind == kFontWithColorType)
{
}

std::optional<platform::ui::Font>* JOZFontPropertyValue::variable() const
{
    // Storage that holds another kind of pointer gives null here instead of an exception.
    std::optional<platform::ui::Font>* const* bound = std::get_if<std::optional<platform::ui::Font>*>(&storage());
    return bound ? *bound : nullptr;
}

void JOZFontPropertyValue::setStorage(PropertyStorage storage, bool owned)
{
    if (getType() == kFontType || getType() == kFontWithColorType)
        bindStorage<std::optional<platform::ui::Font>>(storage, owned, std::nullopt);
}

std::string JOZFontPropertyValue::textAt(int pixelsPerInch) const
{
    const std::optional<platform::ui::Font>* font = variable();
    if (!font || !*font)
        return {};
    // A height of 16 at 96 pixels per inch gives 16 / (96 / 72.0) = 12 points. The constant is a
    // double, which keeps 96 / 72 from truncating to 1; abs drops the sign of a negative height.
    const int points = std::abs(roundToInt((*font)->height() / (pixelsPerInch / kPointsPerInch)));
    return (*font)->typeface() + " (" + std::to_string(points) + " pts)";
}

std::string JOZFontPropertyValue::getText() const
{
    return textAt(platform::ui::SystemMetrics::kPixelsPerInch);
}

void JOZFontPropertyValue::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    if (getType() != kFontType && getType() != kFontWithColorType)
        return;
    const std::string text = textAt(dc.pixelsPerInch());
    if (text.empty())
        return;
    const platform::ui::Canvas::SavedState saved(dc);
    if (m_withColor)
        dc.setTextColor(platform::ui::Color::fromBgr(m_color));
    drawCellText(dc, {cell.left + kTextInset, cell.top, cell.right, cell.bottom}, text);
}
