#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// An item of a TreeView; a handle the tree hands out, valid until the item
// is deleted.
class TreeItem;

// A tree of items, each with a text, a pair of images (normal and caret)
// from the tree's image list and one pointer of the owner's. Besides the
// caret (the one item the keyboard and clicks move) every item carries two
// highlight states of its own, "selected" and "bold", which the owner sets
// for any number of items at once.
class TreeView : public Widget {
public:
    enum class Place { First, Last };
    // What a point of the tree lies on.
    enum class HitPart { Nowhere, Indent, Button, Icon, Label, Right };
    struct Hit {
        TreeItem* item = nullptr;
        HitPart part = HitPart::Nowhere;
    };
    struct ItemState {
        bool selected = false;
        bool bold = false;
        constexpr bool operator==(const ItemState&) const = default;
    };
    enum class MouseButton { Left, Right };
    // Replaces the tree's own handling of a press; points in the tree's
    // pixels.
    using ClickHandler = std::function<void(MouseButton button, int x, int y)>;

    explicit TreeView(Widget& parent);

    // The pictures items name by index, each `size` pixels square; pixels
    // of `mask` are drawn transparent.
    void setImageList(const std::vector<Image>& images, Color mask);
    int imageCount() const;

    // A new item under `parent` (null: at the top level) as its first or
    // last child.
    TreeItem* insertItem(TreeItem* parent, Place place, const std::string& text, int image, int selectedImage,
                         void* data);
    // Deletes the item with everything under it; null deletes every item.
    void deleteItem(TreeItem* item);

    // Navigation; null where there is no such item.
    TreeItem* rootItem() const;
    TreeItem* parentItem(TreeItem* item) const;
    TreeItem* firstChild(TreeItem* item) const;
    TreeItem* nextSibling(TreeItem* item) const;
    int itemCount() const;

    std::string itemText(TreeItem* item) const;
    void setItemText(TreeItem* item, const std::string& text);
    void* itemData(TreeItem* item) const;
    void setItemData(TreeItem* item, void* data);
    void setItemImages(TreeItem* item, int image, int selectedImage);
    int itemImage(TreeItem* item) const;
    int itemSelectedImage(TreeItem* item) const;
    ItemState itemState(TreeItem* item) const;
    void setItemState(TreeItem* item, ItemState state);

    // The caret: moving it runs the selection-changed handler as the
    // person's move does; null removes it.
    void selectItem(TreeItem* item);
    TreeItem* selectedItem() const;
    void ensureVisible(TreeItem* item);
    void expand(TreeItem* item, bool expanded);
    bool isExpanded(TreeItem* item) const;

    Hit hitTest(int x, int y) const;
    // The part of the item's row that hitTest gives as its label, in the
    // tree's pixels; empty while the item is not laid out (under a collapsed
    // parent). Scroll it into view first to click it.
    Rect labelRect(TreeItem* item) const;
    // Presses go to the handler instead of the tree's own handling; an
    // empty handler restores it.
    void setClickHandler(ClickHandler handler);
    // Runs after the caret moved to another item.
    void onSelectionChange(std::function<void()> handler);

    void setTextColor(Color color);
    void setLineColor(Color color);
    void setBackgroundColor(Color color);
    Color textColor() const;
    Color backgroundColor() const;
    Color lineColor() const;
};

} // namespace platform::ui
