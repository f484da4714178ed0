/*
 * Lets a row's value be picked from a drop-down list, and typed as well when an embedded edit
 * exists. setItem() binds the row and fills the list, openDropDown() places and shows it, and
 * closeDropDown() hides it and writes the choice if it is accepted. Clicks, keys, focus changes
 * and the mouse filter all end in closeDropDown(), so the busy mark and the shared drop-down state
 * are undone in one place. The list belongs to the editor or, for a custom row, comes from the
 * grid's owner. Focus is passed between grid, editor and edit, guided by the key that brought it
 * here.
 */
#include "app/propgrid/editors/JOZPropInPlaceList.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/WorkArea.h"
#include "app/propgrid/editors/EmbeddedEditMessages.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZListBox.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/editing/FrameControls.h"
#include "platform/ui/popups/HideNotice.h"
#include "platform/ui/popups/PopupListBox.h"
#include "platform/ui/popups/PostedKey.h"

#include <algorithm>

using platform::ui::MessageWord;
using platform::ui::MouseFilter;
using platform::ui::Rect;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// One drop-down at a time in the program: the editor whose list is down,
// the filter that watches the mouse for it, and whether the left button
// went down inside the list's rows.
JOZPropInPlaceList* g_listDropDownEditor = nullptr;
std::unique_ptr<MouseFilter> g_listDropDownFilter;
// Set by a left press in the rows and cleared when a list opens, closes or sees a left release
// over it.
bool g_listPressInList = false;

// The width of the drop button: a scroll bar's arrow.
constexpr int kListDropButtonWidth = platform::ui::SystemMetrics::kVerticalScrollWidth;

} // namespace

JOZPropInPlaceList::JOZPropInPlaceList(platform::ui::Widget& parent, unsigned controlId, bool editable, bool custom,
                                       const platform::ui::Font& font)
    : ChildWindow(parent), m_controlId(controlId), m_font(font), m_editable(editable), m_custom(custom), m_face(1, 1)
{
    // A custom editor has no list until setItem() asks for one, which is why m_listBox is tested
    // for null elsewhere.
    if (!m_custom) {
        m_ownListBox = std::make_unique<JOZListBox>(*this);
        prepareListBox(*m_ownListBox);
        m_listBox = m_ownListBox.get();
    }
    if (m_editable) {
        m_edit = std::make_unique<JOZPropInPlaceEdit>(*this, *this, kEditId, platform::ui::TextEditField::Options{});
        m_edit->setFont(m_font);
    }

    onPaint([this] { return paintFace(); });
    onResize([this](int cx, int cy) { onSize(cx, cy); });
    onButtonDown([this](const PointerEvent& event) { onLButtonDown(event); });
    onWheel([this](const PointerEvent&, int delta) {
        // The grid hands its wheel over while the list is down.
        if (isDroppedDown())
            m_listBox->turnWheel(delta);
    });
    onKeyDown([this](unsigned virtualKey) {
        // What the grid's own first look left over goes to the list.
        if (m_listBox)
            m_listBox->pressKey(static_cast<int>(virtualKey));
        return true;
    });
    onPreTranslate([this](const InputMessage& message) { return preTranslate(message); });
    onFocusIn([this](platform::ui::Widget* from) { onSetFocus(from); });
    onFocusOut([this](platform::ui::Widget* to) { onKillFocus(to); });
    platform::ui::HideNotice::onHidden(*this, [this] { closeDropDown(false); });

    const GridMessages& messages = GridMessages::get();
    // The wanted row count is raised to the minimum here and applied the next time the list opens.
    onMessage(messages.feelListSetHeight, [this](MessageWord rows, MessageWord) {
        m_visibleRows = std::max(static_cast<int>(rows.toNumber()), kMinimumRows);
        return MessageWord::number(0);
    });
    onMessage(messages.wantFocus, [this](MessageWord key, MessageWord) {
        return MessageWord::number(onWantFocus(static_cast<int>(key.toNumber())));
    });
    forwardEmbeddedEditMessages(*this, m_item, -1);
}

JOZPropInPlaceList::~JOZPropInPlaceList()
{
    // Detached first, so that hiding the window during destruction does not call closeDropDown().
    platform::ui::HideNotice::onHidden(*this, nullptr);
    // The mouse filter works through the shared pointer, so both must go if they still refer to
    // this editor.
    if (g_listDropDownEditor == this) {
        g_listDropDownEditor = nullptr;
        g_listDropDownFilter.reset();
        g_listPressInList = false;
    }
    // The owner's list outlives the editor; it floats unowned till asked
    // for again.
    if (m_listBox && m_listBox != m_ownListBox.get()) {
        m_listBox->setVisible(false);
        m_listBox->setOwner(nullptr);
    }
    // The edit holds references to this object as its parent and message receiver, so it is
    // destroyed while the other members still exist.
    m_edit.reset();
    m_ownListBox.reset();
}

JOZPropInPlaceList* JOZPropInPlaceList::droppedDownEditor()
{
    return g_listDropDownEditor;
}

JOZPropertiesCtrl* JOZPropInPlaceList::grid() const
{
    return m_item ? m_item->getGrid() : nullptr;
}

void JOZPropInPlaceList::focusGrid()
{
    JOZPropertiesCtrl* owner = grid();
    if (owner && owner->getWindow())
        owner->getWindow()->setFocus();
}

void JOZPropInPlaceList::setEditorFont(const platform::ui::Font& font)
{
    m_font = font;
    if (m_edit)
        m_edit->setFont(m_font);
    if (m_listBox)
        m_listBox->setFont(m_font);
    invalidate();
}

// Run again at each binding of a custom row, because the list handed over may be a different one
// or may have lost its owner in the meantime.
void JOZPropInPlaceList::prepareListBox(platform::ui::PopupListBox& list)
{
    list.setOwner(this);
    list.setTag(static_cast<int>(kListBoxId));
    list.setFont(m_font);
}

// Binds the row, or unbinds with null, which leaves the list and the edit empty. A custom editor
// asks for its list anew on each call, so the list may change from row to row.
void JOZPropInPlaceList::setItem(JOZPropertyItem* item)
{
    m_item = item;
    if (m_custom) {
        JOZPropertiesCtrl* owner = grid();
        auto* answer = owner ? owner->send(GridMessages::get().requestListBox, MessageWord::number(0),
                                           MessageWord::number(0))
                                   .toPointer<platform::ui::PopupListBox>()
                             : nullptr;
        if (!answer) {
            // Nobody gives a list: the row behaves as a plain list.
            if (!m_ownListBox)
                m_ownListBox = std::make_unique<JOZListBox>(*this);
            answer = m_ownListBox.get();
        }
        // The list used before is hidden and released if it came from outside and is not the one
        // given now. The editor's own list is kept for later use.
        if (m_listBox && m_listBox != answer && m_listBox != m_ownListBox.get()) {
            m_listBox->setVisible(false);
            m_listBox->setOwner(nullptr);
        }
        m_listBox = answer;
        prepareListBox(*m_listBox);
    }
    fillList();
    if (m_edit) {
        m_edit->setItem(item);
        // The edit gets the value's text at binding, because it writes its text back when the
        // focus leaves; text left from another row would end up in this one.
        const JOZPropertyValue* value = item ? item->getValue() : nullptr;
        m_edit->setTextQuietly(value ? value->getText() : std::string());
    }
    invalidate();
}

// Clears before looking at the value, so a row without one does not show the entries of the row
// before. The entries follow the order of the options, which makes a list index an option index as
// long as the list keeps that order.
void JOZPropInPlaceList::fillList()
{
    if (!m_listBox)
        return;
    m_listBox->clear();
    const JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    if (!value)
        return;
    for (int i = 0; i < value->getOptionCount(); ++i)
        m_listBox->addItem(value->getOption(i)->getText());
}

// The list's visibility is the one record of being down; there is no separate flag to keep in
// step.
bool JOZPropInPlaceList::isDroppedDown() const
{
    return m_listBox && m_listBox->visible();
}

bool JOZPropInPlaceList::isListBoxWindow(const platform::ui::Widget* window) const
{
    return window && m_listBox && (window == m_listBox || window->isChildOf(*m_listBox));
}

Rect JOZPropInPlaceList::dropButtonRect() const
{
    return {width() - kListDropButtonWidth, 0, width(), height()};
}

// Centres one text line in the cell, with the rounding going to the top: for a height of 20 and a
// line of 13, y is (20 - 13 - 1) / 2 + 1 = 4. The edit then takes the remaining 16 pixels.
void JOZPropInPlaceList::onSize(int cx, int cy)
{
    if (!m_edit)
        return;
    const int h = InPlaceGeometry::lineHeight(m_font);
    const int y = (cy - h - 1) / 2 + 1;
    m_edit->setBounds(1, y, cx - kEditRightGap, cy - y);
}

const platform::ui::Image* JOZPropInPlaceList::paintFace()
{
    JOZPropertiesCtrl* owner = grid();
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    m_face = platform::ui::Image(w, h);
    m_face.fill(InPlaceColors::background(owner));
    platform::ui::Canvas canvas(m_face);
    canvas.setFont(m_font);
    canvas.setTransparentTextBackground();
    if (JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr; value && owner) {
        canvas.setTextColor(platform::ui::Color::fromBgr(owner->getTextColour()));
        value->setTextColor(owner->getTextColour());
        // The value's area stops short of the drop button and is moved one pixel left and made one
        // pixel taller than the window.
        value->draw(canvas, {-1, 0, w - kListDropButtonWidth - 1, h + 1}, m_item->isSelected(), m_item->isEnabled());
    }
    platform::ui::FrameControls::drawScrollDownArrow(canvas, {w - kListDropButtonWidth, 0, w, h}, isDroppedDown());
    return &m_face;
}

void JOZPropInPlaceList::onLButtonDown(const PointerEvent& event)
{
    if (event.button != MouseButton::Left)
        return;
    const Rect button = dropButtonRect();
    const bool onButton = event.x >= button.left && event.x < button.right && event.y >= button.top &&
                          event.y < button.bottom;
    // In an editable row just the arrow opens the list; otherwise the whole cell acts as the
    // button.
    if (m_editable && !onButton)
        return;
    if (isDroppedDown()) {
        // A second press accepts the selected entry, as Enter does, and does not cancel.
        closeDropDown(true);
        focusGrid();
    } else {
        openDropDown();
    }
}

// Sorts input before it is delivered: an empty result lets the message go its way, Consume stops
// it, and Retarget sends it to the list.
platform::ui::ChildWindow::PreTranslation JOZPropInPlaceList::preTranslate(const InputMessage& message)
{
    using Verdict = PreTranslation::Verdict;
    // What goes to the list itself is the list's.
    if (isListBoxWindow(message.target))
        return {};
    if (message.kind == InputKind::KeyDown) {
        const int key = static_cast<int>(message.virtualKey);
        if (m_postedKey != 0 && key == m_postedKey && m_edit && message.target == m_edit.get()) {
            // The grid moved to this row on that key already; passed on,
            // it would move the grid a second row.
            m_postedKey = 0;
            return {Verdict::Consume, nullptr};
        }
        // With the list up, closeDropDown() returns at once and the key just gives the focus back.
        // If the edit had it, the edit commits its text on losing it, for Escape too.
        if (key == VirtualKeys::kEscape || key == VirtualKeys::kEnter) {
            closeDropDown(key == VirtualKeys::kEnter);
            focusGrid();
            return {Verdict::Consume, nullptr};
        }
        // Any other key reaches the editor, past the grid's own first look,
        // and the editor hands it to the list; the text edit keeps its own.
        return {};
    }
    if (message.kind == InputKind::Wheel && isDroppedDown())
        return {Verdict::Retarget, m_listBox};
    return {};
}

// Decides where focus arriving at an editable row belongs. From the edit it is passed on to the
// grid, since the edit gives it to its parent when done. From the grid it goes into the edit if a
// key other than Enter announced it through onWantFocus(); that key is then forgotten.
void JOZPropInPlaceList::onSetFocus(platform::ui::Widget* from)
{
    if (!m_editable)
        return;
    JOZPropertiesCtrl* owner = grid();
    if (from && from == m_edit.get()) {
        focusGrid();
    } else if (owner && from && from == owner->getWindow() && m_pendingKey != 0 &&
               m_pendingKey != VirtualKeys::kEnter) {
        m_pendingKey = 0;
        m_edit->setFocus();
    }
}

void JOZPropInPlaceList::onKillFocus(platform::ui::Widget* to)
{
    JOZPropertiesCtrl* owner = grid();
    platform::ui::ChildWindow* gridWindow = owner ? owner->getWindow() : nullptr;
    // Focus going to the grid, the list or another editor in the grid leaves the list as it is.
    // Otherwise, null included, the list closes without a choice and the grid is told.
    if (to && gridWindow &&
        (to == gridWindow || isListBoxWindow(to) || (to->isChildOf(*gridWindow) && to != this && !to->isChildOf(*this))))
        return;
    closeDropDown(false);
    if (owner)
        owner->send(GridMessages::get().inPlaceLooseFocus, MessageWord::pointer(to), MessageWord::number(0));
}

// Answers the grid's question whether the editor wants the focus for a key. A plain list takes it
// for Enter and declines for other keys. An editable one accepts, and for keys other than Enter
// also posts the key to the edit and notes it in m_postedKey, so that preTranslate() can swallow
// it on arrival.
long long JOZPropInPlaceList::onWantFocus(int key)
{
    m_pendingKey = key;
    if (!m_editable)
        return key == VirtualKeys::kEnter ? 0 : JOZPropertiesCtrl::kEditorDeclinesFocus;
    if (key != VirtualKeys::kEnter && m_edit) {
        m_postedKey = key;
        platform::ui::PostedKey::post(*m_edit, key);
    }
    return 0;
}

void JOZPropInPlaceList::openDropDown()
{
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    JOZPropertiesCtrl* owner = grid();
    if (!value || !owner || !m_listBox)
        return;
    // Stays set while the list is down; closeDropDown() clears it.
    m_item->setBusy(true);

    const int entries = m_listBox->count();
    int widest = 0;
    for (int i = 0; i < entries; ++i)
        widest = std::max(widest, m_listBox->textExtent(m_listBox->itemText(i)).width);
    // Leaves room for a vertical scroll bar beside the widest entry, so that the bar does not
    // cover its text.
    const int minimumWidth = widest + platform::ui::SystemMetrics::kVerticalScrollWidth + kDropWidthPadding;
    invalidate();

    // The search starts after the first entry, so a later entry that
    // differs from the first only in case is chosen over it.
    m_listBox->setSelected(m_listBox->findStringExact(0, value->getText()));

    const Rect client = screenRect();
    int x = client.left - kDropLeftShift;
    int y = client.bottom;
    const int width = std::max({client.width() + kDropExtraWidth, minimumWidth, kMinimumDropWidth});
    // The row count set by message limits the list but does not stretch it: with 8 rows set, 10
    // entries show 8 and 5 entries show 5.
    const int rows = (m_visibleRows != kRowsUnset && m_visibleRows <= entries) ? m_visibleRows : entries;
    const int itemHeight = m_listBox->itemHeight();
    int height = rows * itemHeight + kDropBorderHeight;

    const Rect work = getWorkAreaOfRect(client);
    // If the list would pass the bottom of the work area, it goes on the side with more room.
    // Above, a list that is too tall is cut to whole rows: 100 pixels with 16-pixel items hold 6
    // rows, so 96 pixels plus the border. Below, it is cut at the work area's edge.
    if (y + height > work.bottom) {
        const int above = client.top - work.top;
        const int below = work.bottom - y;
        if (above > below) {
            if (height > above && itemHeight > 0)
                height = (above / itemHeight) * itemHeight + kDropBorderHeight;
            y = client.top - height;
        } else {
            height = work.bottom - y;
        }
    }
    if (x + width > work.right)
        x = work.right - width;

    m_listBox->setColors(platform::ui::Color::fromBgr(owner->getTextColour()),
                         platform::ui::Color::fromBgr(owner->getBackgroundColour()));
    m_listBox->showAt({x, y, x + width, y + height});
    setFocus();

    // A list of another editor still down goes up first.
    if (g_listDropDownEditor && g_listDropDownEditor != this)
        g_listDropDownEditor->closeDropDown(false);
    // Set after the other editor's list is closed, because that call clears these same variables.
    g_listPressInList = false;
    g_listDropDownEditor = this;
    g_listDropDownFilter = std::make_unique<MouseFilter>(&JOZPropInPlaceList::onDropDownMouse);
}

// Hides the list and, if accept is set, writes the selected entry. Nothing selected, or the same
// text as before, leaves the value alone and sends no notice.
void JOZPropInPlaceList::closeDropDown(bool accept)
{
    if (!isDroppedDown())
        return;
    // Hidden before the value is written or the grid told, so a call back into this method while
    // that goes on returns at the check above.
    m_listBox->setVisible(false);
    if (g_listDropDownEditor == this) {
        g_listDropDownEditor = nullptr;
        g_listDropDownFilter.reset();
        g_listPressInList = false;
    }
    invalidate();

    JOZPropertiesCtrl* owner = grid();
    // Taken before the notice, whose handling may rebuild the rows; the comparison at the end
    // tells whether m_item may still be used.
    const unsigned generation = owner ? owner->getGeneration() : 0;
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    const int chosen = m_listBox->selected();
    if (accept && value && owner && chosen >= 0) {
        const std::string text = m_listBox->itemText(chosen);
        if (text != value->getText()) {
            value->setText(text);
            // The edit takes the value's own form of the text, so that its next loss of focus
            // finds nothing changed.
            if (m_edit)
                m_edit->setTextQuietly(value->getText());
            invalidate();
            owner->repaint();
            // The second number is the index of the chosen entry.
            owner->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
                        MessageWord::number(chosen));
        }
    }
    // A change that rebuilt the rows took this row away.
    if (owner && owner->getGeneration() == generation && m_item)
        m_item->setBusy(false);
}

// Watches the mouse for whichever editor has its list down, since presses outside the list have to
// close it too.
void JOZPropInPlaceList::onDropDownMouse(const MouseFilter::Event& event)
{
    JOZPropInPlaceList* editor = g_listDropDownEditor;
    if (!editor || !editor->m_listBox)
        return;
    platform::ui::PopupListBox& list = *editor->m_listBox;
    const bool onList = editor->isListBoxWindow(event.target);
    const bool inRows = onList && list.clientContains(event.screenX, event.screenY);
    const bool leftOrRight = event.button == MouseFilter::Button::Left || event.button == MouseFilter::Button::Right;
    if (event.kind == MouseFilter::Kind::Press) {
        if (event.button == MouseFilter::Button::Left && inRows)
            g_listPressInList = true;
        // A press on the editor itself is left to onLButtonDown(). Closing the list here would
        // make that method find it up and open it again.
        if (leftOrRight && !onList && event.target != editor) {
            editor->focusGrid();
            editor->closeDropDown(false);
        }
        return;
    }
    if (event.button != MouseFilter::Button::Left || !onList)
        return;
    // A list that shows every entry chooses on any release over it; one
    // that scrolls only on a release in its rows after a press there, so
    // that its scroll bar can be used.
    const bool scrolls = list.visibleRows() < list.count();
    // With 20 entries and 8 visible rows, both press and release must be in the rows; with 5
    // entries all showing, a release anywhere over the list is enough.
    const bool choose = !scrolls || (inRows && g_listPressInList);
    g_listPressInList = false;
    if (choose) {
        // The focus can move first because onKillFocus() leaves the list down when the grid
        // receives it; otherwise the list would close there without the choice.
        editor->focusGrid();
        editor->closeDropDown(true);
    }
}
