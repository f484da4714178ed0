/*
 * Shows a list whose row heights and drawing come from handlers the owner installs. The handlers
 * sit in one set of hooks inside the Qt list; its item delegate reads them when Qt lays out or
 * paints a row, and its signals pass on selection changes and double clicks. Calls that change
 * rows or the selection run inside a scope that silences the selection report.
 */
#include "platform/ui/OwnerDrawListBox.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace platform::ui {

namespace {

struct ListHooks {
    std::function<int(int)> measure;
    std::function<void(Canvas&, const OwnerDrawListBox::ItemDraw&)> draw;
    std::function<void(int)> selectionChanged;
    std::function<void(int)> doubleClick;
};

// Hands each item's drawing to the owner's hook through an image.
class OwnerItemDelegate : public QStyledItemDelegate {
public:
    OwnerItemDelegate(ListHooks& hooks, QObject* parent) : QStyledItemDelegate(parent), m_hooks(hooks) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        if (!m_hooks.draw || r.width() <= 0 || r.height() <= 0)
            return;
        // The hook draws into an image of its own, which gives it (0, 0) as origin and keeps it
        // from painting over other rows. The image starts black, so parts the hook leaves alone
        // come out black.
        Image image(r.width(), r.height());
        Canvas canvas(image);
        OwnerDrawListBox::ItemDraw item;
        item.index = index.row();
        item.width = r.width();
        item.height = r.height();
        item.selected = (option.state & QStyle::State_Selected) != 0;
        item.text = index.data().toString().toStdString();
        m_hooks.draw(canvas, item);
        painter->drawImage(r.topLeft(), toQImage(image));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height comes from the hook; without one, Qt's usual text size applies.
        if (m_hooks.measure)
            return QSize(option.rect.width(), m_hooks.measure(index.row()));
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    // A reference to the list's own hooks, so a handler installed later takes effect without a new
    // delegate.
    ListHooks& m_hooks;
};

class OwnerList : public QListWidget {
public:
    explicit OwnerList(QWidget* parent) : QListWidget(parent)
    {
        setItemDelegate(new OwnerItemDelegate(hooks, this));
        // With uniform sizes Qt would measure one row and use its height for the others.
        setUniformItemSizes(false);
        // Qt sends this signal for changes made by code as well as by a person, hence the test of
        // the flag.
        connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!ownChange && hooks.selectionChanged)
                hooks.selectionChanged(row);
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
    // The former value is kept and restored, so a scope nested in another does not end the silence
    // early.
    explicit OwnChangeScope(OwnerList& list) : m_list(list), m_was(list.ownChange) { list.ownChange = true; }
    ~OwnChangeScope() { m_list.ownChange = m_was; }
    OwnChangeScope(const OwnChangeScope&) = delete;
    OwnChangeScope& operator=(const OwnChangeScope&) = delete;

private:
    OwnerList& m_list;
    bool m_was;
};

// The unchecked cast holds because the constructor makes the control as an OwnerList. The result
// is null once the Qt widget is gone, and callers test for that.
OwnerList* ownerListOf(const Widget& widget)
{
    return static_cast<OwnerList*>(widget.impl().widget.data());
}

} // namespace

OwnerDrawListBox::OwnerDrawListBox(Widget& parent) : Widget(makeControl<OwnerList>(parent)) {}

int OwnerDrawListBox::addItem(const std::string& text)
{
    auto* l = ownerListOf(*this);
    if (!l)
        return -1;
    OwnChangeScope own(*l);
    l->addItem(QString::fromStdString(text));
    // New items go to the end, so the last index is the new item's.
    return l->count() - 1;
}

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
    // item() returns null for an index out of range, and the result is used at once below.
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

void OwnerDrawListBox::onMeasureItem(std::function<int(int)> handler)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.measure = std::move(handler);
        // Heights are asked for during layout, so a new handler needs a fresh layout to show.
        l->doItemsLayout();
    }
}

void OwnerDrawListBox::onDrawItem(std::function<void(Canvas&, const ItemDraw&)> handler)
{
    if (auto* l = ownerListOf(*this)) {
        l->hooks.draw = std::move(handler);
        // Drawing does not affect the heights, so a repaint is enough here.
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

Image OwnerDrawListBox::render() const
{
    auto* l = ownerListOf(*this);
    if (!l)
        return Image();
    // A control not shown yet may still lack its final style and font; this applies them before
    // the picture is taken. Grabbing the viewport leaves out the frame and scroll bars.
    l->ensurePolished();
    return fromQImage(l->viewport()->grab().toImage());
}

} // namespace platform::ui
