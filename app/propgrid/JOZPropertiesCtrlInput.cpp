// The grid's answers to the user: hit testing, the scroll bar and the wheel,
// the mouse with its splitter and pane drags, the keys that move the
// selection, and the focus that opens and closes the editor.

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZHotLinkItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

using platform::ui::ChildWindow;
using platform::ui::MessageWord;
using platform::ui::Rect;
using ScrollAction = platform::ui::ChildWindow::ScrollAction;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two boxes
// that touch never both hold a point and an empty rectangle holds none.
bool inputRectHolds(const Rect& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

// Needs m_window set beforehand. The handlers keep a bare pointer to the grid, so they may run
// only while the grid lives.
void JOZPropertiesCtrl::setUpInput()
{
    using Event = ChildWindow::PointerEvent;
    m_window->onPointerMove([this](const Event& event) {
        // During a drag the cursor is not chosen anew, so the resize shape stays even when the
        // pointer runs ahead of the splitter or the pane's handle.
        if (!m_draggingSplitter && !m_draggingDescription)
            onSetCursor(event.x, event.y);
        onMouseMove(event.x, event.y);
    });
    m_window->onButtonDown([this](const Event& event) {
        if (event.button == ChildWindow::MouseButton::Right)
            onRButtonDown(event.x, event.y);
        else
            onLButtonDown(event.x, event.y);
    });
    m_window->onButtonUp([this](const Event& event) {
        if (event.button == ChildWindow::MouseButton::Right)
            onRButtonUp(event.x, event.y);
        else
            onLButtonUp();
    });
    m_window->onDoubleClick([this](const Event& event) {
        if (event.button == ChildWindow::MouseButton::Left)
            onLButtonDblClk(event.x, event.y);
    });
    m_window->onWheel([this](const Event& event, int delta) { onMouseWheel(delta, event.x, event.y); });
    m_window->onScroll([this](ScrollAction action, int position) { onVScroll(action, position); });
    m_window->onKeyDown([this](unsigned key) {
        onKeyDown(key);
        return false;
    });
    m_window->onFocusIn([this](platform::ui::Widget* from) { onSetFocus(from); });
    m_window->onFocusOut([this](platform::ui::Widget* to) { onKillFocus(to); });
    // A capture taken away ends the drag as a release would.
    m_window->onCaptureLost([this] {
        // Only the flags are cleared here; endDrags would also release a capture that is already
        // gone.
        m_draggingSplitter = false;
        m_draggingDescription = false;
    });
    m_window->onPreTranslate([this](const ChildWindow::InputMessage& message) {
        using Verdict = ChildWindow::PreTranslation::Verdict;
        // An open drop-down scrolls instead of the rows.
        if (message.kind == ChildWindow::InputKind::Wheel && m_selectedItem && m_selectedItem->isBusy())
            return ChildWindow::PreTranslation{Verdict::Retarget, m_editor};
        // A key that moved the selection is consumed, so neither the grid's own key handler nor a
        // focused editor acts on it a second time.
        if (message.kind == ChildWindow::InputKind::KeyDown && preTranslateKey(message.virtualKey, message.shift))
            return ChildWindow::PreTranslation{Verdict::Consume, nullptr};
        return ChildWindow::PreTranslation{};
    });
}

// False for null, so focus that goes to no window of the program counts as having left the grid.
bool JOZPropertiesCtrl::isGridWindow(const platform::ui::Widget* window) const
{
    return window && m_window && (window == m_window || window->isChildOf(*m_window));
}

// With a margin of 16 and a row from (0, 0) to a bottom of 20, the insets and corrections give (4,
// 3, 13, 16), 9 wide and 13 high. Squaring up takes 2 off the top and bottom, leaving a 9 by 9 box
// at (4, 5, 13, 14). An odd difference leaves the box one pixel higher than wide.
Rect JOZPropertiesCtrl::getExpandBoxRect(const JOZCategoryItem* category, const Rect& row) const
{
    const int m = m_marginWidth;
    Rect box{row.left + kExpandBoxInset, row.top + kExpandBoxInset, m - kExpandBoxInset, row.bottom - kExpandBoxInset};
    box.top -= 1;
    box.bottom -= 1;
    box.right += 1;
    box.bottom += 1;
    const int squareUp = (box.height() - box.width()) / 2;
    box.top += squareUp;
    box.bottom -= squareUp;
    const int depth = category->getDepth();
    // Depth 0 stays in the margin cell. With the 9 pixel box and a margin of 16, depth 1 moves
    // right by 16 and depth 2 by 16 + 12 = 28.
    if (depth >= 1) {
        const int shift = m + (box.width() + kExpandBoxStep) * (depth - 1);
        box.left += shift;
        box.right += shift;
    }
    return box;
}

// The order of the tests decides where zones overlap: the splitter wins over the expand box, and
// that over the value and check box. The pane's handle is looked at only when no row lies under
// the point.
int JOZPropertiesCtrl::hitTestCode(int x, int y) const
{
    JOZPropertyItem* item = hitTest(x, y);
    if (!item) {
        const Rect pane = getDescriptionRect();
        const Rect handle{pane.left, pane.top, pane.right, pane.top + kDescriptionHandleHeight};
        if (m_descriptionShown && inputRectHolds(handle, x, y))
            return kHitDescriptionHandle;
        return kHitNowhere;
    }
    const Rect row = getItemRect(item);
    // m_splitterPosition counts from the margin, not from the client's edge. With a margin of 16
    // and a position of 100 the line is at x 116, and 116 to 118 grab it, both ends included.
    const int splitter = m_marginWidth + m_splitterPosition;
    if (x >= splitter && x <= splitter + kSplitterZoneWidth)
        return dynamic_cast<JOZHotLinkItem*>(item) ? kHitNowhere : kHitSplitter;
    auto* category = dynamic_cast<JOZCategoryItem*>(item);
    // A box without a shown child under it answers kHitNowhere, so a click there selects the row
    // instead of toggling it.
    if (category && inputRectHolds(getExpandBoxRect(category, row), x, y))
        return category->hasShownChild() ? kHitExpandBox : kHitNowhere;
    if (x > splitter + kSplitterZoneWidth)
        return category ? kHitNowhere : kHitValue;
    if (item->hasCheckBox() && inputRectHolds(JOZPropertyItem::checkBoxRect(getNameCellRect(row)), x, y))
        return kHitCheckBox;
    return kHitNowhere;
}

// A positive count moves down the shown chain, a negative one up. The walk stops at the chain's
// end, so m_topItem never becomes null through too large a count.
void JOZPropertiesCtrl::moveTop(int rows)
{
    for (; rows > 0 && m_topItem && m_topItem->getNextShown(); --rows)
        m_topItem = m_topItem->getNextShown();
    for (; rows < 0 && m_topItem && m_topItem->getPrevShown(); ++rows)
        m_topItem = m_topItem->getPrevShown();
}

// Meant for the line and page actions; only ThumbTrack reads the position, so 0 serves here.
void JOZPropertiesCtrl::sendScroll(ScrollAction action)
{
    onVScroll(action, 0);
}

// The bar's position and m_topItem move by the same number of rows and must stay in step. The call
// ends by taking the focus, which can make an editor commit and the owner rebuild the rows, so
// callers holding row pointers compare m_generation afterwards.
void JOZPropertiesCtrl::onVScroll(ScrollAction action, int trackPosition)
{
    if (!m_window)
        return;
    const int position = m_window->scrollPosition();
    const int page = m_window->scrollPage();
    // The last position still showing a full page: a maximum of 29 and a page of 10 give 20, so
    // rows 20 to 29 are in view.
    const int lastPosition = m_window->scrollMaximum() - page + 1;
    int moved = 0;
    switch (action) {
    case ScrollAction::LineUp:
        if (position >= 1)
            moved = -1;
        break;
    case ScrollAction::LineDown:
        if (page != 0 && position < lastPosition)
            moved = 1;
        break;
    case ScrollAction::PageUp:
        // Clamped at the first row: from position 7 with a page of 10 the move is -7, not -10.
        moved = std::max(position - page, 0) - position;
        break;
    case ScrollAction::PageDown:
        // With 30 shown rows and a page of 10, position 15 moves by 5 to 20. The outer limit of 0
        // keeps Page Down from moving up when the position is already beyond the last page.
        moved = std::max(std::min(position + page, shownRowCount() - page) - position, 0);
        break;
    case ScrollAction::ThumbTrack:
        moved = trackPosition - position;
        break;
    default:
        break;
    }
    if (moved != 0) {
        moveTop(moved);
        m_window->setScrollPosition(position + moved);
        repaint();
    }
    const int now = m_window->scrollPosition();
    // Both arrows are enabled first, so one switched off at an end comes back once the bar leaves
    // that end.
    m_window->enableScrollArrow(ChildWindow::ScrollArrow::Up, true);
    m_window->enableScrollArrow(ChildWindow::ScrollArrow::Down, true);
    if (now >= lastPosition)
        m_window->enableScrollArrow(ChildWindow::ScrollArrow::Down, false);
    else if (now <= 0)
        m_window->enableScrollArrow(ChildWindow::ScrollArrow::Up, false);
    updateScrollBar();
    // Done last, because losing the focus may make the editor commit; nothing after it in this
    // method touches the rows.
    if (!m_window->hasFocus())
        m_window->takeFocus();
}

void JOZPropertiesCtrl::onMouseWheel(int delta, int x, int y)
{
    // One line for each whole notch: 240 gives two lines up, -120 one line down. The division cuts
    // toward zero, so a delta of 60 scrolls nothing.
    const int lines = delta / kWheelNotch;
    for (int i = 0; i < lines; ++i)
        sendScroll(ScrollAction::LineUp);
    for (int i = 0; i > lines; --i)
        sendScroll(ScrollAction::LineDown);
    // The value tip follows the rows that moved under the pointer.
    if (m_window)
        m_window->postPointerMove(x, y);
}

void JOZPropertiesCtrl::takeFocusForClick()
{
    if (m_window && !m_window->hasFocus()) {
        m_window->takeFocus();
        repaint();
    }
}

void JOZPropertiesCtrl::onLButtonDown(int x, int y)
{
    // The press handed on to the new editor may come back here while the
    // editor is not yet under the pointer.
    if (m_pressingEditor || !m_window)
        return;
    takeFocusForClick();
    hideValueTip();
    // Taken before the selection changes and used again at the end, so the check box decision
    // rests on the layout the user clicked on.
    const int code = hitTestCode(x, y);
    if (code == kHitSplitter) {
        // The capture keeps moves and the release coming when the pointer leaves the window during
        // the drag.
        m_window->captureMouse();
        m_draggingSplitter = true;
        return;
    }
    if (code == kHitDescriptionHandle) {
        m_window->captureMouse();
        m_draggingDescription = true;
        m_dragStartY = y;
        return;
    }
    JOZPropertyItem* item = hitTest(x, y);
    if (!item)
        return;
    if (code == kHitExpandBox) {
        // The cast holds because hitTestCode answers kHitExpandBox only for a category. Toggling
        // leaves the selection as it was.
        auto* category = static_cast<JOZCategoryItem*>(item);
        category->setExpanded(!category->isExpanded());
        return;
    }
    const unsigned generation = m_generation;
    setSelectedItem(item);
    // The owner may have rebuilt the rows meanwhile.
    if (generation != m_generation)
        return;
    if (m_editor) {
        // The same click reaches the editor that now lies under the pointer.
        m_pressingEditor = true;
        ChildWindow::pressLeftUnderPointer();
        m_pressingEditor = false;
        // The press handed on can run the editor's and the owner's code, after which the item may
        // be gone.
        if (generation != m_generation)
            return;
    }
    if (code == kHitCheckBox) {
        // The box works only under an enabled category; a row without a parent, or under a
        // disabled one, keeps its state.
        JOZCategoryItem* parent = item->getParent();
        if (parent && parent->isEnabled())
            item->setEnabled(!item->isEnabled());
    } else if (item->isEnabled()) {
        item->onLButtonDown(x, y);
    }
}

void JOZPropertiesCtrl::onMouseMove(int x, int y)
{
    if (m_draggingDescription) {
        // Dragging up makes the pane higher: with a height of 40 and a start at y 300, a move to
        // 290 asks for 50. In a client 200 high the result is held between 20 and 180.
        const int wanted = m_descriptionHeight + (m_dragStartY - y);
        const int height = std::min(std::max(wanted, kMinPaneHeight), m_clientHeight - kMinPaneHeight);
        if (height != m_descriptionHeight) {
            // The start moves along only when the height changed, since each step is added to the
            // current height. Pointer travel beyond a limit therefore does not add up.
            m_dragStartY = y;
            m_descriptionHeight = height;
            repaint();
            recalcLayout(m_clientWidth, m_clientHeight);
        }
    } else if (m_draggingSplitter) {
        const int scrollWidth = isScrollBarShown() ? platform::ui::SystemMetrics::kVerticalScrollWidth : 0;
        // In a client 300 wide with a margin of 16 and no scroll bar, x is held between 36 and
        // 280, which is stored as 20 to 264. A shown bar lowers the upper limit by its width.
        const int at =
            std::min(std::max(x, m_marginWidth + kMinSplitterGap), m_clientWidth - kMinSplitterGap - scrollWidth);
        if (at - m_marginWidth != m_splitterPosition) {
            m_splitterPosition = at - m_marginWidth;
            repaint();
            // Shown again so that the open editor follows the value cell's moved edge.
            if (m_editor && m_selectedItem)
                showEditorFor(m_selectedItem);
        }
    } else {
        onValueTipPointerMove(x, y);
    }
}

void JOZPropertiesCtrl::endDrags()
{
    // The capture is released only when a drag is on, as every button release comes through here,
    // also after clicks that captured nothing.
    if ((m_draggingSplitter || m_draggingDescription) && m_window)
        m_window->releaseMouse();
    m_draggingSplitter = false;
    m_draggingDescription = false;
}

void JOZPropertiesCtrl::onLButtonUp()
{
    endDrags();
}

void JOZPropertiesCtrl::onLButtonDblClk(int x, int y)
{
    if (JOZPropertyItem* item = hitTest(x, y))
        item->onLButtonDblClk(x, y);
}

void JOZPropertiesCtrl::onRButtonDown(int x, int y)
{
    takeFocusForClick();
    hideValueTip();
    // The zones that drag or toggle leave the selection alone. Anywhere else on a row the right
    // press selects it, so the owner finds it selected when onRButtonUp reports the click.
    const int code = hitTestCode(x, y);
    if (code == kHitSplitter || code == kHitDescriptionHandle || code == kHitExpandBox)
        return;
    if (JOZPropertyItem* item = hitTest(x, y))
        setSelectedItem(item);
}

void JOZPropertiesCtrl::onRButtonUp(int x, int y)
{
    // The row is looked up at the release, so it may differ from the one pressed.
    if (JOZPropertyItem* item = hitTest(x, y))
        onItemRightClick(item, x, y);
}

void JOZPropertiesCtrl::onSetCursor(int x, int y)
{
    if (!m_window)
        return;
    const int code = hitTestCode(x, y);
    if (code == kHitSplitter) {
        m_window->setCursorShape(platform::ui::CursorShape::HorizontalResize);
        return;
    }
    if (code == kHitDescriptionHandle) {
        m_window->setCursorShape(platform::ui::CursorShape::VerticalResize);
        return;
    }
    JOZPropertyItem* item = hitTest(x, y);
    // The row under the pointer has the first say; the arrow shows only when there is no row or it
    // answers false.
    if (!item || !item->onSetCursor(x, y))
        m_window->setCursorShape(platform::ui::CursorShape::Arrow);
}

void JOZPropertiesCtrl::scrollRowIntoView(const JOZPropertyItem* item)
{
    const Rect rows = getRowsRect();
    const unsigned generation = m_generation;
    // A top of -1 marks a row that is not shown, for which there is nothing to scroll to.
    for (Rect at = getAnyRowRect(item); at.top != -1 && at.top < rows.top; at = getAnyRowRect(item)) {
        const JOZPropertyItem* top = m_topItem;
        sendScroll(ScrollAction::LineUp);
        // An unchanged top item means the end of the chain, a bar that is at its limit or no
        // window at all; without this test the loop would never end.
        if (top == m_topItem || generation != m_generation)
            break;
    }
    // In a rows area 100 high, a row of height 20 lying from 120 to 140 takes two lines down to
    // reach 80 to 100.
    for (Rect at = getAnyRowRect(item); at.top != -1 && at.bottom > rows.bottom; at = getAnyRowRect(item)) {
        const JOZPropertyItem* top = m_topItem;
        sendScroll(ScrollAction::LineDown);
        if (top == m_topItem || generation != m_generation)
            break;
    }
}

void JOZPropertiesCtrl::selectWithWrap(bool forward)
{
    // Needs a selected row, which preTranslateKey checks. Past the last shown row the selection
    // goes on at the first, and before the first at the last.
    JOZPropertyItem* target = forward ? m_selectedItem->getNextShown() : m_selectedItem->getPrevShown();
    if (!target)
        target = forward ? m_firstShown : m_lastShown;
    if (!target)
        return;
    // Scrolling takes the focus from the editor, whose commit may rebuild
    // the rows.
    const unsigned generation = m_generation;
    scrollRowIntoView(target);
    if (generation == m_generation)
        setSelectedItem(target);
}

bool JOZPropertiesCtrl::preTranslateKey(unsigned virtualKey, bool shift)
{
    if (!m_selectedItem)
        return false;
    const int key = static_cast<int>(virtualKey);
    if (key == VirtualKeys::kTab)
        selectWithWrap(!shift);
    else if (key == VirtualKeys::kDown)
        selectWithWrap(true);
    else if (key == VirtualKeys::kUp)
        selectWithWrap(false);
    else
        return false;
    // By now m_editor is the newly selected row's editor, or null if it has none. It is asked with
    // the key that brought the selection there, and takes the focus unless it declines; an editor
    // that receives no messages counts as willing.
    if (m_editor) {
        auto* receiver = dynamic_cast<platform::ui::MessageReceiver*>(m_editor);
        const long long answer = receiver ? receiver->send(GridMessages::get().wantFocus, MessageWord::number(key),
                                                           MessageWord::number(0))
                                                  .toNumber()
                                          : 0;
        if (answer != kEditorDeclinesFocus)
            m_editor->setFocus();
    }
    return true;
}

void JOZPropertiesCtrl::onKeyDown(unsigned virtualKey)
{
    // A row height still unmeasured (-1) or 0 stops here, before the division below.
    if (!m_selectedItem || m_rowHeight <= 0)
        return;
    // One row less than fits, so a page step keeps a row of the old page in view: an area of 200
    // with rows of 20 gives 9.
    const int pageRows = areaHeight() / m_rowHeight - 1;
    // Scrolling takes the focus from the editor, whose commit may rebuild
    // the rows: then the rows held here are gone.
    const unsigned generation = m_generation;
    auto* category = dynamic_cast<JOZCategoryItem*>(m_selectedItem);
    const bool opens = category && category->hasShownChild();
    switch (static_cast<int>(virtualKey)) {
    case VirtualKeys::kEnter:
        if (opens)
            category->setExpanded(!category->isExpanded());
        break;
    case VirtualKeys::kLeft:
        // Left first closes an open category and only then steps to the row above; Right does the
        // reverse downwards. Unlike Up and Down in preTranslateKey, neither wraps at the ends.
        if (opens && category->isExpanded()) {
            category->setExpanded(false);
        } else if (JOZPropertyItem* previous = m_selectedItem->getPrevShown()) {
            scrollRowIntoView(previous);
            if (generation == m_generation)
                setSelectedItem(previous);
        }
        break;
    case VirtualKeys::kRight:
        if (opens && !category->isExpanded()) {
            category->setExpanded(true);
        } else if (JOZPropertyItem* next = m_selectedItem->getNextShown()) {
            scrollRowIntoView(next);
            if (generation == m_generation)
                setSelectedItem(next);
        }
        break;
    case VirtualKeys::kPageUp: {
        JOZPropertyItem* at = m_selectedItem;
        for (int i = 0; i < pageRows && at->getPrevShown(); ++i) {
            at = at->getPrevShown();
            // The walk goes row by row and scrolls one line only when the row reached is not
            // displayed, so the view stays still while the selection moves within it.
            if (getItemRect(at).top == -1)
                sendScroll(ScrollAction::LineUp);
            if (generation != m_generation)
                return;
        }
        setSelectedItem(at);
        break;
    }
    case VirtualKeys::kPageDown: {
        JOZPropertyItem* at = m_selectedItem;
        for (int i = 0; i < pageRows && at->getNextShown(); ++i) {
            at = at->getNextShown();
            const Rect rect = getItemRect(at);
            // Scrolls only for a displayed row whose bottom is cut off by the end of the rows
            // area.
            if (rect.top != -1 && rect.bottom > getRowsRect().bottom)
                sendScroll(ScrollAction::LineDown);
            if (generation != m_generation)
                return;
        }
        setSelectedItem(at);
        break;
    }
    case VirtualKeys::kHome:
        // The bar and the top item are set directly, not through onVScroll, so the window does not
        // take the focus as it does after a scroll.
        if (m_window)
            m_window->setScrollPosition(0);
        m_topItem = m_firstShown;
        setSelectedItem(m_firstShown);
        updateScrollBar();
        break;
    case VirtualKeys::kEnd: {
        JOZPropertyItem* top = m_lastShown;
        // Walks back from the last row so that it ends up at the bottom of the view. With 30 rows
        // and 9 steps the top is row 20, matching the bar's 29 - 10 + 1 for a page of 10.
        for (int i = 0; i < pageRows && top && top->getPrevShown(); ++i)
            top = top->getPrevShown();
        m_topItem = top ? top : m_firstShown;
        if (m_window)
            m_window->setScrollPosition(m_window->scrollMaximum() - m_window->scrollPage() + 1);
        setSelectedItem(m_lastShown);
        updateScrollBar();
        break;
    }
    default:
        // Keys not handled here leave without a repaint.
        return;
    }
    repaint();
}

void JOZPropertiesCtrl::onSetFocus(platform::ui::Widget* from)
{
    setFocusWithin(true);
    // Focus coming back from the grid's own editor, as after a scroll or a click in the window,
    // must not open that editor again.
    if (from && from == m_editor)
        return;
    repaint();
    if (m_selectedItem && !m_selectedItem->isBusy())
        showEditorFor(m_selectedItem);
}

void JOZPropertiesCtrl::onKillFocus(platform::ui::Widget* to)
{
    if (!isGridWindow(to))
        setFocusWithin(false);
    // Focus moving to the editor or another window inside the grid keeps the editor open. A busy
    // row keeps it too, wherever the focus goes, so an open drop-down does not lose its editor.
    if (m_selectedItem && !m_selectedItem->isBusy() && !isGridWindow(to)) {
        hideEditor();
        repaint();
    }
}
