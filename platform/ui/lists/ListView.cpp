/*
 * Shows rows of texts under headings, with a QTreeWidget used as a flat table: a row is a
 * top-level item without children, and its index is its place among them. The widget holds the
 * data itself, so the getters read columns, texts and selection back from it. Programmatic changes
 * of rows and selection block the widget's signals, which leaves the selection handler to the
 * user's changes.
 */
#include "platform/ui/lists/ListView.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace platform::ui {

ListView::ListView(Widget& parent) : Widget(makeControl<QTreeWidget>(parent))
{
    auto* list = as<QTreeWidget>(*this);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Lets the view take one row's height for all of them, which keeps long lists quick; rows of
    // differing height would be laid out wrongly.
    list->setUniformRowHeights(true);
    // Otherwise the last column would be widened to fill the view, and columns() would not give
    // back the width that was set.
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ListView::setColumns(const std::vector<Column>& columns)
{
    auto* list = as<QTreeWidget>(*this);
    if (!list)
        return;
    QStringList titles;
    for (const Column& column : columns)
        titles << QString::fromStdString(column.title);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(titles);
    for (std::size_t i = 0; i < columns.size(); ++i)
        list->setColumnWidth(static_cast<int>(i), columns[i].width);
}

std::vector<ListView::Column> ListView::columns() const
{
    std::vector<Column> result;
    if (auto* list = as<QTreeWidget>(*this))
        for (int i = 0; i < list->columnCount(); ++i)
            result.push_back({list->headerItem()->text(i).toStdString(), list->columnWidth(i)});
    return result;
}

// Replaces the rows without running the selection handler, although clearing them drops the
// selection.
void ListView::setRows(const std::vector<std::vector<std::string>>& rows)
{
    auto* list = as<QTreeWidget>(*this);
    if (!list)
        return;
    QSignalBlocker block(list);
    list->clear();
    for (const std::vector<std::string>& row : rows) {
        QStringList cells;
        for (const std::string& cell : row)
            cells << QString::fromStdString(cell);
        list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
}

std::vector<std::vector<std::string>> ListView::rows() const
{
    std::vector<std::vector<std::string>> result;
    if (auto* list = as<QTreeWidget>(*this)) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            std::vector<std::string> row;
            // Reads as many cells as there are columns: under three columns, a row given two texts
            // comes back with an empty third, and a fourth text would not come back.
            for (int column = 0; column < list->columnCount(); ++column)
                row.push_back(list->topLevelItem(i)->text(column).toStdString());
            result.push_back(std::move(row));
        }
    }
    return result;
}

// Sets the whole selection, not an addition to it: a row missing from the argument is deselected.
// Order and duplicates do not matter and indexes outside the list are passed over, so {4, 1, 1} on
// three rows selects row 1.
void ListView::setSelectedRows(const std::vector<int>& rows)
{
    auto* list = as<QTreeWidget>(*this);
    if (!list)
        return;
    QSignalBlocker block(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(std::find(rows.begin(), rows.end(), i) != rows.end());
}

std::vector<int> ListView::selectedRows() const
{
    std::vector<int> result;
    if (auto* list = as<QTreeWidget>(*this))
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected())
                result.push_back(i);
    return result;
}

// Takes the frame off both sides: 200 pixels with a 1-pixel frame give 198. The room of a vertical
// scroll bar is not taken off.
int ListView::clientWidth() const
{
    auto* list = as<QTreeWidget>(*this);
    return list ? list->width() - 2 * list->frameWidth() : 0;
}

void ListView::setSingleSelection(bool single)
{
    if (auto* list = as<QTreeWidget>(*this))
        list->setSelectionMode(single ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
}

// Handlers add up: a second call connects another one beside the first.
void ListView::onSelectionChange(std::function<void()> handler)
{
    if (auto* list = as<QTreeWidget>(*this)) {
        QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [handler = std::move(handler)] {
            if (handler)
                handler();
        });
    }
}

} // namespace platform::ui
