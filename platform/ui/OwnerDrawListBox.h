#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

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

    // The items as the hook draws them, one below the other, over the
    // control's width.
    Image render() const;
};

} // namespace platform::ui
