/*
 * Turns an owner-drawn QListWidget into a drop-down list that floats in its own window and leaves
 * the keyboard to its owner. The constructor installs the row callbacks and the input hooks,
 * setOwner moves the list into a top-level window, and showAt places and shows it. The Qt list is
 * looked up anew on each use, and methods that need it return early without one. The hooks and the
 * owner are kept as properties on the Qt list.
 */
#include "platform/ui/popups/PopupListBox.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/WindowOwner.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace platform::ui {

namespace {

// The list control's property holding its press and wheel hooks.
constexpr const char* kPopupListHooksProperty = "kestrovaPopupListHooks";


// Sees the presses and wheel turns of a list and its rows' area first, and
// lets them go on to the list.
class PopupListInputHooks : public QObject {
public:
    explicit PopupListInputHooks(QListWidget* list) : QObject(list), m_list(list)
    {
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }

    std::function<void(int, int)> press;
    std::function<void(int)> wheel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Presses count only on the rows' area, so those on the frame or the scroll bar are not
        // reported and the coordinates are the ones indexAt expects.
        if (event->type() == QEvent::MouseButtonPress && watched == m_list->viewport() && press) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                press(mouse->position().toPoint().x(), mouse->position().toPoint().y());
        } else if (event->type() == QEvent::Wheel && wheel) {
            // Unlike presses, wheel turns are taken from both watched objects; turnWheel sends its
            // event to the list itself.
            wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        }
        return false;
    }

private:
    // Not owned: the list is the parent and deletes the hooks.
    QListWidget* m_list;
};

QListWidget* popupListOf(const Widget& widget)
{
    return qobject_cast<QListWidget*>(widget.impl().widget.data());
}

PopupListInputHooks* popupHooksOf(const Widget& widget)
{
    QListWidget* list = popupListOf(widget);
    if (!list)
        return nullptr;
    // The cast relies on the constructor having stored exactly this type as a void pointer. An
    // unset property gives null.
    return static_cast<PopupListInputHooks*>(list->property(kPopupListHooksProperty).value<void*>());
}

} // namespace

PopupListBox::PopupListBox(Widget& parent)
    : OwnerDrawListBox(parent), m_font(Font::stockGuiFont()), m_text(SystemColors::get(SystemColors::kWindowText)),
      m_background(SystemColors::get(SystemColors::kWindow))
{
    if (QListWidget* list = popupListOf(*this)) {
        auto* hooks = new PopupListInputHooks(list);
        list->setProperty(kPopupListHooksProperty, QVariant::fromValue(static_cast<void*>(hooks)));
    }
    // Calls the base directly, because this class's own setFont would also remeasure, and the row
    // callbacks are not set yet.
    OwnerDrawListBox::setFont(m_font);
    onMeasureItem([this](int) { return itemHeight(); });
    onDrawItem([this](Canvas& canvas, const ItemDraw& item) { drawRow(canvas, item); });
}

PopupListBox::~PopupListBox() = default;

void PopupListBox::setOwner(Widget* owner)
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return;
    QWidget* ownerWidget = owner ? owner->impl().widget.data() : nullptr;
    // The list stays hidden from here until showAt, even if it was showing before.
    list->hide();
    // A top-level window of its own, so that it outlives the owner's window
    // (a list an owner lends out stays usable), above every other window.
    // Of the toolkit's kinds only the tip's is never made the active
    // window (a tool window is, on some platforms, when shown), and the
    // owner must keep the keyboard.
    list->setParent(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(kFloatingBorder);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this, a former owner would still clear the property when it is destroyed: after a
    // change from A to B, the end of A would leave the list unowned although B is still there.
    if (auto* previous = static_cast<QObject*>(list->property(kWindowOwnerProperty).value<void*>()))
        QObject::disconnect(previous, &QObject::destroyed, list, nullptr);
    // The owner is stored as a bare pointer, so the connection below must clear it in time. The
    // list is that connection's context object, which ends the connection if the list goes first.
    list->setProperty(kWindowOwnerProperty, ownerWidget ? QVariant::fromValue(static_cast<void*>(ownerWidget))
                                                        : QVariant());
    // An owner that goes leaves the list unowned.
    if (ownerWidget)
        QObject::connect(ownerWidget, &QObject::destroyed, list,
                         [list] { list->setProperty(kWindowOwnerProperty, QVariant()); });
}

Widget* PopupListBox::owner() const
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return nullptr;
    const QVariant owner = list->property(kWindowOwnerProperty);
    return owner.isValid() ? widgetOfToolkit(static_cast<QWidget*>(owner.value<void*>())) : nullptr;
}

bool PopupListBox::isFloating() const
{
    QListWidget* list = popupListOf(*this);
    // True once setOwner has run, even with a null owner; until then the list is a child inside
    // its parent.
    return list && list->isWindow();
}

void PopupListBox::showAt(const Rect& screenBounds)
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return;
    // Screen coordinates fit only a top-level window. Before setOwner the same numbers would count
    // from the parent's corner.
    list->setGeometry(screenBounds.left, screenBounds.top, screenBounds.width(), screenBounds.height());
    list->show();
    // Lays the rows out now instead of leaving it to the event loop.
    list->doItemsLayout();
}

int PopupListBox::findStringExact(int after, const std::string& text) const
{
    const int n = count();
    if (n == 0)
        return kNotFound;
    const QString wanted = QString::fromStdString(text);
    // The search starts after the given row and wraps round, so that row itself is tried last.
    // With 4 rows, after = 1 tries 2, 3, 0, 1, and after = 3 tries 0 to 3. An index out of range,
    // such as -1, starts at the top.
    const int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int step = 0; step < n; ++step) {
        const int index = (start + step) % n;
        if (QString::fromStdString(itemText(index)).compare(wanted, Qt::CaseInsensitive) == 0)
            return index;
    }
    return kNotFound;
}

int PopupListBox::itemHeight() const
{
    // Zero means no height was set, and the height then follows the list's font.
    if (m_itemHeight > 0)
        return m_itemHeight;
    QListWidget* list = popupListOf(*this);
    return list ? QFontMetrics(list->font()).height() : 0;
}

void PopupListBox::setItemHeight(int pixels)
{
    // A negative height becomes 0, which brings back the font's height.
    m_itemHeight = std::max(pixels, 0);
    remeasure();
}

int PopupListBox::visibleRows() const
{
    QListWidget* list = popupListOf(*this);
    const int row = itemHeight();
    // A row height of 0 would divide by zero below.
    if (!list || row <= 0)
        return 0;
    // Counts whole rows between the two frame edges: a height of 102 with a frame of 1 and rows of
    // 16 gives 100 / 16 = 6, and the cut-off seventh does not count.
    return std::max(list->height() - 2 * list->frameWidth(), 0) / row;
}

int PopupListBox::indexAt(int x, int y) const
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return -1;
    // Qt puts off the layout after a change, so without this the answer could come from old row
    // positions.
    list->doItemsLayout();
    const QModelIndex index = list->indexAt(QPoint(x, y));
    return index.isValid() ? index.row() : -1;
}

bool PopupListBox::clientContains(int screenX, int screenY) const
{
    QListWidget* list = popupListOf(*this);
    if (!list || !list->isVisible())
        return false;
    // The viewport leaves out the frame and the scroll bar, so a point on either of them answers
    // false.
    const QPoint local = list->viewport()->mapFromGlobal(QPoint(screenX, screenY));
    return list->viewport()->rect().contains(local);
}

bool PopupListBox::scrollBarShown() const
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return false;
    list->doItemsLayout();
    // Asks whether the bar would show if the list did, so the answer also holds while the list is
    // hidden.
    return list->verticalScrollBar()->isVisibleTo(list);
}

Image PopupListBox::renderWindow() const
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return Image();
    // A list that was never shown may not have its style applied yet, and the picture needs it.
    list->ensurePolished();
    list->doItemsLayout();
    return fromQImage(list->grab().toImage());
}

void PopupListBox::onPress(std::function<void(int x, int y)> handler)
{
    if (PopupListInputHooks* hooks = popupHooksOf(*this))
        hooks->press = std::move(handler);
}

void PopupListBox::onWheel(std::function<void(int delta)> handler)
{
    if (PopupListInputHooks* hooks = popupHooksOf(*this))
        hooks->wheel = std::move(handler);
}

void PopupListBox::turnWheel(int delta)
{
    QListWidget* list = popupListOf(*this);
    if (!list)
        return;
    const QPointF centre(list->width() / 2.0, list->height() / 2.0);
    QWheelEvent wheel(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Goes through the hooks like a real turn, so the wheel handler runs before the list scrolls.
    // The event may live on the stack because sendEvent returns only after it is handled.
    QApplication::sendEvent(list, &wheel);
}

void PopupListBox::pressKey(int virtualKey)
{
    QListWidget* list = popupListOf(*this);
    const int combined = KeyTable::toolkitKeyOf(virtualKey);
    // The table's value may carry the keypad flag beside the key. The flag is taken out here and
    // passed as a modifier below; a key of 0 sends nothing.
    const int key = combined & ~static_cast<int>(Qt::KeypadModifier);
    if (!list || key == 0)
        return;
    QKeyEvent press(QEvent::KeyPress, key, (combined & Qt::KeypadModifier) ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(list, &press);
}

void PopupListBox::setFont(const Font& font)
{
    // Kept for drawRow, which sets the font on the canvas itself. The list needs it as well,
    // because itemHeight measures the list's font, and the rows are remeasured once both have it.
    m_font = font;
    OwnerDrawListBox::setFont(font);
    remeasure();
}

void PopupListBox::setColors(Color text, Color background)
{
    m_text = text;
    m_background = background;
    if (QListWidget* list = popupListOf(*this)) {
        QPalette palette = list->palette();
        // Colours the area that no row covers; the rows take their colours from the members.
        palette.setColor(QPalette::Base, QColor(background.red, background.green, background.blue));
        list->setPalette(palette);
        // Asked for outright, since a new text colour alone does not change the palette and the
        // rows would keep the old one.
        list->viewport()->update();
    }
}

void PopupListBox::drawRow(Canvas& canvas, const ItemDraw& item) const
{
    // System colours are read at each drawing, so a changed highlight shows at the next repaint.
    const Color back = item.selected ? SystemColors::get(SystemColors::kHighlight) : m_background;
    canvas.setBrushColor(back);
    canvas.setPenColor(back);
    canvas.fillRect(0, 0, item.width, item.height);
    canvas.setFont(m_font);
    canvas.setTextColor(item.selected ? SystemColors::get(SystemColors::kHighlightText) : m_text);
    canvas.setTransparentTextBackground();
    Font::TextFormat format;
    format.centreVertically = true;
    // The text starts one pixel in from the left, while the rectangle keeps the full row height
    // for the vertical centring.
    canvas.drawText({1, 0, item.width, item.height}, item.text, format);
}

} // namespace platform::ui
