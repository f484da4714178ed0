/*
 * Holds the state of one grid row and draws its name half, leaving the value half to the value
 * object. Changes of shown or enabled state are stored first and then reported to the grid, if the
 * row is attached to one. The value is shared by reference count, while the check flag is a
 * variable of the caller's that the row reads and writes in place. Cell geometry and colours come
 * from the grid at each draw, so rows need no layout of their own.
 */
#include "app/propgrid/JOZPropertyItem.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/SystemMetrics.h"

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::SystemColors;
using platform::ui::SystemMetrics;

namespace {

// The name keeps this far from the check box or the column's edge.
constexpr int kItemNameRightGap = 4;
constexpr int kItemNameLeftGap = 3;

// A classic sunken check button: two bevel frames, a white well (the face
// colour while inactive) and a seven-pixel tick.
void drawItemCheckButton(Canvas& dc, const Rect& box, bool checked, bool inactive)
{
    const Canvas::SavedState saved(dc);
    // The frames overlap on purpose: the second stops one pixel short at the right and bottom, so
    // the highlight remains there and shadow covers the top and left. The inner pair works the
    // same way.
    dc.frameRect(box.left, box.top, box.right, box.bottom, SystemColors::get(SystemColors::kButtonHighlight));
    dc.frameRect(box.left, box.top, box.right - 1, box.bottom - 1, SystemColors::get(SystemColors::kButtonShadow));
    dc.frameRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1, SystemColors::get(SystemColors::k3DLight));
    dc.frameRect(box.left + 1, box.top + 1, box.right - 2, box.bottom - 2,
                 SystemColors::get(SystemColors::k3DDarkShadow));
    dc.setBrushColor(inactive ? SystemColors::get(SystemColors::kButtonFace) : Color::white());
    dc.fillRect(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    if (!checked)
        return;
    dc.setPenColor(inactive ? SystemColors::get(SystemColors::kGrayText) : Color::black());
    dc.setPenWidth(1);
    dc.setPenStyle(Canvas::PenStyle::Solid);
    const int x = box.left + 3;
    const int y = box.top + 5;
    // Three columns step down and four step up: their tops run y, y + 1, y + 2, then y + 1, y, y -
    // 1, y - 2.
    for (int i = 0; i < 3; ++i)
        dc.segment(x + i, y + i, x + i, y + i + 3);
    for (int i = 0; i < 4; ++i)
        dc.segment(x + 3 + i, y + 1 - i, x + 3 + i, y + 4 - i);
}

} // namespace

JOZPropertyItem::JOZPropertyItem(std::uint32_t identifier)
    : m_state(std::make_unique<State>()), m_identifier(identifier),
      m_textColor(SystemColors::get(SystemColors::kWindowText).toBgr())
{
}

JOZPropertyItem::~JOZPropertyItem()
{
    if (m_value)
        m_value->release();
}

// Detaching with null leaves the text colour as it was.
void JOZPropertyItem::attach(JOZPropertiesCtrl* grid)
{
    m_grid = grid;
    if (grid)
        m_textColor = grid->getTextColour();
}

// With force the grid is told even when nothing changed.
void JOZPropertyItem::setShown(bool shown, bool force)
{
    if (m_state->shown == shown && !force)
        return;
    m_state->shown = shown;
    if (m_grid)
        m_grid->onItemShownChanged(this, shown);
}

// Unlike enable, this writes the new state through to the caller's flag, before the grid is told,
// so a handler already reads the new value there.
void JOZPropertyItem::setEnabled(bool enabled)
{
    m_state->enabled = enabled;
    if (m_checkFlag)
        *m_checkFlag = enabled ? 1 : 0;
    if (!m_grid)
        return;
    m_grid->onItemStateChanged(this, enabled);
    // Without a value there is no variable for the owner to read back.
    if (m_checkFlag && m_value)
        m_grid->send(GridMessages::get().propertyChanged, platform::ui::MessageWord::number(m_value->getID()), {});
}

// The check flag has the last word: while it is not 1, a row with a check box cannot be enabled
// from here and keeps its state. Disabling goes through and leaves the flag alone.
void JOZPropertyItem::enable(bool enabled)
{
    if (enabled && m_hasCheckBox && m_checkFlag && *m_checkFlag != 1) {
        if (m_grid)
            m_grid->onItemStateChanged(this, true);
        return;
    }
    m_state->enabled = enabled;
    if (m_grid)
        m_grid->onItemStateChanged(this, enabled);
}

bool JOZPropertyItem::onSetCursor(int, int)
{
    return false;
}

void JOZPropertyItem::onLButtonDown(int, int) {}

void JOZPropertyItem::onLButtonDblClk(int, int) {}

// Takes one reference, which the destructor or the next call gives back. The new value is counted
// before the old one is released, so it survives even if the old one held its last reference. Null
// clears the row.
void JOZPropertyItem::setValue(JOZPropertyValue* value)
{
    if (value == m_value)
        return;
    if (value)
        value->addRef();
    if (m_value)
        m_value->release();
    m_value = value;
}

// The flag is kept as a bare pointer and read at later draws, so the variable must live as long as
// the row uses it.
void JOZPropertyItem::setCheckBox(bool has, std::uint8_t* flag)
{
    m_hasCheckBox = has;
    if (!has)
        return;
    m_checkFlag = flag;
    if (flag)
        m_state->enabled = *flag != 0;
}

int JOZPropertyItem::getDepth() const
{
    int depth = 0;
    for (const JOZCategoryItem* up = m_parent; up; up = up->getParent())
        ++depth;
    return depth;
}

// The walk starts at the parent, so a category does not count as its own descendant, and null
// gives false.
bool JOZPropertyItem::isDescendantOf(const JOZCategoryItem* category) const
{
    for (const JOZCategoryItem* up = m_parent; up; up = up->getParent())
        if (up == category)
            return true;
    return false;
}

Rect JOZPropertyItem::checkBoxRect(const Rect& nameCell)
{
    // With a check mark 13 wide and high, a name cell ending at 117 with its top at 40 gives {100,
    // 41, 113, 54}.
    return {nameCell.right - kItemNameRightGap - SystemMetrics::kMenuCheckWidth, nameCell.top + 1,
            nameCell.right - kItemNameRightGap, nameCell.top + 1 + SystemMetrics::kMenuCheckHeight};
}

Rect JOZPropertyItem::nameCell(const Rect& row) const
{
    return m_grid->getNameCellRect(row);
}

Rect JOZPropertyItem::valueCell(const Rect& row) const
{
    return m_grid->getValueCellRect(row);
}

bool JOZPropertyItem::focusInGrid() const
{
    return m_grid && m_grid->isFocusWithin();
}

bool JOZPropertyItem::isGridSelection() const
{
    return m_grid && m_grid->getSelectedItem() == this;
}

// Leaves the separator argument untouched, so the grid draws its line below the row. Without a
// grid there are no cells or colours, and nothing is drawn.
void JOZPropertyItem::draw(Canvas& dc, const Rect& row, bool&)
{
    if (!m_grid)
        return;
    const JOZPropertiesCtrl& grid = *m_grid;
    Color background = Color::fromBgr(grid.getBackgroundColour());
    Color nameColor = Color::fromBgr(m_textColor);
    if (m_selected && focusInGrid()) {
        background = Color::fromBgr(grid.getSelectedBackgroundColour());
        nameColor = Color::fromBgr(grid.getSelectedTextColour());
    } else if (m_selected) {
        nameColor = Color::fromBgr(grid.getTextColour());
    }
    const Canvas::SavedState saved(dc);
    const Rect name = nameCell(row);
    dc.setBrushColor(background);
    dc.fillRect(name.left, name.top, name.right, name.bottom);
    dc.setPenColor(Color::fromBgr(grid.getFrameColour()));
    dc.setPenWidth(1);
    dc.setPenStyle(Canvas::PenStyle::Solid);
    dc.segment(name.right, name.top, name.right, name.bottom);

    if (m_hasCheckBox) {
        // The grey look follows the parent category, not the row's own state; the tick shows that
        // one.
        const bool inactive = m_parent && !m_parent->isEnabled();
        const bool checked = m_checkFlag && *m_checkFlag > 0;
        drawItemCheckButton(dc, checkBoxRect(name), checked, inactive);
    }
    dc.setFont(grid.getFont());
    const int indent = m_parent ? m_parent->getChildIndent() : 0;
    const int checkWidth = m_hasCheckBox ? SystemMetrics::kMenuCheckWidth : 0;
    dc.setTextColor(nameColor);
    dc.setTransparentTextBackground();
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    format.endEllipsis = true;
    // Without an indent, a name cell from 17 to 117 and a box 13 wide leave 20 to 100 for the
    // name, which ends where the box begins.
    dc.drawText(
        {name.left + indent + kItemNameLeftGap, name.top, name.right - kItemNameRightGap - checkWidth, name.bottom},
        m_name, format);

    if (m_value) {
        // Set before drawing because a look may take its ink from the value, as the check box
        // does.
        m_value->setTextColor(grid.getTextColour());
        dc.setTextColor(Color::fromBgr(grid.getTextColour()));
        m_value->draw(dc, valueCell(row), m_selected, isEnabled());
    }
}
