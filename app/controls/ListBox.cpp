/*
 * Wraps an owner-drawn list whose measure and draw callbacks lead to the virtual MeasureItem and
 * DrawItem. Drawing splits an item's text at its tabs, shortens the columns before the last and
 * prints them at equal steps. Marks are kept here by item index, apart from the window, and choose
 * the typeface for both measuring and drawing. Before create the count is 0 and addString answers
 * -1.
 */
#include "app/controls/ListBox.h"

#include "app/controls/PanelLook.h"
#include "base/core/util/StringUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

using platform::ui::SystemColors;

ListBox::ListBox() = default;

ListBox::~ListBox() = default;

void ListBox::create(platform::ui::Widget& parent)
{
    m_window = std::make_unique<platform::ui::OwnerDrawListBox>(parent);
    m_window->onMeasureItem([this](int index) { return MeasureItem(index); });
    m_window->onDrawItem([this](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawListBox::ItemDraw& item) {
        DrawItem(canvas, item);
    });
}

int ListBox::addString(const std::string& text)
{
    return m_window ? m_window->addItem(text) : -1;
}

int ListBox::getCount() const
{
    return m_window ? m_window->count() : 0;
}

void ListBox::setMarked(int index, bool on)
{
    // With three items, 0 to 2 pass; before create nothing can be marked.
    if (index < 0 || index > getCount() - 1)
        return;
    const auto found = std::find(m_markedItems.begin(), m_markedItems.end(), index);
    // An index is stored once at most, so a single erase removes the mark. Marks are positions and
    // do not follow an item that moves.
    if (on && found == m_markedItems.end())
        m_markedItems.push_back(index);
    else if (!on && found != m_markedItems.end())
        m_markedItems.erase(found);
}

bool ListBox::isMarked(int index) const
{
    return std::find(m_markedItems.begin(), m_markedItems.end(), index) != m_markedItems.end();
}

void ListBox::clearMarks()
{
    m_markedItems.clear();
}

std::string ListBox::fitText(const TextWidth& widthOf, const std::string& text, int width)
{
    if (widthOf(text) + kTextMargin <= width)
        return text;
    std::string shortened = text;
    // With 6-pixel characters and a width of 50, ten letters need 64 with the margin, so they are
    // cut to four: 24 + 18 + 4 = 46. When even the ellipsis does not fit, the text empties and
    // "..." is returned alone, wider than asked.
    const int ellipsis = widthOf(kEllipsis);
    while (!shortened.empty() && widthOf(shortened) + ellipsis + kTextMargin > width)
        shortened.pop_back();
    return shortened + kEllipsis;
}

ListBox::Columns ListBox::splitColumns(const std::string& text, int clientWidth)
{
    Columns columns;
    tokenize(text, "\t", columns.pieces);
    // Guards the division; without pieces the width stays 0. A width of 100 over three pieces
    // gives 33, the fraction dropped.
    if (!columns.pieces.empty())
        columns.columnWidth =
            static_cast<int>(static_cast<double>(clientWidth) / static_cast<double>(columns.pieces.size()));
    return columns;
}

platform::ui::Font ListBox::fontFor(int index) const
{
    return platform::ui::Font(isMarked(index) ? PanelLook::kBoldTypeface : PanelLook::kTypeface,
                              PanelLook::kTextPoints);
}

int ListBox::MeasureItem(int index) const
{
    // Measured in the item's own font, so a mark can change the height.
    return fontFor(index).textExtent(kMeasureText).height + 1;
}

void ListBox::DrawItem(platform::ui::Canvas& canvas, const platform::ui::OwnerDrawListBox::ItemDraw& item) const
{
    if (getCount() < 1)
        return;
    canvas.setBrushColor(item.selected ? SystemColors::get(SystemColors::kHighlight) : toUiColor(PanelLook::kBackground));
    canvas.fillRect(0, 0, item.width, item.height);
    const platform::ui::Color ink = item.selected ? SystemColors::get(SystemColors::kWindow) : toUiColor(PanelLook::kText);
    const platform::ui::Font font = fontFor(item.index);
    const Columns columns = splitColumns(item.text, m_window ? m_window->clientWidth() : item.width);
    const TextWidth widthOf = [&font](const std::string& text) { return font.textExtent(text).width; };
    int x = kFirstColumnX;
    for (std::size_t i = 0; i < columns.pieces.size(); ++i) {
        const bool last = i + 1 == columns.pieces.size();
        // The last column has no neighbour to run into, so it keeps its full text. Three columns
        // in 300 pixels start at 4, 104 and 204.
        const std::string piece = last ? columns.pieces[i] : fitText(widthOf, columns.pieces[i], columns.columnWidth);
        font.drawText(canvas, x, 0, piece, ink);
        x += columns.columnWidth;
    }
}
