/*
 * Draws each list entry in a font and colour chosen by a style number. That number lives in the
 * entry's item data, written by setItemStyle and read back while drawing. The character size kept
 * for callers is measured from the list's own font, both in setFont and on each drawn row.
 */
#include "app/propgrid/autocomplete/CFontStyleListBox.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"

using platform::ui::SystemColors;

namespace {

constexpr platform::ui::Color kStyledEntryBlue{0, 0, 255};

} // namespace

CFontStyleListBox::CFontStyleListBox(platform::ui::Widget& parent) : PopupListBox(parent)
{
    onDrawItem([this](platform::ui::Canvas& canvas, const ItemDraw& item) { drawStyledRow(canvas, item); });
}

void CFontStyleListBox::setFont(const platform::ui::Font& font)
{
    PopupListBox::setFont(font);
    const platform::ui::Font::Extent m = font.textExtent(kMeasureText);
    m_charWidth = m.width;
    m_charHeight = m.height;
}

void CFontStyleListBox::setItemStyle(int index, int style)
{
    // The style takes up the entry's item data, so that slot cannot carry anything else.
    setItemData(index, style);
}

int CFontStyleListBox::itemStyle(int index) const
{
    return static_cast<int>(itemData(index));
}

void CFontStyleListBox::drawStyledRow(platform::ui::Canvas& canvas, const ItemDraw& item)
{
    // A negative index names no entry, so there is no style to look up.
    if (item.index < 0)
        return;
    const int style = itemStyle(item.index);
    platform::ui::Font styled = font();
    if (style == kBoldStyle)
        styled.setWeight(kBoldWeight);
    else if (style == kItalicStyle)
        styled.setItalic(true);
    // Measured before the styled font is chosen, so a bold entry does not change the reported
    // size.
    canvas.setFont(font());
    const platform::ui::Font::Extent m = canvas.textExtent(kMeasureText);
    m_charWidth = m.width;
    m_charHeight = m.height;
    canvas.setFont(style == kNormalStyle ? font() : styled);
    canvas.setTransparentTextBackground();
    const platform::ui::Color back =
        item.selected ? SystemColors::get(SystemColors::kHighlight) : SystemColors::get(SystemColors::kWindow);
    canvas.setBrushColor(back);
    canvas.setPenColor(back);
    canvas.fillRect(0, 0, item.width, item.height);
    // Selection outranks style: a selected bold entry gets the highlight text colour, not blue.
    if (item.selected)
        canvas.setTextColor(SystemColors::get(SystemColors::kHighlightText));
    else
        canvas.setTextColor(style == kNormalStyle ? SystemColors::get(SystemColors::kWindowText) : kStyledEntryBlue);
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    canvas.drawText({0, 0, item.width, item.height}, item.text, format);
}
