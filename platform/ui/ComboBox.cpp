/*
 * Wraps a Qt combo box behind calls that use plain strings and indexes. Changes made through the
 * setters run with the box's signals blocked, while a pick by the user, or choose() standing in
 * for one, reaches the onChange handler. Each call after construction looks the Qt box up again
 * and does nothing, or answers an empty value or -1, when there is none.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace platform::ui {

ComboBox::ComboBox(Widget& parent, bool editable) : Widget(makeControl<QComboBox>(parent))
{
    as<QComboBox>(*this)->setEditable(editable);
}

void ComboBox::setItems(const std::vector<std::string>& items)
{
    auto* box = as<QComboBox>(*this);
    if (!box)
        return;
    // Clearing and refilling moves the current index several times; blocked signals keep listeners
    // from hearing those steps.
    QSignalBlocker block(box);
    const int selected = box->currentIndex();
    box->clear();
    for (const std::string& item : items)
        box->addItem(QString::fromStdString(item));
    // Keeps the selection by position, not by text. With index 4 selected and 3 new items it
    // becomes 2; with no items, or none selected before, it is -1.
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
    if (auto* box = as<QComboBox>(*this)) {
        QSignalBlocker block(box);
        box->addItem(QString::fromStdString(item));
    }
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

void ComboBox::onChange(std::function<void(int)> handler)
{
    if (auto* box = as<QComboBox>(*this)) {
        // The activated signal comes from the user's picks and not from setCurrentIndex, so
        // setSelectedIndex does not run the handler. With the box as context, the connection ends
        // when the box is destroyed.
        QObject::connect(box, &QComboBox::activated, box, [handler = std::move(handler)](int index) {
            if (handler)
                handler(index);
        });
    }
}

void ComboBox::choose(int index)
{
    if (auto* box = as<QComboBox>(*this); box && index >= 0 && index < box->count()) {
        // The index is set before the signal goes out, so a handler that asks for selectedIndex()
        // sees the new choice.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
}

} // namespace platform::ui
