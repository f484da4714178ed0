#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

class Canvas;

// A list of text items whose owner measures and draws each item. The draw
// hook gets a canvas of the item's size, so the item's top left is (0, 0).
class OwnerDrawListBox : public Widget {
public:
    struct ItemDraw {
        int index = 0;
        int width = 0;
        int height = 0;
        bool selected = false;
        std::string text;
        // The list's tab stops, in pixels from the item's left.
        std::vector<int> tabStops;
    };

    explicit OwnerDrawListBox(Widget& parent);

    int addItem(const std::string& text);
    void clear();
    int count() const;
    std::string itemText(int index) const;
    // -1: none.
    void setSelected(int index);
    int selected() const;
    // The width of the area the items are drawn in.
    int clientWidth() const;

    // Item heights are asked again after remeasure().
    void onMeasureItem(std::function<int(int index)> handler);
    void onDrawItem(std::function<void(Canvas& canvas, const ItemDraw& item)> handler);
    void remeasure();

    // A person moved the selection to the row (-1: none); changes made
    // through this class's own calls are not reported.
    void onSelectionChanged(std::function<void(int index)> handler);
    // A person double-clicked the row.
    void onDoubleClick(std::function<void(int index)> handler);

    // Several rows selected at once (a person's clicks toggle rows); off
    // at first. Switching it off keeps the current row's selection only.
    void setMultipleSelection(bool on);
    bool multipleSelection() const;
    // One row's selection; with one row at a time, selecting a row clears
    // the others. An index outside the rows is ignored. No handler runs.
    void setItemSelected(int index, bool selected);
    bool isItemSelected(int index) const;
    // In ascending order.
    std::vector<int> selectedItems() const;

    // A number the program keeps with a row (0 until set); an index outside
    // the rows is ignored, and reads 0.
    void setItemData(int index, std::int64_t data);
    std::int64_t itemData(int index) const;

    // The row with the keyboard's focus mark (-1: none), whether or not it
    // is selected.
    void setCaretIndex(int index);
    int caretIndex() const;

    // The width in pixels the rows can be scrolled over (0: the client
    // width); wider than the client area, a horizontal scroll bar appears.
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const;
    // The largest horizontal scroll position: 0 while everything fits.
    int horizontalScrollRange() const;

    // The list's own font, and text measured in it (the widths its
    // horizontal extent is made of).
    void setFont(const Font& font);
    Font::Extent textExtent(const std::string& text) const;

    // Tab stops in pixels from an item's left, handed to the draw hook.
    void setTabStops(std::vector<int> stops);
    std::vector<int> tabStops() const;

    // The items as the hook draws them, one below the other, over the
    // control's width.
    Image render() const;
};

} // namespace platform::ui
