/*
 * Shows a one-column tree on a QTreeWidget and hands its items out as opaque TreeItem handles.
 * What the owner gives an item is stored in data roles, and refreshIcon and refreshLook turn these
 * into what is seen, so a change of a role has to be followed by the matching refresh. The caret
 * is the widget's current item, while the highlight is a separate mark the owner sets on items.
 * Mouse presses go to the click handler if one is set, otherwise a press on an item moves the
 * caret. hitTest and labelRect share one measure of the label and both use the tree's own pixels.
 */
#include "platform/ui/lists/TreeView.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QBitmap>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

namespace platform::ui {

namespace {

// Where each item keeps what the owner gave it.
constexpr int kTreeDataRole = Qt::UserRole;
// This role and the next hold indexes into the image list: one for an item away from the caret,
// one for the item at the caret.
constexpr int kTreeImageRole = Qt::UserRole + 1;
constexpr int kTreeSelectedImageRole = Qt::UserRole + 2;
// The two state roles are absent until setItemState writes them, and an absent role reads as
// false.
constexpr int kTreeSelectedStateRole = Qt::UserRole + 3;
constexpr int kTreeBoldStateRole = Qt::UserRole + 4;
// The room between an item's icon and its text, and after the text, that
// still counts as the label.
constexpr int kTreeLabelPadding = 6;

QColor toQColorOfTree(Color color)
{
    return QColor(color.red, color.green, color.blue);
}

Color fromQColorOfTree(const QColor& color)
{
    return Color{static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                 static_cast<std::uint8_t>(color.blue())};
}

// The tree with its icons and handlers, and the mouse and focus handling that differs from the
// toolkit's.
class TreeWidgetOfView : public QTreeWidget {
public:
    explicit TreeWidgetOfView(QWidget* parent) : QTreeWidget(parent)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        // The highlight states show the owner's selection; the caret is the
        // current item alone.
        setSelectionMode(QAbstractItemView::NoSelection);
        setRootIsDecorated(true);
        setIconSize(QSize(16, 16));
        // Mouse events of a scroll area arrive at its viewport, so they have to be caught there
        // rather than at the tree.
        viewport()->installEventFilter(this);
        // Both items change their picture when the caret moves, one back to its normal image and
        // one to its selected image. The handler runs after that, also when the program moved the
        // caret through selectItem.
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            if (before)
                refreshIcon(before);
            if (now)
                refreshIcon(now);
            if (selectionChanged)
                selectionChanged();
        });
    }

    // Picks the image by whether the item holds the caret. With two icons, image 0 and selected
    // image 1, an item shows icon 1 while it is current and icon 0 otherwise; an index such as -1
    // or 2 gives no icon.
    void refreshIcon(QTreeWidgetItem* item)
    {
        const int index = (item == currentItem() ? item->data(0, kTreeSelectedImageRole) : item->data(0, kTreeImageRole)).toInt();
        item->setIcon(0, index >= 0 && index < static_cast<int>(icons.size()) ? icons[index] : QIcon());
    }

    // Applies the highlight and bold marks. The system colours are read at this moment and stored
    // in the item, so a later change of theirs shows after the next refresh.
    void refreshLook(QTreeWidgetItem* item)
    {
        const bool selected = item->data(0, kTreeSelectedStateRole).toBool();
        QFont font = item->font(0);
        font.setBold(item->data(0, kTreeBoldStateRole).toBool());
        item->setFont(0, font);
        if (selected) {
            item->setBackground(0, toQColorOfTree(SystemColors::get(SystemColors::kHighlight)));
            item->setForeground(0, toQColorOfTree(SystemColors::get(SystemColors::kHighlightText)));
        } else {
            // Empty brushes hand the item back to the tree's palette, so the colours set for the
            // whole view apply to it again.
            item->setBackground(0, QBrush());
            item->setForeground(0, QBrush());
        }
    }

    // Walks the tree with a list of pending items instead of recursion, so deep nesting does not
    // use up the call stack. The order of the visits does not matter.
    void refreshAllIcons()
    {
        std::vector<QTreeWidgetItem*> pending;
        for (int i = 0; i < topLevelItemCount(); ++i)
            pending.push_back(topLevelItem(i));
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            refreshIcon(item);
            for (int i = 0; i < item->childCount(); ++i)
                pending.push_back(item->child(i));
        }
    }

    // Public for the view's hit test.
    QRect itemRect(QTreeWidgetItem* item) const { return visualItemRect(item); }

    std::vector<QIcon> icons;
    std::function<void()> selectionChanged;
    TreeView::ClickHandler clickHandler;
    // Kept beside the palette so that lineColor() can answer; until setLineColor runs it is black
    // and the palette is untouched.
    Color lineColor = Color::black();

protected:
    // Taking the focus leaves the caret where it is: the toolkit would put
    // it on the first item, which the owner would take for the person's
    // choice.
    void focusInEvent(QFocusEvent* event) override
    {
        // Calls the scroll area's version directly, which passes over the item view's step that
        // would choose a current item. The repaint lets the rows show the new focus.
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }

    // With a click handler, presses and double clicks on the viewport end here, whatever the
    // button: the toolkit then neither moves the caret nor opens a branch, and the handler has to
    // do so itself. Left and right buttons are reported; others are swallowed silently.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == viewport() && clickHandler &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
                // Points in the tree's own pixels, as hitTest takes them.
                const QPoint point = viewport()->mapTo(this, mouse->position().toPoint());
                // A copy: the handler may replace itself.
                const TreeView::ClickHandler handler = clickHandler;
                handler(mouse->button() == Qt::LeftButton ? TreeView::MouseButton::Left : TreeView::MouseButton::Right,
                        point.x(), point.y());
            }
            return true;
        }
        if (watched == viewport() && !clickHandler && event->type() == QEvent::MouseButtonPress) {
            // The tree's own handling: a press on an item moves the caret to
            // it, which the toolkit does not do without a selection mode.
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Stays in viewport pixels, which itemAt and visualItemRect work in, unlike the point
            // handed to the click handler.
            const QPoint point = mouse->position().toPoint();
            QTreeWidgetItem* item = itemAt(point);
            // The button and the indentation stay the toolkit's.
            if (item && mouse->button() == Qt::LeftButton && point.x() >= visualItemRect(item).left()) {
                setFocus();
                // Sets off currentItemChanged, so the icons and the selection handler follow from
                // this one call.
                setCurrentItem(item);
                return true;
            }
        }
        return QTreeWidget::eventFilter(watched, event);
    }
};

TreeWidgetOfView* treeOf(const Widget& widget)
{
    return dynamic_cast<TreeWidgetOfView*>(widget.impl().widget.data());
}

// TreeItem is just a name for the pointer: a handle must come from handleOf and is good until its
// item is deleted. Null stays null in both directions.
QTreeWidgetItem* qItem(TreeItem* item)
{
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

TreeItem* handleOf(QTreeWidgetItem* item)
{
    return reinterpret_cast<TreeItem*>(item);
}

} // namespace

TreeView::TreeView(Widget& parent) : Widget(makeControl<TreeWidgetOfView>(parent))
{
    setTextColor(SystemColors::get(SystemColors::kWindowText));
    setBackgroundColor(SystemColors::get(SystemColors::kWindow));
}

// Replaces the icons and renews those of the existing items, which keep their indexes.
void TreeView::setImageList(const std::vector<Image>& images, Color mask)
{
    TreeWidgetOfView* tree = treeOf(*this);
    tree->icons.clear();
    for (const Image& image : images) {
        QPixmap pixmap = QPixmap::fromImage(toQImage(image));
        // Pixels of exactly the mask colour become transparent, so the row's background shows
        // through them.
        pixmap.setMask(pixmap.createMaskFromColor(toQColorOfTree(mask), Qt::MaskInColor));
        tree->icons.emplace_back(pixmap);
    }
    tree->refreshAllIcons();
}

int TreeView::imageCount() const
{
    return static_cast<int>(treeOf(*this)->icons.size());
}

// Without a parent the item goes to the top level; places other than First append. The tree owns
// the item from then on, but the data pointer is merely kept and is not freed with it.
TreeItem* TreeView::insertItem(TreeItem* parent, Place place, const std::string& text, int image, int selectedImage,
                               void* data)
{
    TreeWidgetOfView* tree = treeOf(*this);
    auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    item->setData(0, kTreeDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    item->setData(0, kTreeImageRole, image);
    item->setData(0, kTreeSelectedImageRole, selectedImage);
    QTreeWidgetItem* under = qItem(parent);
    if (under) {
        if (place == Place::First)
            under->insertChild(0, item);
        else
            under->addChild(item);
    } else if (place == Place::First) {
        tree->insertTopLevelItem(0, item);
    } else {
        tree->addTopLevelItem(item);
    }
    // Has to come after the image roles are stored, since the icon is chosen from them.
    tree->refreshIcon(item);
    return handleOf(item);
}

// Null empties the whole tree. Deleting an item also deletes everything below it, so handles to
// its descendants end with it; the owner's data pointers are not touched.
void TreeView::deleteItem(TreeItem* item)
{
    TreeWidgetOfView* tree = treeOf(*this);
    if (!item) {
        tree->clear();
        return;
    }
    // Deleting the caret's item moves the caret, as the person's move does.
    delete qItem(item);
}

TreeItem* TreeView::rootItem() const
{
    TreeWidgetOfView* tree = treeOf(*this);
    return tree->topLevelItemCount() > 0 ? handleOf(tree->topLevelItem(0)) : nullptr;
}

TreeItem* TreeView::parentItem(TreeItem* item) const
{
    return item ? handleOf(qItem(item)->parent()) : nullptr;
}

// Null stands for the invisible root, so a walk can start with firstChild(nullptr) and go on with
// nextSibling.
TreeItem* TreeView::firstChild(TreeItem* item) const
{
    if (!item)
        return rootItem();
    QTreeWidgetItem* q = qItem(item);
    return q->childCount() > 0 ? handleOf(q->child(0)) : nullptr;
}

// Finds the item's index among its siblings and takes the one after. A top-level item has no
// parent item, so its siblings are looked up in the tree. The last of three has index 2, and since
// 3 is not below the count the answer is null.
TreeItem* TreeView::nextSibling(TreeItem* item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* q = qItem(item);
    if (QTreeWidgetItem* parent = q->parent()) {
        const int index = parent->indexOfChild(q) + 1;
        return index < parent->childCount() ? handleOf(parent->child(index)) : nullptr;
    }
    TreeWidgetOfView* tree = treeOf(*this);
    const int index = tree->indexOfTopLevelItem(q) + 1;
    return index < tree->topLevelItemCount() ? handleOf(tree->topLevelItem(index)) : nullptr;
}

// Counts items at every depth, those inside collapsed branches included.
int TreeView::itemCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(treeOf(*this)); *it; ++it)
        ++count;
    return count;
}

std::string TreeView::itemText(TreeItem* item) const
{
    return item ? qItem(item)->text(0).toStdString() : std::string();
}

void TreeView::setItemText(TreeItem* item, const std::string& text)
{
    if (item)
        qItem(item)->setText(0, QString::fromStdString(text));
}

// The pointer is stored as an integer of pointer size and turned back here; an item with none
// stored gives null.
void* TreeView::itemData(TreeItem* item) const
{
    return item ? reinterpret_cast<void*>(qItem(item)->data(0, kTreeDataRole).value<quintptr>()) : nullptr;
}

void TreeView::setItemData(TreeItem* item, void* data)
{
    if (item)
        qItem(item)->setData(0, kTreeDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void TreeView::setItemImages(TreeItem* item, int image, int selectedImage)
{
    if (!item)
        return;
    qItem(item)->setData(0, kTreeImageRole, image);
    qItem(item)->setData(0, kTreeSelectedImageRole, selectedImage);
    treeOf(*this)->refreshIcon(qItem(item));
}

int TreeView::itemImage(TreeItem* item) const
{
    return item ? qItem(item)->data(0, kTreeImageRole).toInt() : -1;
}

int TreeView::itemSelectedImage(TreeItem* item) const
{
    return item ? qItem(item)->data(0, kTreeSelectedImageRole).toInt() : -1;
}

TreeView::ItemState TreeView::itemState(TreeItem* item) const
{
    if (!item)
        return {};
    return {qItem(item)->data(0, kTreeSelectedStateRole).toBool(), qItem(item)->data(0, kTreeBoldStateRole).toBool()};
}

// Changes the marks of this item alone. Several items can be highlighted at once, the caret stays
// where it is, and the selection handler does not run.
void TreeView::setItemState(TreeItem* item, ItemState state)
{
    if (!item)
        return;
    qItem(item)->setData(0, kTreeSelectedStateRole, state.selected);
    qItem(item)->setData(0, kTreeBoldStateRole, state.bold);
    treeOf(*this)->refreshLook(qItem(item));
}

// Moves the caret, and runs the selection handler if that changes the current item; null leaves no
// item current.
void TreeView::selectItem(TreeItem* item)
{
    treeOf(*this)->setCurrentItem(qItem(item));
}

TreeItem* TreeView::selectedItem() const
{
    return handleOf(treeOf(*this)->currentItem());
}

// Scrolling to an item also opens the collapsed branches above it.
void TreeView::ensureVisible(TreeItem* item)
{
    if (item)
        treeOf(*this)->scrollToItem(qItem(item));
}

void TreeView::expand(TreeItem* item, bool expanded)
{
    if (item)
        qItem(item)->setExpanded(expanded);
}

bool TreeView::isExpanded(TreeItem* item) const
{
    return item && qItem(item)->isExpanded();
}

namespace {

// Where an item's icon ends and its text ends, across the tree's viewport.
struct TreeLabelSpan {
    int iconRight;
    int textRight;
};

// Works out both edges from the left of the item's rectangle, which lies after the indentation.
// With left at 20, a 16-pixel icon and a text 50 wide, the icon part ends at 42 and the text at
// 98; without an icon they are 20 and 76. The item's own font is used, so bold text counts with
// its real width.
TreeLabelSpan labelSpanOf(const TreeWidgetOfView& tree, QTreeWidgetItem& item)
{
    const int left = tree.itemRect(&item).left();
    const int iconRight = left + (item.icon(0).isNull() ? 0 : tree.iconSize().width() + kTreeLabelPadding);
    return {iconRight, iconRight + QFontMetrics(item.font(0)).horizontalAdvance(item.text(0)) + kTreeLabelPadding};
}

} // namespace

// Tells which part of which row lies under a point given in the tree's pixels. Points outside the
// viewport or below the last item give an empty hit. The parts are tried from left to right, and a
// point past the text keeps the initial Right.
TreeView::Hit TreeView::hitTest(int x, int y) const
{
    TreeWidgetOfView* tree = treeOf(*this);
    const QPoint inViewport = tree->viewport()->mapFrom(tree, QPoint(x, y));
    if (!tree->viewport()->rect().contains(inViewport))
        return {};
    QTreeWidgetItem* item = tree->itemAt(inViewport);
    if (!item)
        return {};
    const QRect rect = tree->itemRect(item);
    const int left = rect.left();
    const int px = inViewport.x();
    Hit hit{handleOf(item), HitPart::Right};
    if (px < left) {
        // The button sits in the last step of the indentation.
        const bool hasButton = item->childCount() > 0;
        // With the item starting at 40 and an indentation of 20, 20 to 39 is the button if the
        // item has children; anything further left, or the whole stretch without children, is
        // indentation.
        hit.part = hasButton && px >= left - tree->indentation() ? HitPart::Button : HitPart::Indent;
        return hit;
    }
    const TreeLabelSpan span = labelSpanOf(*tree, *item);
    // The gap after the icon counts as icon. Without an icon this edge equals the left one, so the
    // test cannot succeed.
    if (px < span.iconRight) {
        hit.part = HitPart::Icon;
        return hit;
    }
    if (px < span.textRight)
        hit.part = HitPart::Label;
    return hit;
}

// Gives the text part that hitTest calls the label, over the full height of the row and in the
// tree's pixels.
Rect TreeView::labelRect(TreeItem* item) const
{
    TreeWidgetOfView* tree = treeOf(*this);
    QTreeWidgetItem* shown = qItem(item);
    if (!tree || !shown)
        return {};
    const QRect row = tree->itemRect(shown);
    // An item inside a collapsed branch has no rectangle on screen, so it has no label rectangle
    // either.
    if (row.isEmpty())
        return {};
    const TreeLabelSpan span = labelSpanOf(*tree, *shown);
    const QPoint topLeft = tree->viewport()->mapTo(tree, QPoint(span.iconRight, row.top()));
    // QRect's bottom is the last row of pixels inside it, so one is added to get the edge beyond:
    // a row at 32 that is 16 high has bottom 47 and ends at 48.
    const QPoint bottomRight = tree->viewport()->mapTo(tree, QPoint(span.textRight, row.bottom() + 1));
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

// An empty function gives presses back to the tree's own handling in eventFilter.
void TreeView::setClickHandler(ClickHandler handler)
{
    treeOf(*this)->clickHandler = std::move(handler);
}

void TreeView::onSelectionChange(std::function<void()> handler)
{
    treeOf(*this)->selectionChanged = std::move(handler);
}

// Sets both text roles to the same colour; textColor() reads back the first.
void TreeView::setTextColor(Color color)
{
    TreeWidgetOfView* tree = treeOf(*this);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Text, toQColorOfTree(color));
    palette.setColor(QPalette::WindowText, toQColorOfTree(color));
    tree->setPalette(palette);
}

void TreeView::setLineColor(Color color)
{
    TreeWidgetOfView* tree = treeOf(*this);
    tree->lineColor = color;
    // The styles draw the branch lines and buttons in the dark and mid tones.
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Dark, toQColorOfTree(color));
    palette.setColor(QPalette::Mid, toQColorOfTree(color));
    tree->setPalette(palette);
}

// Base is the role backgroundColor() reads back; Window is kept equal to it.
void TreeView::setBackgroundColor(Color color)
{
    TreeWidgetOfView* tree = treeOf(*this);
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Base, toQColorOfTree(color));
    palette.setColor(QPalette::Window, toQColorOfTree(color));
    tree->setPalette(palette);
    tree->setAutoFillBackground(true);
}

Color TreeView::textColor() const
{
    return fromQColorOfTree(treeOf(*this)->palette().color(QPalette::Text));
}

Color TreeView::backgroundColor() const
{
    return fromQColorOfTree(treeOf(*this)->palette().color(QPalette::Base));
}

Color TreeView::lineColor() const
{
    return treeOf(*this)->lineColor;
}

} // namespace platform::ui
