/*
 * Runs a list whose rows are measured and painted by the owner's functions. The widget keeps these
 * in one set of hooks that its item delegate reads by reference, so a newly set hook is in force
 * at the next layout or paint; setters that affect sizes lay the rows out again, those that affect
 * looks repaint. Selection signals pass through the widget to the owner unless a flag marks the
 * change as the owner's own. The methods here that change rows, selection or current row hold a
 * scope that sets this flag.
 */
#include "platform/ui/lists/OwnerDrawListBox.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QListWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace platform::ui {

namespace {

// What the owner has set. Without a measure hook the toolkit's row size is used, without a draw
// hook the rows stay unpainted, and an extent of 0 leaves the row width alone.
struct ListHooks {
    std::function<int(int)> measure;
    std::function<void(Canvas&, const OwnerDrawListBox::ItemDraw&)> draw;
    std::function<void(int)> selectionChanged;
    std::function<void(int)> doubleClick;
    std::vector<int> tabStops;
    int horizontalExtent = 0;
};

// The role of a row's program-kept number.
constexpr int kListItemDataRole = Qt::UserRole + 1;

// Hands each item's drawing to the owner's hook through an image.
class OwnerItemDelegate : public QStyledItemDelegate {
public:
    OwnerItemDelegate(ListHooks& hooks, QObject* parent) : QStyledItemDelegate(parent), m_hooks(hooks) {}

    // The hook draws into an image of the item's size, which is then copied to the item's place: a
    // row at (0, 40) sized 200x20 gets a 200x20 canvas starting at (0, 0). The hook can therefore
    // not paint over neighbouring rows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        // A row without area would need an image without pixels, so it is passed over.
        if (!m_hooks.draw || r.width() <= 0 || r.height() <= 0)
            return;
        Image image(r.width(), r.height());
        Canvas canvas(image);
        OwnerDrawListBox::ItemDraw item;
        item.index = index.row();
        item.width = r.width();
        item.height = r.height();
        item.selected = (option.state & QStyle::State_Selected) != 0;
        item.text = index.data().toString().toStdString();
        item.tabStops = m_hooks.tabStops;
        m_hooks.draw(canvas, item);
        painter->drawImage(r.topLeft(), toQImage(image));
    }

    // The height comes from the measure hook and the width from the view, unless an extent is set:
    // with a measured height of 18 and an extent of 500, the row is 500x18.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = m_hooks.measure ? QSize(option.rect.width(), m_hooks.measure(index.row()))
                                     : QStyledItemDelegate::sizeHint(option, index);
        // The rows' width is what the scroll range is made of.
        if (m_hooks.horizontalExtent > 0)
            size.setWidth(m_hooks.horizontalExtent);
        return size;
    }

private:
    // Refers to the hooks inside the list, which is also this delegate's parent.
    ListHooks& m_hooks;
};

// The list widget that holds the hooks and decides which of Qt's signals reach the owner.
class OwnerList : public QListWidget {
public:
    explicit OwnerList(QWidget* parent) : QListWidget(parent)
    {
        setItemDelegate(new OwnerItemDelegate(hooks, this));
        // The measure hook may give every row another height, so the view has to ask row by row.
        setUniformItemSizes(false);
        // Makes scroll positions pixels, the unit horizontalScrollRange() answers in.
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // With one row at a time a click moves the current row and the selection together. This
        // signal is used in that mode and the next one with several rows, so one click is not
        // reported twice.
        connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!ownChange && hooks.selectionChanged && selectionMode() != QAbstractItemView::MultiSelection)
                hooks.selectionChanged(row);
        });
        // With several rows a click may change the selection without moving
        // the current row.
        connect(this, &QListWidget::itemSelectionChanged, this, [this] {
            if (!ownChange && hooks.selectionChanged && selectionMode() == QAbstractItemView::MultiSelection)
                hooks.selectionChanged(currentRow());
        });
        connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            if (hooks.doubleClick)
                hooks.doubleClick(row(item));
        });
    }
    ListHooks hooks;
    // Set while the owner's own calls change the rows or the selection.
    bool ownChange = false;
};

// Marks the owner's own changes so that they are not reported as a person's.
class OwnChangeScope {
public:
    // Keeps the earlier value and puts that back instead of false, so a scope opened inside
    // another does not end the outer one early.
    explicit OwnChangeScope(OwnerList& list) : m_list(list), m_was(list.ownChange) { list.ownChange = true; }
    ~OwnChangeScope() { m_list.ownChange = m_was; }
    // A copy would put the flag back a second time, at the wrong moment.
    OwnChangeScope(const OwnChangeScope&) = delete;
    OwnChangeScope& operator=(const OwnChangeScope&) = delete;

private:
    OwnerList& m_list;
    bool m_was;
};

// An unchecked cast, which holds because the constructor below makes an OwnerList; a null pointer
// stays null, and the callers test for it.
OwnerList* ownerListOf(const Widget& widget)
{
    return static_cast<OwnerList*>(widget.impl().widget.data());
}

} // namespace

OwnerDrawListBox::OwnerDrawListBox(Widget& parent) : Widget(makeControl<OwnerList>(parent)) {}

// Appends, so the new row's index is the count less one; -1 when there is no list.
int OwnerDrawListBox::addItem(const std::string& text)
{
    auto* l = ownerListOf(*this);
    if (!l)
        return -1;
    OwnChangeScope own(*l);
    l->addItem(QString::fromStdString(text));
    return l->count() - 1;
}

// Removing the rows also removes the current row, a change the scope keeps from the owner.
void OwnerDrawListBox::clear()
{
    if (auto* l = ownerListOf(*this)) {
        OwnChangeScope own(*l);
        l->clear();
    }
}

int OwnerDrawListBox::count() const
{
    auto* l = ownerListOf(*this);
    return l ? l->count() : 0;
}

std::string OwnerDrawListBox::itemText(int index) const
{
    auto* l = ownerListOf(*this);
    if (!l || index < 0 || index >= l->count())
        return {};
    return l->item(index)->text().toStdString();
}

void OwnerDrawListBox::setSelected(int index)
{
    if (auto* l = ownerListOf(*this)) {
        OwnChangeScope own(*l);
        l->setCurrentRow(index);
    }
}

// Answers with the current row, which setCaretIndex can move away from the selected one;
// isItemSelected() and selectedItems() read the selection itself.
int OwnerDrawListBox::selected() const
{
    auto* l = ownerListOf(*this);
    return l ? l->currentRow() : -1;
}

int OwnerDrawListBox::clientWidth() const
{
    auto* l = ownerListOf(*this);
    return l ? l->viewport()->width() : 0;
}

// Lays the rows out at once, since rows already in the list were sized without this hook.
void OwnerDrawListBox::onMeasureItem(std::function<int(int)> handler)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.measure = std::move(handler);
        l->doItemsLayout();
    }
}

// Needs a repaint but no new layout, because drawing has no influence on the sizes.
void OwnerDrawListBox::onDrawItem(std::function<void(Canvas&, const ItemDraw&)> handler)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.draw = std::move(handler);
        l->viewport()->update();
    }
}

void OwnerDrawListBox::onSelectionChanged(std::function<void(int index)> handler)
{
    if (auto* l = ownerListOf(*this))
        l->hooks.selectionChanged = std::move(handler);
}

void OwnerDrawListBox::onDoubleClick(std::function<void(int index)> handler)
{
    if (auto* l = ownerListOf(*this))
        l->hooks.doubleClick = std::move(handler);
}

void OwnerDrawListBox::remeasure()
{
    if (auto* l = ownerListOf(*this))
        l->doItemsLayout();
}

// Changing the mode does not shrink a selection that is already there, so switching to single rows
// clears it and selects the current row again: with rows 1, 3 and 4 selected and 3 current, row 3
// remains.
void OwnerDrawListBox::setMultipleSelection(bool on)
{
    auto* l = ownerListOf(*this);
    if (!l)
        return;
    OwnChangeScope own(*l);
    l->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (!on) {
        const int current = l->currentRow();
        l->clearSelection();
        if (current >= 0)
            l->item(current)->setSelected(true);
    }
}

bool OwnerDrawListBox::multipleSelection() const
{
    auto* l = ownerListOf(*this);
    return l && l->selectionMode() == QAbstractItemView::MultiSelection;
}

// With one row at a time, selecting goes through the current row, which also clears the others.
// The remaining cases change this row's mark and leave the current row alone, so deselecting a row
// does not alter selected().
void OwnerDrawListBox::setItemSelected(int index, bool selected)
{
    auto* l = ownerListOf(*this);
    if (!l || index < 0 || index >= l->count())
        return;
    OwnChangeScope own(*l);
    if (l->selectionMode() != QAbstractItemView::MultiSelection && selected) {
        l->setCurrentRow(index);
        return;
    }
    l->item(index)->setSelected(selected);
}

bool OwnerDrawListBox::isItemSelected(int index) const
{
    auto* l = ownerListOf(*this);
    return l && index >= 0 && index < l->count() && l->item(index)->isSelected();
}

std::vector<int> OwnerDrawListBox::selectedItems() const
{
    std::vector<int> rows;
    if (auto* l = ownerListOf(*this)) {
        for (int row = 0; row < l->count(); ++row)
            if (l->item(row)->isSelected())
                rows.push_back(row);
    }
    return rows;
}

void OwnerDrawListBox::setItemData(int index, std::int64_t data)
{
    auto* l = ownerListOf(*this);
    if (l && index >= 0 && index < l->count())
        l->item(index)->setData(kListItemDataRole, QVariant::fromValue<qlonglong>(data));
}

std::int64_t OwnerDrawListBox::itemData(int index) const
{
    auto* l = ownerListOf(*this);
    if (!l || index < 0 || index >= l->count())
        return 0;
    // A row whose number was not set holds an empty value here, which converts to 0.
    return l->item(index)->data(kListItemDataRole).toLongLong();
}

// Moves the current row with NoUpdate, the flag that leaves the selection untouched. An index
// outside the rows takes the focus mark away. The scope is needed because the current-row signal
// fires here as well.
void OwnerDrawListBox::setCaretIndex(int index)
{
    auto* l = ownerListOf(*this);
    if (!l)
        return;
    OwnChangeScope own(*l);
    if (index < 0 || index >= l->count()) {
        l->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // Moves the focus mark alone; the selection stays as it is.
    l->selectionModel()->setCurrentIndex(l->model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

int OwnerDrawListBox::caretIndex() const
{
    auto* l = ownerListOf(*this);
    return l ? l->currentRow() : -1;
}

// Zero and negative widths mean no extent. The rows are laid out again because their size hint
// contains this width.
void OwnerDrawListBox::setHorizontalExtent(int pixels)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.horizontalExtent = pixels > 0 ? pixels : 0;
        l->doItemsLayout();
    }
}

int OwnerDrawListBox::horizontalExtent() const
{
    auto* l = ownerListOf(*this);
    return l ? l->hooks.horizontalExtent : 0;
}

// Qt may put a layout off, so it is done here before the scroll bar is read; otherwise the maximum
// could belong to an earlier width. An extent of 500 over a viewport of 300 gives 200.
int OwnerDrawListBox::horizontalScrollRange() const
{
    auto* l = ownerListOf(*this);
    if (!l)
        return 0;
    l->ensurePolished();
    l->doItemsLayout();
    return l->horizontalScrollBar()->maximum();
}

// Just stored and passed on with each item; the list does not expand tabs itself, so the draw hook
// must apply the stops.
void OwnerDrawListBox::setTabStops(std::vector<int> stops)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.tabStops = std::move(stops);
        l->viewport()->update();
    }
}

std::vector<int> OwnerDrawListBox::tabStops() const
{
    auto* l = ownerListOf(*this);
    return l ? l->hooks.tabStops : std::vector<int>();
}

void OwnerDrawListBox::setFont(const Font& font)
{
    if (auto* l = ownerListOf(*this))
        l->setFont(toQFont(font));
}

// The width is the text's advance in the list's font; the height is the font's and does not depend
// on the text.
Font::Extent OwnerDrawListBox::textExtent(const std::string& text) const
{
    auto* l = ownerListOf(*this);
    if (!l)
        return {};
    const QFontMetrics metrics(l->font());
    return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

// Grabs the viewport at its present scroll position, which leaves out the frame and the scroll
// bars.
Image OwnerDrawListBox::render() const
{
    auto* l = ownerListOf(*this);
    if (!l)
        return Image();
    l->ensurePolished();
    return fromQImage(l->viewport()->grab().toImage());
}

} // namespace platform::ui
