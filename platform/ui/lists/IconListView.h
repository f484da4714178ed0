#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// A list of items shown as large icons with their labels under them ("icon"
// style): one item selected at most, the selection shown while the list has
// no focus, and labels the person may edit in place (clicking the selected
// item, or when the program asks) with the owner deciding whether the new
// text is taken.
class IconListView : public Widget {
public:
    struct Item {
        std::string text;
        int image = -1; // index into the image list; -1 for none
    };
    // A label edit that ended: with the text typed (Enter, or the focus
    // gone elsewhere), or cancelled (Escape).
    struct LabelEdit {
        int row = -1;
        std::string oldText;
        std::string newText;
        bool cancelled = false;
    };

    explicit IconListView(Widget& parent);

    // The pictures the items show by index, each drawn at its own size.
    void setImages(const std::vector<Image>& images);
    int imageCount() const;
    // Replaces every item, none selected; runs no handler.
    void setItems(const std::vector<Item>& items);
    std::vector<Item> items() const;
    // -1 (or an index outside the list) selects none; the selected item is
    // scrolled into view. Runs no handler.
    void setSelectedRow(int row);
    int selectedRow() const;

    // Opens the edit of a row's label; false for a row outside the list.
    bool editLabel(int row);
    bool isEditingLabel() const;
    // What is typed into the open label edit, as the person would.
    void typeLabel(const std::string& text);
    // Ends the open label edit: taken as with Enter, or cancelled as with
    // Escape.
    void endLabelEdit(bool cancel);

    // Runs after the person changed the selection.
    void onSelectionChange(std::function<void()> handler);
    // Runs when a label edit opens, with its row.
    void onBeginLabelEdit(std::function<void(int row)> handler);
    // Runs when a label edit ends; the label takes the new text only when
    // the handler answers true (a cancelled edit never changes it). Without
    // a handler the new text is taken.
    void onEndLabelEdit(std::function<bool(const LabelEdit& edit)> handler);
};

} // namespace platform::ui
