#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// A drop-down list of texts; an editable one also takes typed text.
class ComboBox : public Widget {
public:
    ComboBox(Widget& parent, bool editable);
    void setItems(const std::vector<std::string>& items);
    std::vector<std::string> items() const;
    void addItem(const std::string& item);
    void removeItem(int index);
    // -1 for none. Set by the program: the change handler does not run.
    void setSelectedIndex(int index);
    int selectedIndex() const;
    std::string text() const;
    // An editable box's text, in the list or not; the selection stays.
    void setEditText(const std::string& text);
    // The user picked item `index` from the list.
    void onChange(std::function<void(int index)> handler);
    void choose(int index);
    // The height of the closed field that shows the choice, as its font
    // and frame need it; the open list drops below it.
    int closedHeight() const;

    // A sorted list keeps its entries in the order of their texts, compared
    // without regard to case, however they are added; turning it on sorts
    // what the list holds, the selected entry staying selected. Text typed
    // into a sorted editable box is never added to its list.
    void setSorted(bool sorted);
    bool sorted() const { return m_sorted; }

private:
    bool m_sorted = false;
};

} // namespace platform::ui
