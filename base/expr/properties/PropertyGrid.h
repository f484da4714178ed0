#pragma once

#include "base/expr/properties/PropertyControl.h"

#include <cstdint>
#include <string>

namespace Properties {

struct PropertyRow;

// The property grid control as its driver uses it. Items and editors are
// handles that only the grid understands; items live until the grid deletes
// them all. The grid window itself is built over the user-interface layer.
class PropertyGrid {
public:
    using Item = void*;
    using Feel = void*;

    // What an item bound to a row's edit buffer holds; NoData for an item
    // without a value (a category, a link) or with one of another kind.
    enum DataKind : int { NoData = 0, TextData = 2, BooleanData = 3, IntegerData = 4 };
    enum class Look { Checkbox, SingleLine };

    virtual ~PropertyGrid() = default;

    // The editor registered under a keyword ("list", "edit",
    // "editmultiline", "checkbox", "button", "readonlystring"), or null.
    virtual Feel findFeel(const std::string& keyword) = 0;

    // A new top-level category.
    virtual Item addCategory(int id, const std::string& label) = 0;
    virtual bool isCategory(Item item) = 0;
    // Items added under a category; a null category means the top level.
    virtual Item addSubCategory(Item category, int id, const std::string& label) = 0;
    // An item whose value object checks and formats typed text through the
    // client and reports accepted edits for the row.
    virtual Item addValidatingItem(Item category, int id, const std::string& label, PropertyControl::Client* client,
                                   PropertyRow* row) = 0;
    // An item bound to a buffer (null for none) holding data of the kind.
    virtual Item addDataItem(Item category, int id, const std::string& label, DataKind kind, void* buffer) = 0;
    virtual Item addHotLinkItem(Item category, int id, const std::string& label) = 0;
    // Items made first and placed with addExistingItem: a category with add
    // and remove controls, and one with selection buttons that post the
    // named messages.
    virtual Item makeDynamicCategory(int id, const std::string& label, bool dynamicChildren) = 0;
    virtual Item makeCategoryWithButtons(int id, const std::string& label, bool showClear, const std::string& clearText,
                                         const std::string& selectText, const std::string& clearMessage,
                                         const std::string& selectMessage) = 0;
    virtual void addExistingItem(Item category, Item item) = 0;

    virtual void setFeel(Item item, Feel feel) = 0;
    virtual void setValueText(Item item, const std::string& text) = 0;
    // What the item's value holds, and the text it shows now.
    virtual DataKind getDataKind(Item item) = 0;
    virtual std::string getValueText(Item item) = 0;
    // The item's editor completes names of the expression language.
    virtual void attachExpressionCompletion(Item item) = 0;
    virtual void addOption(Item item, const std::string& text, int index) = 0;
    virtual void setLook(Item item, Look look) = 0;
    virtual void setDescription(Item item, const std::string& text) = 0;
    virtual void setUserData(Item item, PropertyRow* row) = 0;
    virtual void setColour(Item item, int colour) = 0;
    // A check box on the item bound to the flag.
    virtual void showEnableCheckBox(Item item, bool* enabled) = 0;
    // While mixed, a check box or list item shows no value of its own (the
    // check box partly checked, the list no choice), since the selected
    // objects disagree on it; a value the user sets ends it.
    virtual void setMixed(Item item, bool mixed) = 0;
    virtual void expand(Item item) = 0;
    virtual void collapse(Item item) = 0;
    virtual bool isExpanded(Item item) = 0;

    virtual void deleteAllItems() = 0;
    virtual void lockDrawing(bool locked) = 0;
    // While on, a value cut off by its cell shows whole in a tip when the
    // pointer rests on it.
    virtual void enableValueTips(bool on) = 0;
    virtual Item getFocusedItem() = 0;
    virtual void setFocusedItem(Item item) = 0;
    // Changes whenever the grid's content is replaced.
    virtual int getContentGeneration() = 0;

    // Items are found again by the number they were added with.
    virtual int getItemId(Item item) = 0;
    // The item added with the number, or null.
    virtual Item findItemById(int id) = 0;
    virtual PropertyRow* getUserData(Item item) = 0;

    // The grid's colours, 24-bit values in the Windows order (red lowest).
    enum class ColourRole { Frame, Background, Text, SelectedBackground, SelectedText };
    virtual void setGridColour(ColourRole role, std::int32_t colour) = 0;
    // Draws the whole grid again at once.
    virtual void redrawNow() = 0;
    // Tells the person why the value entered into the item was refused.
    virtual void showRefusal(Item, const std::string&) {}
};

} // namespace Properties
