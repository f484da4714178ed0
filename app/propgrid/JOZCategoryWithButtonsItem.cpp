/*
 * Paints bracketed links in the value column of a category row and turns clicks on them into
 * messages to the grid. Mouse handling asks the grid for the row's current rectangle each time and
 * derives the button rectangles from it, so no positions are stored that a moved splitter could
 * outdate. Painting and hit testing share buttonArea and the link font, which keeps a link and its
 * clickable place together.
 */
#include "app/propgrid/JOZCategoryWithButtonsItem.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/Canvas.h"

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::MessageWord;
using platform::ui::Rect;

namespace {

std::string bracketedButtonLabel(const char* text)
{
    // A null text gives "[]"; building a std::string from null would be undefined.
    return "[" + std::string(text ? text : "") + "]";
}

bool buttonRectHolds(const Rect& rect, int x, int y)
{
    // Right and bottom edges are outside: a rectangle from 10 to 20 holds 10 through 19.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

JOZCategoryWithButtonsItem::JOZCategoryWithButtonsItem(std::uint32_t identifier, const std::string& name,
                                                       bool showFirstButton, const char* firstText,
                                                       const char* secondText, unsigned firstMessage,
                                                       unsigned secondMessage)
    : JOZSubCategoryItem(identifier, name), m_showFirstButton(showFirstButton),
      m_firstLabel(bracketedButtonLabel(firstText)), m_secondLabel(bracketedButtonLabel(secondText)),
      m_firstMessage(firstMessage), m_secondMessage(secondMessage)
{
}

const platform::ui::Font& JOZCategoryWithButtonsItem::linkFont()
{
    // Copied on first use, not in the constructor, where the row has no grid to ask yet.
    if (!m_linkFont) {
        m_linkFont = getGrid()->getFont();
        m_linkFont->setUnderline(false);
    }
    return *m_linkFont;
}

Rect JOZCategoryWithButtonsItem::buttonArea(const Rect& row) const
{
    const Rect name = nameCell(row);
    // If the name cell ends at 120 and the row at 300, the area is 123 to 297. A first label 40
    // wide takes 123 to 163, a second 50 wide 247 to 297.
    return {name.right + kButtonInset, row.top, row.right - kButtonInset, row.bottom - 1};
}

Rect JOZCategoryWithButtonsItem::firstButtonRect(const Rect& row)
{
    const Rect area = buttonArea(row);
    return {area.left, row.top, area.left + linkFont().textExtent(m_firstLabel).width, row.bottom};
}

Rect JOZCategoryWithButtonsItem::secondButtonRect(const Rect& row)
{
    const Rect area = buttonArea(row);
    return {area.right - linkFont().textExtent(m_secondLabel).width, row.top, area.right, row.bottom};
}

bool JOZCategoryWithButtonsItem::overFirstButton(int x, int y)
{
    // False without a grid or with the first button hidden, so after a hit the callers use
    // getGrid() unchecked.
    return getGrid() && m_showFirstButton && buttonRectHolds(firstButtonRect(getGrid()->getItemRect(this)), x, y);
}

bool JOZCategoryWithButtonsItem::overSecondButton(int x, int y)
{
    return getGrid() && buttonRectHolds(secondButtonRect(getGrid()->getItemRect(this)), x, y);
}

void JOZCategoryWithButtonsItem::drawValueText(Canvas& dc, const Rect& rect)
{
    const JOZPropertiesCtrl& grid = *getGrid();
    // Undoes the offset that drawRow added to the value rectangle, since buttonArea expects the
    // whole row.
    const Rect row{rect.left - grid.getMarginWidth() - grid.getSplitterPosition() - 1, rect.top, rect.right,
                   rect.bottom};
    const Rect area = buttonArea(row);
    const platform::ui::Font::Box box{area.left, area.top, area.right, area.bottom};
    {
        // The inner block ends before the caption is drawn, because the caption takes the canvas's
        // font and text colour from before the links changed them.
        const Canvas::SavedState saved(dc);
        const Color color = Color::fromBgr(isGridSelection() ? grid.getSelectedTextColour()
                                                             : grid.getSelectedBackgroundColour());
        dc.setFont(linkFont());
        dc.setTransparentTextBackground();
        linkFont().drawTextInBox(dc, box, m_secondLabel, color, platform::ui::Font::Align::Right, true);
        if (m_showFirstButton)
            linkFont().drawTextInBox(dc, box, m_firstLabel, color, platform::ui::Font::Align::Left, true);
    }
    // The caption stands where the first button would, so it appears only when that button is
    // hidden.
    if (!m_showFirstButton && !m_caption.empty())
        dc.font().drawTextInBox(dc, box, m_caption, dc.textColor(), platform::ui::Font::Align::Left, true);
}

bool JOZCategoryWithButtonsItem::onSetCursor(int x, int y)
{
    if (!overFirstButton(x, y) && !overSecondButton(x, y))
        return false;
    getGrid()->showLinkCursor();
    return true;
}

void JOZCategoryWithButtonsItem::onLButtonDown(int x, int y)
{
    // The first button wins where a narrow column makes the two overlap. The cast fixes the
    // pointer as a JOZCategoryItem, the type a receiver must read it back as. Double clicks arrive
    // here too and send the message instead of folding the category.
    if (overFirstButton(x, y))
        getGrid()->send(m_firstMessage, MessageWord::pointer(static_cast<JOZCategoryItem*>(this)), {});
    else if (overSecondButton(x, y))
        getGrid()->send(m_secondMessage, MessageWord::pointer(static_cast<JOZCategoryItem*>(this)), {});
}
