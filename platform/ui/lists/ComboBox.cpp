/*
 * Wraps a QComboBox as a list of texts that can be editable and can keep itself sorted. The box
 * holds the items, while m_sorted decides how setItems and addItem place them. Changes made by the
 * program run with the box's signals blocked; choose acts for the user and emits activated, the
 * signal onChange listens to. After construction, a method that finds no box does nothing or
 * returns an empty value, -1 or 0.
 */
#include "platform/ui/lists/ComboBox.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>

namespace platform::ui {

namespace {

// The order of a sorted list: texts compared without regard to case.
bool comboTextPrecedes(const std::string& a, const std::string& b)
{
    // tolower needs a value in the range of unsigned char, and a plain char may be negative, hence
    // the casts. "apple" precedes "Banana"; "abc" and "ABC" precede neither each other, so they
    // count as equal.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

ComboBox::ComboBox(Widget& parent, bool editable) : Widget(makeControl<QComboBox>(parent))
{
    as<QComboBox>(*this)->setEditable(editable);
}

void ComboBox::setItems(const std::vector<std::string>& items)
{
    auto* box = as<QComboBox>(*this);
    if (!box)
        return;
    QSignalBlocker block(box);
    // Read before clear, which drops the selection. The position is kept, not the text, so another
    // item may end up selected.
    const int selected = box->currentIndex();
    box->clear();
    std::vector<std::string> ordered = items;
    // Stable, so texts that differ only in case keep the caller's order.
    if (m_sorted)
        std::stable_sort(ordered.begin(), ordered.end(), comboTextPrecedes);
    for (const std::string& item : ordered)
        box->addItem(QString::fromStdString(item));
    // Cuts the old position to the new last one: 4 with three items gives 2, and an empty list
    // gives -1. A former -1 stays -1, which also undoes a first item that Qt selected while the
    // box was filled.
    box->setCurrentIndex(std::min(selected, box->count() - 1));
}

std::vector<std::string> ComboBox::items() const
{
    std::vector<std::string> result;
    if (auto* box = as<QComboBox>(*this))
        for (int i = 0; i < box->count(); ++i)
            result.push_back(box->itemText(i).toStdString());
    return result;
}

void ComboBox::addItem(const std::string& item)
{
    auto* box = as<QComboBox>(*this);
    if (!box)
        return;
    QSignalBlocker block(box);
    if (!m_sorted) {
        box->addItem(QString::fromStdString(item));
        return;
    }
    // After the entries that sort before it or equal it.
    int index = 0;
    // With "a", "B" and "c" held, "b" passes "B" as its equal, stops at "c" and goes in at index
    // 2.
    while (index < box->count() && !comboTextPrecedes(item, box->itemText(index).toStdString()))
        ++index;
    box->insertItem(index, QString::fromStdString(item));
}

void ComboBox::removeItem(int index)
{
    if (auto* box = as<QComboBox>(*this)) {
        QSignalBlocker block(box);
        box->removeItem(index);
    }
}

void ComboBox::setSelectedIndex(int index)
{
    if (auto* box = as<QComboBox>(*this)) {
        QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
}

int ComboBox::selectedIndex() const
{
    auto* box = as<QComboBox>(*this);
    return box ? box->currentIndex() : -1;
}

std::string ComboBox::text() const
{
    auto* box = as<QComboBox>(*this);
    return box ? box->currentText().toStdString() : std::string();
}

void ComboBox::setEditText(const std::string& text)
{
    if (auto* box = as<QComboBox>(*this); box && box->isEditable()) {
        QSignalBlocker block(box);
        box->setEditText(QString::fromStdString(text));
    }
}

void ComboBox::onChange(std::function<void(int)> handler)
{
    if (auto* box = as<QComboBox>(*this)) {
        // activated follows a user's pick, even of the entry already selected, and not a change by
        // the program. Each call of onChange adds a handler beside the earlier ones; the
        // connection ends with the box.
        QObject::connect(box, &QComboBox::activated, box, [handler = std::move(handler)](int index) {
            if (handler)
                handler(index);
        });
    }
}

void ComboBox::choose(int index)
{
    if (auto* box = as<QComboBox>(*this); box && index >= 0 && index < box->count()) {
        box->setCurrentIndex(index);
        // setCurrentIndex does not send activated, so it is emitted by hand to reach the handlers.
        emit box->activated(index);
    }
}

int ComboBox::closedHeight() const
{
    auto* box = as<QComboBox>(*this);
    return box ? box->sizeHint().height() : 0;
}

void ComboBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    auto* box = as<QComboBox>(*this);
    if (!box)
        return;
    // With Qt's own insertion on, a text typed and confirmed with Enter would land at the end and
    // break the order.
    box->setInsertPolicy(sorted ? QComboBox::NoInsert : QComboBox::InsertAtBottom);
    if (!sorted)
        return;
    const std::vector<std::string> held = items();
    const int selected = box->currentIndex();
    const std::string selectedText = selected >= 0 ? held[static_cast<std::size_t>(selected)] : std::string();
    std::vector<std::string> ordered = held;
    std::stable_sort(ordered.begin(), ordered.end(), comboTextPrecedes);
    // An ordered list is left alone, along with its selection and typed text.
    if (ordered == held)
        return;
    QSignalBlocker block(box);
    // clear empties the edit line too, so a typed text that may match no item is saved here.
    const QString typed = box->isEditable() ? box->currentText() : QString();
    box->clear();
    for (const std::string& item : ordered)
        box->addItem(QString::fromStdString(item));
    int newSelection = -1;
    if (selected >= 0) {
        // Of equal texts, the one that was selected keeps its rank among them.
        int rank = 0;
        for (int i = 0; i < selected; ++i)
            if (held[static_cast<std::size_t>(i)] == selectedText)
                ++rank;
        // With "b", "a", "b" held and the last one selected, rank is 1. In "a", "b", "b" index 1
        // lowers it to 0 and index 2 is taken. rank drops only on equal texts, as the comparison
        // comes first.
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (ordered[i] == selectedText && rank-- == 0) {
                newSelection = static_cast<int>(i);
                break;
            }
    }
    box->setCurrentIndex(newSelection);
    // Comes after setCurrentIndex, which writes the selected item's text into the edit line.
    if (box->isEditable())
        box->setEditText(typed);
}

} // namespace platform::ui
