// The grid's window: its set-up, the geometry of the rows and the pane, the
// layout that keeps the rows fitted, painting and the value tip.

#include "app/propgrid/HslColor.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/JOZToolTipCtrl.h"
#include "app/propgrid/WorkArea.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Image.h"
#include "platform/ui/keys/KeyState.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdint>
#include <string>

using platform::ui::Canvas;
using platform::ui::ChildWindow;
using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::SystemColors;
using platform::ui::SystemMetrics;

namespace {

constexpr Rect kNoAnyRowRect{-1, -1, -1, -1};
constexpr double kFullLightness = 255.0;

bool gridRectHolds(const Rect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Rounds toward minus infinity, so odd negative differences split as the
// tip's margins need them.
int gridFloorHalf(int value)
{
    // Plain division would round toward zero; here -3 gives -((1 + 3) / 2) = -2, while 3 gives 1.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

} // namespace

// Replaces the grid's own window. The reference is taken before the move empties the local
// pointer, and the old window is detached before the assignment to m_ownWindow destroys it.
platform::ui::ChildWindow& JOZPropertiesCtrl::create(platform::ui::Widget& parent)
{
    auto window = std::make_unique<ChildWindow>(parent);
    ChildWindow& made = *window;
    attachWindow(nullptr);
    m_ownWindow = std::move(window);
    attachWindow(&made);
    return made;
}

void JOZPropertiesCtrl::setUpWindow()
{
    m_window->onPaint([this] { return &paint(); });
    m_window->onResize([this](int width, int height) { onSize(width, height); });
    setUpInput();
    // Typing in a row is editing it: no key without Ctrl or Alt is a
    // shortcut of the window the grid lies in.
    m_window->keepPlainKeys(true);
    platform::ui::watchHeldKeys();
    // The scroll bar starts hidden with nothing to scroll; the grid places
    // it beside the rows itself.
    m_window->setScrollBarShown(false);
    m_window->setScrollRange(0);
    m_window->setScrollPage(0);
    // The row height comes before the scroll bar steps, since updateScrollBar returns early
    // without a positive one.
    initRowHeight();
    positionScrollBar();
    updateScrollBar();
    // Tips may have been switched on before there was a window; enableValueTips then just kept the
    // flag, and the tip is made here.
    if (m_valueTipsEnabled)
        enableValueTips(true);
}

void JOZPropertiesCtrl::initRowHeight()
{
    measureRowHeight(kCreatedRowPadding);
}

// The first successful measurement stays, with the padding of whichever caller made it. A font
// that reports no height leaves the row unmeasured, and paint tries again with its own padding.
void JOZPropertiesCtrl::measureRowHeight(int padding)
{
    if (m_rowHeight != kUnmeasuredRowHeight || !m_window)
        return;
    const int textHeight = m_font.textExtent(kRowMeasureText).height;
    if (textHeight > 0)
        m_rowHeight = textHeight + padding;
}

// Can be zero or negative in a window shorter than the pane. Unlike getRowsRect, it does not take
// off the shaded style's frame.
int JOZPropertiesCtrl::areaHeight() const
{
    return m_clientHeight - (m_descriptionShown ? m_descriptionHeight : 0);
}

// Takes off the pane, then the scroll bar, then one pixel a side for the shaded frame. Starting
// from {0, 0, 200, 300}, a pane of 60 and the shaded style without a scroll bar give {1, 1, 199,
// 239}.
Rect JOZPropertiesCtrl::getRowsRect() const
{
    Rect rows = getClientRect();
    if (m_descriptionShown)
        rows.bottom -= m_descriptionHeight;
    if (isScrollBarShown())
        rows.right -= SystemMetrics::kVerticalScrollWidth;
    if (m_shadedStyle)
        rows = {rows.left + 1, rows.top + 1, rows.right - 1, rows.bottom - 1};
    return rows;
}

// Rows out of view get a rectangle too, reckoned from the top item: with rows.top 0 and rows 20
// high, the second row after it starts at 40 and the one before it at -20. An item outside the
// shown chain gives kNoAnyRowRect.
Rect JOZPropertiesCtrl::getAnyRowRect(const JOZPropertyItem* item) const
{
    if (!item || m_rowHeight <= 0)
        return kNoAnyRowRect;
    const Rect rows = getRowsRect();
    // Forward from the top item first, then backward above it.
    int top = rows.top;
    for (const JOZPropertyItem* row = m_topItem; row; row = row->getNextShown(), top += m_rowHeight)
        if (row == item)
            return {rows.left, top, rows.right, top + m_rowHeight};
    top = rows.top - m_rowHeight;
    for (const JOZPropertyItem* row = m_topItem ? m_topItem->getPrevShown() : nullptr; row;
         row = row->getPrevShown(), top -= m_rowHeight)
        if (row == item)
            return {rows.left, top, rows.right, top + m_rowHeight};
    return kNoAnyRowRect;
}

// One pixel column is left between name and value for the divider that the item draws. With
// row.left 0, a margin of 16 and a splitter position of 100, the name runs from 17 to 117 and the
// value starts at 118.
Rect JOZPropertiesCtrl::getNameCellRect(const Rect& row) const
{
    return {row.left + m_marginWidth + 1, row.top, row.left + m_marginWidth + 1 + m_splitterPosition, row.bottom};
}

Rect JOZPropertiesCtrl::getValueCellRect(const Rect& row) const
{
    return {row.left + m_marginWidth + m_splitterPosition + 2, row.top, row.right, row.bottom};
}

Rect JOZPropertiesCtrl::getDescriptionRect() const
{
    return {0, m_clientHeight - m_descriptionHeight, m_clientWidth, m_clientHeight};
}

Rect JOZPropertiesCtrl::getScrollBarRect() const
{
    return {m_clientWidth - SystemMetrics::kVerticalScrollWidth, 0, m_clientWidth, areaHeight()};
}

bool JOZPropertiesCtrl::isScrollBarShown() const
{
    return m_window && m_window->scrollBarShown();
}

// Edges count as inside and rows are tried from the top down, so a y on the edge two rows share
// finds the upper one. Space below the last row gives null.
JOZPropertyItem* JOZPropertiesCtrl::hitTest(int x, int y) const
{
    const Rect rows = getRowsRect();
    if (y < rows.top || y > rows.bottom || m_rowHeight <= 0)
        return nullptr;
    int top = rows.top;
    for (JOZPropertyItem* row = m_topItem; row && top < rows.bottom; row = row->getNextShown(), top += m_rowHeight)
        if (x >= rows.left && x <= rows.right && y >= top && y <= top + m_rowHeight)
            return row;
    return nullptr;
}

int JOZPropertiesCtrl::shownRowCount() const
{
    int count = 0;
    for (const JOZPropertyItem* row = m_firstShown; row; row = row->getNextShown())
        ++count;
    return count;
}

// An item that is not shown gives 0, the same as the first row, so an empty grid has scroll
// position 0.
int JOZPropertiesCtrl::shownRowIndex(const JOZPropertyItem* item) const
{
    int index = 0;
    for (const JOZPropertyItem* row = m_firstShown; row; row = row->getNextShown(), ++index)
        if (row == item)
            return index;
    return 0;
}

// Stores the size first, as the geometry methods read it. setPaneHeight and showDescription also
// come here with the size unchanged, because the pane alters the room for rows.
void JOZPropertiesCtrl::recalcLayout(int width, int height)
{
    m_clientWidth = width;
    m_clientHeight = height;
    if (m_lastShown && m_rowHeight > 0 && m_window && m_topItem) {
        const int area = areaHeight();
        // An area of 200 with rows of 20 holds 10; if 3 fit from the top item down, at most 7 are
        // brought in from above, fewer when the first shown row is reached.
        const int capacity = area / m_rowHeight;
        const Rect last = getAnyRowRect(m_lastShown);
        const Rect rows = getRowsRect();
        int fitting = 0;
        int top = rows.top;
        for (const JOZPropertyItem* row = m_topItem; row && top + m_rowHeight <= rows.bottom;
             row = row->getNextShown(), top += m_rowHeight)
            ++fitting;
        // A grown window brings hidden rows in from above rather than
        // leaving space below the last row.
        for (int extra = capacity - fitting; last.bottom < area && extra >= 1 && m_topItem->getPrevShown(); --extra)
            m_topItem = m_topItem->getPrevShown();
    }
    updateScrollBar();
    positionScrollBar();
}

// Rows that fill the area exactly need no bar. The range counts rows, not pixels: 30 rows of 20 in
// an area of 200 give a range of 29 and a page of 10. The selected row's editor is placed anew as
// well, since its row may have moved.
void JOZPropertiesCtrl::updateScrollBar()
{
    const int area = areaHeight();
    if (!m_window || area <= 0 || m_rowHeight <= 0)
        return;
    const int count = shownRowCount();
    if (m_rowHeight * count > area) {
        if (!m_window->scrollBarShown()) {
            m_window->setScrollBarShown(true);
            repaint();
        }
        m_window->setScrollRange(count - 1);
        m_window->setScrollPage(area / m_rowHeight);
    } else if (m_window->scrollBarShown()) {
        m_window->setScrollBarShown(false);
        m_window->setScrollPosition(0);
        m_window->setScrollRange(0);
        m_window->setScrollPage(0);
    }
    const int position = shownRowIndex(m_topItem);
    if (m_window->scrollPosition() != position)
        m_window->setScrollPosition(position);
    JOZPropertyItem* selected = m_selectedItem;
    if (selected && selected->isEnabled() && selected->getFeel()) {
        Rect cell = getItemRect(selected);
        // This is the left edge getValueCellRect gives. The editor is shown while its whole cell
        // is in view; a cell cut off at the top or bottom hides it.
        cell.left += m_marginWidth + m_splitterPosition + 2;
        if (cell.top >= 0 && cell.bottom <= getRowsRect().bottom)
            m_editor = selected->getFeel()->showInPlaceWindow(cell, selected);
        else
            hideEditor();
    }
}

void JOZPropertiesCtrl::positionScrollBar()
{
    if (m_window)
        m_window->placeScrollBar(getScrollBarRect());
}

int JOZPropertiesCtrl::setPaneHeight(int height)
{
    // The upper limit is applied last, so it wins in a window too short for both. With a minimum
    // of 40 and a client height of 100, a request for 80 becomes 60. Before the window has a size
    // the height is just stored.
    height = std::max(height, kMinPaneHeight);
    if (m_window && m_clientHeight > 0) {
        height = std::min(height, m_clientHeight - kMinPaneHeight);
        if (height != m_descriptionHeight) {
            m_descriptionHeight = height;
            repaint();
            recalcLayout(m_clientWidth, m_clientHeight);
        }
    } else {
        m_descriptionHeight = height;
    }
    return height;
}

void JOZPropertiesCtrl::showDescription(bool on)
{
    m_descriptionShown = on;
    if (!m_window)
        return;
    repaint();
    recalcLayout(m_clientWidth, m_clientHeight);
}

bool JOZPropertiesCtrl::wantsAllKeys() const
{
    return !platform::ui::isKeyHeld(platform::ui::HeldKey::Escape) &&
           !platform::ui::isKeyHeld(platform::ui::HeldKey::Tab);
}

// Returns the grid's own buffer, reused until the size changes; a reference kept from an earlier
// call dies when a new size replaces the image.
const platform::ui::Image& JOZPropertiesCtrl::paint()
{
    // A window shown before the row height could be measured measures it
    // now, in its own terms.
    measureRowHeight(kShownRowPadding);
    const int width = std::max(m_clientWidth, 0);
    const int height = std::max(m_clientHeight, 0);
    if (!m_backBuffer || m_backBuffer->width() != width || m_backBuffer->height() != height)
        m_backBuffer = std::make_unique<platform::ui::Image>(width, height);
    if (width == 0 || height == 0)
        return *m_backBuffer;
    Canvas dc(*m_backBuffer);
    const Rect rows = getRowsRect();
    const Color frame = Color::fromBgr(m_frameColour);
    dc.setBrushColor(Color::fromBgr(m_backgroundColour));
    dc.fillRect(rows.left, rows.top, rows.right, rows.bottom);
    dc.setPenColor(frame);
    dc.setPenWidth(1);
    if (m_shadedStyle) {
        dc.setBrushColor(frame);
        dc.fillRect(rows.left, rows.top, rows.left + m_marginWidth + 1, rows.bottom);
    } else {
        dc.segment(m_marginWidth, rows.top, m_marginWidth, rows.bottom);
    }
    if (m_rowHeight > 0) {
        Rect row{rows.left, rows.top, rows.right, rows.top + m_rowHeight};
        // The last row may start inside the rows area and end below it; the shaded frame and the
        // pane are painted afterwards and cover what spills over.
        for (JOZPropertyItem* item = m_topItem; item && row.top < rows.bottom; item = item->getNextShown()) {
            bool separator = true;
            {
                // The scope ends before the separator is drawn, so that line uses the frame pen
                // and not what the row's drawing left set.
                const Canvas::SavedState saved(dc);
                item->draw(dc, row, separator);
            }
            if (separator)
                dc.segment(m_marginWidth, row.bottom - 1, rows.right, row.bottom - 1);
            row.top += m_rowHeight;
            row.bottom += m_rowHeight;
        }
    }
    if (m_shadedStyle) {
        // The border keeps the frame colour's hue and saturation but takes a fixed lightness. It
        // lies one pixel outside the rows rectangle, in the space getRowsRect left for it.
        const HslColor hsl = rgbToHsl(m_frameColour);
        const Color midTone =
            Color::fromBgr(hslToRgb(hsl.hue, hsl.saturation, kShadedFrameLightness / kFullLightness));
        dc.frameRect(rows.left - 1, rows.top - 1, rows.right + 1, rows.bottom + 1, midTone);
    }
    if (m_descriptionShown)
        paintDescription(dc);
    return *m_backBuffer;
}

void JOZPropertiesCtrl::paintDescription(Canvas& dc)
{
    const Canvas::SavedState saved(dc);
    const Rect pane = getDescriptionRect();
    dc.setBrushColor(Color::fromBgr(m_backgroundColour));
    dc.fillRect(pane.left, pane.top, pane.right, pane.bottom);
    if (!m_shadedStyle) {
        struct BevelLine {
            int offset;
            Color color;
        };
        const BevelLine bevel[] = {
            {0, Color::white()},
            {2, Color::white()},
            {1, SystemColors::get(SystemColors::k3DLight)},
            {3, SystemColors::get(SystemColors::k3DLight)},
            {4, SystemColors::get(SystemColors::kButtonShadow)},
            {5, SystemColors::get(SystemColors::k3DDarkShadow)},
        };
        for (const BevelLine& line : bevel) {
            dc.setPenColor(line.color);
            dc.segment(pane.left, pane.top + line.offset, pane.right, pane.top + line.offset);
        }
    }
    std::string title = kDefaultDescriptionTitle;
    std::string text = std::string(kDefaultDescriptionText) + kMakerWebAddress;
    if (m_selectedItem) {
        title = m_selectedItem->getName();
        text = m_selectedItem->getDescription();
    }
    platform::ui::Font bold = m_font;
    bold.setWeight(platform::ui::Font::kBoldWeight);
    dc.setTextColor(Color::fromBgr(m_textColour));
    platform::ui::Font::Box box{pane.left + kDescriptionTextInset, pane.top + kDescriptionTextInset, pane.right,
                                pane.bottom};
    dc.setFont(bold);
    platform::ui::Font::TextFormat titleFormat;
    titleFormat.singleLine = true;
    dc.drawText(box, title, titleFormat);
    // The text starts one pixel below the title: a title 16 high with box.top at 186 moves it to
    // 203.
    box.top += bold.textExtent(title).height + 1;
    dc.setFont(m_font);
    platform::ui::Font::TextFormat textFormat;
    textFormat.singleLine = false;
    textFormat.wordBreak = true;
    dc.drawText(box, text, textFormat);
}

// Without a window just the flag is kept, for setUpWindow to act on. Switching on twice keeps the
// existing tip; switching off destroys it.
void JOZPropertiesCtrl::enableValueTips(bool on)
{
    m_valueTipsEnabled = on;
    if (!on) {
        m_valueTip.reset();
        return;
    }
    if (m_valueTip || !m_window)
        return;
    m_valueTip = std::make_unique<JOZToolTipCtrl>(*m_window);
    platform::ui::TrackingToolTip& tip = m_valueTip->tip();
    tip.setFont(m_font);
    tip.setMaxWidth(kValueTipMaxWidth);
}

void JOZPropertiesCtrl::hideValueTip()
{
    if (m_valueTip)
        m_valueTip->tip().trackActivate(false);
}

// Hides the tip first, then shows it again if the pointer is on value text that its cell or the
// screen's work area cuts off. Categories, the selected row and rows without a value get none.
void JOZPropertiesCtrl::onValueTipPointerMove(int x, int y)
{
    hideValueTip();
    if (!m_valueTip || !m_window)
        return;
    JOZPropertyItem* item = hitTest(x, y);
    if (!item || dynamic_cast<JOZCategoryItem*>(item) || item == m_selectedItem)
        return;
    const Rect row = getItemRect(item);
    const Rect cell = getValueCellRect(row);
    JOZPropertyValue* value = item->getValue();
    if (!gridRectHolds(cell, x, y) || !value)
        return;
    platform::ui::Image scratch(1, 1);
    Canvas measure(scratch);
    const Rect text = value->getTextRect(measure, &m_font, cell);
    if (!gridRectHolds(text, x, y))
        return;
    const ChildWindow::Point pointer = m_window->clientToScreen({x, y});
    const Rect work = getWorkAreaOfPoint(platform::ui::Screens::Point{pointer.x, pointer.y});
    const int textScreenRight = m_window->clientToScreen({text.right, text.top}).x;
    const bool beyondWork = textScreenRight > work.right;
    if (text.right <= cell.right && !beyondWork)
        return;
    const std::string shown = value->getText();
    ChildWindow::Point place = m_window->clientToScreen({text.left - kValueTipInsetX, text.top - kValueTipInsetY});
    platform::ui::TrackingToolTip& tip = m_valueTip->tip();
    tip.setText(shown);
    // Pads the tip to the cell's height, an odd pixel going to the second margin: a spare of 5
    // gives lower 2 and margins 4 and 3, a spare of -3 gives lower -2 and margins 0 and -1.
    const int spare = cell.height() - kValueTipBaseHeight;
    const int lower = gridFloorHalf(spare);
    tip.setMargins({0, spare - lower + 1, 0, lower + 1});
    // Text that would leave the work area is moved left until it ends kValueTipRightGap before the
    // right edge.
    if (beyondWork)
        place.x = work.right - m_font.textExtent(shown).width - kValueTipRightGap;
    // The tracking position travels as two 16-bit halves of one word.
    tip.trackPosition(static_cast<std::int16_t>(place.x), static_cast<std::int16_t>(place.y + m_rowHeight));
    tip.trackActivate(true);
}
