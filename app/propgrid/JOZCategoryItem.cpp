/*
 * Keeps a group of property rows, adds new ones to the grid and paints the group's own row. The
 * ways of adding a row all end in link, which needs the category to be in a grid already; adopt
 * wraps it for rows that still lack a name and description. Changes of the expanded flag are
 * reported to the grid. Painting runs from draw through drawRow to the virtual drawExpandBox,
 * drawName and drawValueText, so a derived class can replace one part and keep the rest.
 */
#include "app/propgrid/JOZCategoryItem.h"

#include "app/propgrid/JOZHotLinkItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/JOZSubCategoryItem.h"
#include "platform/ui/Canvas.h"

#include <stdexcept>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr int kCategoryNameLeftGap = 3;
constexpr int kCategoryNameRightGap = 4;
// The expand box's right edge stands this far left of the margin's.
constexpr int kExpandBoxMarginGap = 3;
// Half the box, less its centre pixel.
constexpr int kExpandBoxHalf = 4;
// The arms of the minus and of the plus's stroke from the centre.
constexpr int kExpandSignBefore = 2;
constexpr int kExpandSignAfter = 3;

platform::ui::Font::TextFormat categoryNameFormat()
{
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    return format;
}

} // namespace

JOZCategoryItem::JOZCategoryItem(std::uint32_t identifier, const std::string& name, int imageIndex)
    : JOZPropertyItem(identifier), m_imageIndex(imageIndex)
{
    setName(name);
}

JOZCategoryItem::~JOZCategoryItem() = default;

void JOZCategoryItem::setShown(bool shown, bool force)
{
    JOZPropertyItem::setShown(shown, force);
}

void JOZCategoryItem::setEnabled(bool enabled)
{
    m_state->enabled = enabled;
    for (const auto& child : m_children)
        child->enable(enabled);
}

// Throws instead of returning null, so an add method called too early fails before the row joins
// the children.
JOZPropertiesCtrl& JOZCategoryItem::requireGrid() const
{
    if (!getGrid())
        throw std::logic_error("rows are added to the category \"" + getName() + "\" once it is in a grid");
    return *getGrid();
}

// `item` and `owned` are the same row; the raw pointer stays valid because the object moves only
// between owners. The row gets its grid before insertChild, and at that call it has no sibling
// links and is not yet counted by getChildCount.
void JOZCategoryItem::link(JOZPropertyItem* item, std::unique_ptr<JOZPropertyItem> owned)
{
    JOZPropertiesCtrl& grid = requireGrid();
    item->attach(&grid);
    grid.insertChild(this, item);
    // The last child must be read before the push below, or the row would become its own sibling.
    // With children A and B, adding C links B and C both ways.
    if (!m_children.empty()) {
        JOZPropertyItem* last = m_children.back().get();
        item->m_prevSibling = last;
        last->m_nextSibling = item;
    }
    m_children.push_back(std::move(owned));
}

JOZPropertyItem* JOZCategoryItem::adopt(std::unique_ptr<JOZPropertyItem> item, const std::string& name,
                                        const std::string& description)
{
    requireGrid();
    JOZPropertyItem* row = item.get();
    row->setName(name);
    row->setDescription(description);
    link(row, std::move(item));
    row->setShown(true, false);
    // A row joining a disabled category must not stay usable. addItem has no such step and leaves
    // the row's state to its caller.
    if (!isEnabled())
        row->setEnabled(false);
    return row;
}

JOZPropertyItem* JOZCategoryItem::addPropertyItem(std::uint32_t identifier, const std::string& name,
                                                  JOZPropertyValue* value, const std::string& description)
{
    auto item = std::make_unique<JOZPropertyItem>(identifier);
    item->setValue(value);
    return adopt(std::move(item), name, description);
}

JOZPropertyItem* JOZCategoryItem::addPropertyItem(std::uint32_t identifier, const std::string& name, int typeCode,
                                                  PropertyStorage storage, const std::string& description)
{
    // Asking for the grid here makes a missing one throw before a value is created.
    return addPropertyItem(identifier, name, requireGrid().createValue(identifier, typeCode, storage), description);
}

JOZPropertyItem* JOZCategoryItem::addHotLink(std::uint32_t identifier, const std::string& name,
                                             const std::string& description)
{
    JOZPropertyItem* row = adopt(std::make_unique<JOZHotLinkItem>(identifier), name, description);
    row->setFeel(nullptr);
    return row;
}

JOZPropertyItem* JOZCategoryItem::addItem(std::unique_ptr<JOZPropertyItem> item)
{
    if (!item)
        return nullptr;
    JOZPropertyItem* row = item.get();
    link(row, std::move(item));
    row->setShown(true, false);
    return row;
}

JOZCategoryItem* JOZCategoryItem::addSubCategory(std::uint32_t identifier, const std::string& name)
{
    // The downcast holds because addItem returns the very object made here.
    return static_cast<JOZCategoryItem*>(addItem(std::make_unique<JOZSubCategoryItem>(identifier, name)));
}

// The flag is stored before the grid is told, so the grid sees the new state. Setting the same
// state again tells it nothing, and without a grid the flag is simply kept.
void JOZCategoryItem::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    if (getGrid())
        getGrid()->onCategoryExpandChanged(this);
}

void JOZCategoryItem::setExpandedAll(bool expanded)
{
    // The descent goes on even if this category already has the state, since those below may
    // differ. Each category that does change notifies the grid separately.
    setExpanded(expanded);
    for (const auto& child : m_children)
        if (auto* category = dynamic_cast<JOZCategoryItem*>(child.get()))
            category->setExpandedAll(expanded);
}

bool JOZCategoryItem::hasShownChild() const
{
    for (const auto& child : m_children)
        if (child->isShown())
            return true;
    return false;
}

JOZPropertyItem* JOZCategoryItem::getChild(int index) const
{
    // Negative indexes must be caught before the cast, which would turn them into huge unsigned
    // ones.
    if (index < 0 || index >= getChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

void JOZCategoryItem::onLButtonDblClk(int, int)
{
    // This category's own state picks the target for the whole subtree. On the root a collapse
    // folds everything and then reopens the root alone, leaving its sub-categories folded.
    setExpandedAll(!isExpanded());
    if (getID() == kRootIdentifier && !isExpanded())
        setExpanded(true);
}

// Must agree with the fill in drawRow: a selected row without focus is filled with the frame
// colour and keeps the normal text colour. Needs a grid.
Color JOZCategoryItem::nameColor() const
{
    if (isGridSelection() && focusInGrid())
        return Color::fromBgr(getGrid()->getSelectedTextColour());
    return Color::fromBgr(getGrid()->getTextColour());
}

void JOZCategoryItem::drawName(Canvas& dc, const Rect& rect)
{
    dc.setTextColor(nameColor());
    dc.setTransparentTextBackground();
    dc.drawText({rect.left + kCategoryNameLeftGap, rect.top, rect.right - kCategoryNameRightGap, rect.bottom},
                getName(), categoryNameFormat());
}

void JOZCategoryItem::drawValueText(Canvas& dc, const Rect& rect)
{
    dc.setTextColor(nameColor());
    dc.setTransparentTextBackground();
    dc.drawText({rect.left + kCategoryNameLeftGap, rect.top, rect.right - kCategoryNameRightGap, rect.bottom},
                m_valueText, categoryNameFormat());
}

// With the row at left 0 and top 40, a margin of 16 and a row height of 20, right is 13 and top is
// 40 + 10 - 4 = 46, giving the box {4, 46, 13, 55}.
Rect JOZCategoryItem::expandBoxRect(const Rect& row) const
{
    const int right = row.left + getGrid()->getMarginWidth() - kExpandBoxMarginGap;
    const int top = row.top + getGrid()->getRowHeight() / 2 - kExpandBoxHalf;
    return {right - kExpandBoxSide, top, right, top + kExpandBoxSide};
}

void JOZCategoryItem::paintExpandBox(Canvas& dc, const Rect& box)
{
    const Color color = nameColor();
    const Canvas::SavedState saved(dc);
    dc.frameRect(box.left, box.top, box.right, box.bottom, color);
    dc.setPenColor(color);
    dc.setPenWidth(1);
    dc.setPenStyle(Canvas::PenStyle::Solid);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // The horizontal stroke alone is the minus of an expanded category; a collapsed one gets the
    // vertical stroke too, making a plus.
    dc.segment(cx - kExpandSignBefore, cy, cx + kExpandSignAfter, cy);
    if (!isExpanded())
        dc.segment(cx, cy - kExpandSignBefore, cx, cy + kExpandSignAfter);
}

void JOZCategoryItem::drawExpandBox(Canvas& dc, const Rect& row)
{
    // Without a shown child there is nothing to unfold, so the margin stays empty.
    if (!hasShownChild())
        return;
    paintExpandBox(dc, expandBoxRect(row));
}

void JOZCategoryItem::drawRow(Canvas& dc, const Rect& row, bool boldName, int indent)
{
    const JOZPropertiesCtrl& grid = *getGrid();
    const int m = grid.getMarginWidth();
    const int s = grid.getSplitterPosition();
    const bool shaded = grid.isShadedStyle();
    const Canvas::SavedState saved(dc);
    drawExpandBox(dc, row);

    // The name column starts one pixel after the margin. With left 0, margin 16 and splitter 100
    // it runs from 17 to 117, and the value text starts at 117.
    const int columnRight = row.left + m + 1 + s;
    Rect text{row.left + m + 1 + indent, row.top, row.right, row.bottom};
    // Comes before text.right is cut below, because the shaded style fills to the row's end and
    // the other style only the name column.
    if (isGridSelection()) {
        dc.setBrushColor(Color::fromBgr(focusInGrid() ? grid.getSelectedBackgroundColour() : grid.getFrameColour()));
        dc.fillRect(text.left, text.top, shaded ? text.right : columnRight, text.bottom);
    }
    // In the shaded style a name may run across the whole row, but only when the value text is
    // empty; the initial single space already confines it to its column.
    if (!m_valueText.empty() || !shaded)
        text.right = columnRight;
    if (!shaded) {
        dc.setPenColor(Color::fromBgr(grid.getFrameColour()));
        dc.setPenWidth(1);
        dc.setPenStyle(Canvas::PenStyle::Solid);
        dc.segment(text.right, text.top, text.right, text.bottom);
    }
    // A local copy, so bold does not reach the grid's own font.
    platform::ui::Font font = grid.getFont();
    if (boldName)
        font.setWeight(platform::ui::Font::kBoldWeight);
    dc.setFont(font);
    text.right -= 1;
    drawName(dc, text);
    // The initial single space is enough for this call, so an override that ignores the text and
    // paints something else is still reached. JOZCategoryWithButtonsItem::drawValueText subtracts
    // the same margin, splitter and 1 to recover the row, so the two must change together.
    if (!m_valueText.empty())
        drawValueText(dc, {row.left + m + s + 1, row.top, row.right, row.bottom});
}

void JOZCategoryItem::draw(Canvas& dc, const Rect& row, bool&)
{
    // The drawing below dereferences the grid unchecked and relies on this test.
    if (!getGrid())
        return;
    if (getGrid()->isShadedStyle()) {
        const Canvas::SavedState saved(dc);
        dc.setBrushColor(Color::fromBgr(getGrid()->getFrameColour()));
        dc.fillRect(row.left, row.top, row.right, row.bottom);
    }
    drawRow(dc, row, true, 0);
}
