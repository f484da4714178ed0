/*
 * Shows items as icons with labels on a QListWidget and runs the in-place editing of those labels.
 * The widget, its delegate and the owner's handlers share one edit state: createEditor fills it,
 * setModelData notes the typed text, and the closing of the editor hands the result to the end
 * handler and sets the row back to -1. Typed text reaches the item at that last step, not through
 * the delegate. An item keeps its image index in Qt::UserRole, so its icon can be looked up again
 * when the images are replaced.
 */
#include "platform/ui/lists/IconListView.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <utility>

namespace platform::ui {

namespace {

// What the list knows of the label edit that is open.
struct IconLabelEditState {
    // Turns null by itself when Qt deletes the editor, so a finished edit leaves no dangling
    // pointer.
    QPointer<QLineEdit> editor;
    // -1 while no edit is open; labelEditClosed relies on this to ignore a close that belongs to
    // no edit.
    int row = -1;
    std::string oldText;
    std::string newText;
    // Set by setModelData alone. An editor that closes with this still false was cancelled.
    bool committed = false;
    std::function<void(int)> began;
    std::function<bool(const IconListView::LabelEdit&)> ended;
};

// Opens the label edits and keeps what was typed; the owner decides in
// the end handler, which runs once the edit has closed, so it may refill
// the list.
class IconLabelDelegate : public QStyledItemDelegate {
public:
    IconLabelDelegate(IconLabelEditState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

    // Takes the editor Qt makes for the label and records the edit before the begin handler runs,
    // so isEditingLabel() already answers true inside that handler when the editor is a QLineEdit.
    // The new text starts as the old one and the commit flag is cleared, so nothing is left over
    // from the edit before.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_state.editor = qobject_cast<QLineEdit*>(editor);
        m_state.row = index.row();
        m_state.oldText = index.data(Qt::DisplayRole).toString().toStdString();
        m_state.newText = m_state.oldText;
        m_state.committed = false;
        if (m_state.began)
            m_state.began(m_state.row);
        return editor;
    }

    // Leaves the model alone on purpose: the typed text is only noted here, and the label keeps
    // its old text until labelEditClosed has asked the owner.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            m_state.newText = line->text().toStdString();
            m_state.committed = true;
        }
    }

private:
    // A reference into the widget that owns this delegate; it is also what lets the const
    // overrides above change the state.
    IconLabelEditState& m_state;
};

// The list with its edit state and icons; the IconListView methods reach into these members
// directly.
class IconListWidget : public QListWidget {
public:
    explicit IconListWidget(QWidget* parent) : QListWidget(parent)
    {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWrapping(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // A click on an item that is already selected opens its label; the first click just
        // selects it.
        setEditTriggers(QAbstractItemView::SelectedClicked);
        delegate = new IconLabelDelegate(labelEdit, this);
        setItemDelegate(delegate);
        // Connected after the view's own slot, so the editor has closed
        // when the owner hears of it.
        QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                         [this](QWidget*, QAbstractItemDelegate::EndEditHint) { labelEditClosed(); });
    }

    // Reports a finished edit and applies it if it is taken. With the label "A" and "B" typed,
    // Enter gives newText "B" and the label changes when the handler answers true. Escape gives
    // newText "A" with cancelled set, and the label stays whatever the answer.
    void labelEditClosed()
    {
        if (labelEdit.row < 0)
            return;
        IconListView::LabelEdit edit;
        edit.row = labelEdit.row;
        edit.oldText = labelEdit.oldText;
        edit.newText = labelEdit.committed ? labelEdit.newText : labelEdit.oldText;
        edit.cancelled = !labelEdit.committed;
        // Reset before the handler runs, so that inside it no edit counts as open and a second
        // close signal is ignored.
        labelEdit.row = -1;
        labelEdit.editor = nullptr;
        // A copy: the handler may replace itself.
        const auto ended = labelEdit.ended;
        const bool take = !ended || ended(edit);
        // The row is checked again because the handler may have refilled the list with fewer
        // items.
        if (take && !edit.cancelled && edit.row < count())
            item(edit.row)->setText(QString::fromStdString(edit.newText));
    }

    IconLabelEditState labelEdit;
    IconLabelDelegate* delegate = nullptr;
    std::vector<QIcon> icons;
};

// Gives null for a null pointer or a widget of another type; the methods below test for that
// before they use the list.
IconListWidget* iconListOf(const Widget& widget)
{
    return dynamic_cast<IconListWidget*>(widget.impl().widget.data());
}

} // namespace

IconListView::IconListView(Widget& parent) : Widget(makeControl<IconListWidget>(parent)) {}

// Replaces the pictures and gives the existing rows their icons again from the index they hold, so
// images and items may be set in either order.
void IconListView::setImages(const std::vector<Image>& images)
{
    auto* list = iconListOf(*this);
    if (!list)
        return;
    list->icons.clear();
    QSize size;
    for (const Image& image : images) {
        list->icons.emplace_back(QPixmap::fromImage(toQImage(image)));
        // Grows to the largest width and the largest height on their own: 32x32 and 48x16 together
        // give 48x32. Smaller pictures are not scaled up to it.
        size = size.expandedTo(QSize(image.width(), image.height()));
    }
    // Without images the size is still invalid and counts as empty, and the list keeps its former
    // icon size.
    if (!size.isEmpty())
        list->setIconSize(size);
    for (int row = 0; row < list->count(); ++row) {
        const int image = list->item(row)->data(Qt::UserRole).toInt();
        list->item(row)->setIcon(image >= 0 && image < static_cast<int>(list->icons.size())
                                     ? list->icons[static_cast<std::size_t>(image)]
                                     : QIcon());
    }
}

int IconListView::imageCount() const
{
    auto* list = iconListOf(*this);
    return list ? static_cast<int>(list->icons.size()) : 0;
}

void IconListView::setItems(const std::vector<Item>& items)
{
    auto* list = iconListOf(*this);
    if (!list)
        return;
    // Clearing the list drops the selection; blocking the list's signals keeps the selection
    // handler from running for it.
    QSignalBlocker block(list);
    list->clear();
    for (const Item& source : items) {
        auto* item = new QListWidgetItem(QString::fromStdString(source.text));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        // Stored even when no such image exists yet: items() gives it back unchanged, and a later
        // setImages may supply the picture.
        item->setData(Qt::UserRole, source.image);
        if (source.image >= 0 && source.image < static_cast<int>(list->icons.size()))
            item->setIcon(list->icons[static_cast<std::size_t>(source.image)]);
        list->addItem(item);
    }
}

std::vector<IconListView::Item> IconListView::items() const
{
    std::vector<Item> result;
    if (auto* list = iconListOf(*this))
        for (int row = 0; row < list->count(); ++row)
            result.push_back({list->item(row)->text().toStdString(), list->item(row)->data(Qt::UserRole).toInt()});
    return result;
}

void IconListView::setSelectedRow(int row)
{
    auto* list = iconListOf(*this);
    if (!list)
        return;
    QSignalBlocker block(list);
    if (row < 0 || row >= list->count()) {
        // Only the selection goes; the list's current item stays where it was.
        list->clearSelection();
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(row));
}

int IconListView::selectedRow() const
{
    auto* list = iconListOf(*this);
    if (!list)
        return -1;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

// The editor is created during the editItem call, so asking for the edit state right after it
// tells whether the label really opened.
bool IconListView::editLabel(int row)
{
    auto* list = iconListOf(*this);
    if (!list || row < 0 || row >= list->count())
        return false;
    list->editItem(list->item(row));
    return isEditingLabel();
}

bool IconListView::isEditingLabel() const
{
    auto* list = iconListOf(*this);
    return list && list->labelEdit.row >= 0 && list->labelEdit.editor;
}

void IconListView::typeLabel(const std::string& text)
{
    auto* list = iconListOf(*this);
    if (list && list->labelEdit.editor)
        list->labelEdit.editor->setText(QString::fromStdString(text));
}

// Sends the signals the delegate would send for Enter or Escape. The commit has to come first: it
// leads to setModelData, which sets the commit flag, and the close then leads to labelEditClosed,
// which reads it. The other way round, the text would be reported as cancelled.
void IconListView::endLabelEdit(bool cancel)
{
    auto* list = iconListOf(*this);
    if (!list || !list->labelEdit.editor)
        return;
    QLineEdit* editor = list->labelEdit.editor;
    if (!cancel)
        emit list->delegate->commitData(editor);
    emit list->delegate->closeEditor(editor, cancel ? QAbstractItemDelegate::RevertModelCache
                                                    : QAbstractItemDelegate::SubmitModelCache);
}

// Adds a connection at each call, so earlier handlers keep running beside the new one; the two
// label edit handlers below are replaced instead.
void IconListView::onSelectionChange(std::function<void()> handler)
{
    if (auto* list = iconListOf(*this))
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [handler = std::move(handler)] {
            if (handler)
                handler();
        });
}

void IconListView::onBeginLabelEdit(std::function<void(int row)> handler)
{
    if (auto* list = iconListOf(*this))
        list->labelEdit.began = std::move(handler);
}

void IconListView::onEndLabelEdit(std::function<bool(const LabelEdit& edit)> handler)
{
    if (auto* list = iconListOf(*this))
        list->labelEdit.ended = std::move(handler);
}

} // namespace platform::ui
