/*
 * Draws the row's name as a right-aligned link and turns a click on it into a delayed message.
 * Hovering and clicking both go through overLink, which takes the row's place from the grid and
 * the link's box from linkRect, so the active area follows the measured width of the name.
 */
#include "app/propgrid/JOZHotLinkItem.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/Canvas.h"

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::MessageWord;
using platform::ui::Rect;

JOZHotLinkItem::JOZHotLinkItem(std::uint32_t identifier) : JOZPropertyItem(identifier) {}

const platform::ui::Font& JOZHotLinkItem::linkFont()
{
    // Made on first use, since it is copied from the grid's font and so needs the row to be
    // attached to a grid.
    if (!m_linkFont) {
        m_linkFont = getGrid()->getFont();
        m_linkFont->setUnderline(false);
    }
    return *m_linkFont;
}

Rect JOZHotLinkItem::linkRect(const Rect& row)
{
    const Rect name = nameCell(row);
    const int right = row.right - kLinkInset;
    // With a row ending at 200 and a name 60 wide, the link runs from 137 to 197.
    const int width = linkFont().textExtent(getName()).width;
    return {right - width, name.top, right, name.bottom};
}

bool JOZHotLinkItem::overLink(int x, int y)
{
    if (!getGrid())
        return false;
    const Rect row = getGrid()->getItemRect(this);
    const Rect link = linkRect(row);
    return x >= link.left && x < link.right && y >= link.top && y < link.bottom;
}

void JOZHotLinkItem::draw(Canvas& dc, const Rect& row, bool&)
{
    const JOZPropertiesCtrl* grid = getGrid();
    if (!grid)
        return;
    const Rect name = nameCell(row);
    const Canvas::SavedState saved(dc);
    dc.setBrushColor(Color::fromBgr(grid->getBackgroundColour()));
    dc.fillRect(name.left, row.top, row.right, row.bottom);
    dc.setFont(linkFont());
    dc.setTransparentTextBackground();
    linkFont().drawTextInBox(dc, {name.left + kLinkInset, row.top, row.right - kLinkInset, row.bottom - 1}, getName(),
                             Color::fromBgr(grid->getSelectedBackgroundColour()), platform::ui::Font::Align::Right,
                             true);
}

bool JOZHotLinkItem::onSetCursor(int x, int y)
{
    if (!overLink(x, y))
        return false;
    getGrid()->showLinkCursor();
    return true;
}

void JOZHotLinkItem::onLButtonDown(int x, int y)
{
    if (!overLink(x, y))
        return;
    // The row is seen to react before the owner's work starts; the event
    // loop keeps running meanwhile.
    getGrid()->repaintNow();
    // The message carries the identifier and not a pointer, so a row deleted during the delay
    // leaves nothing dangling in it.
    getGrid()->postAfter(kClickDelayMs, GridMessages::get().hotLinkClicked, MessageWord::number(getID()), {});
}
