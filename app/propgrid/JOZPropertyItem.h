#pragma once

#include "app/propgrid/PropertyStorage.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::ui {
class Canvas;
} // namespace platform::ui

class JOZCategoryItem;
class JOZPropertiesCtrl;
class JOZPropertyFeel;
class JOZPropertyValue;
class QXCAutoCompleteSupplier;

// A row of the property grid: a name cell on the left, the value cell on
// the right. The row holds one reference to its value, its links in the
// grid's item chain and shown-row chain, its neighbours among its siblings,
// and an optional check box bound to a one-byte flag of the owner's that
// decides whether the row is enabled.
class JOZPropertyItem {
public:
    // What the owner and the grid keep per row.
    struct State {
        void* userData = nullptr;
        bool enabled = true;
        bool shown = false;
    };

    explicit JOZPropertyItem(std::uint32_t identifier);
    JOZPropertyItem(const JOZPropertyItem&) = delete;
    JOZPropertyItem& operator=(const JOZPropertyItem&) = delete;
    virtual ~JOZPropertyItem();

    // Stores the flag and tells the grid, unless it is unchanged and not
    // forced.
    virtual void setShown(bool shown, bool force);
    // The check box's action: stores the state; with a check-box flag also
    // writes it there and sends "WM_PROPERTY_CHANGED" for the value.
    virtual void setEnabled(bool enabled);
    // Draws the row; the grid sets `separator` and draws the line below the
    // row while it stays set.
    virtual void draw(platform::ui::Canvas& dc, const platform::ui::Rect& row, bool& separator);
    // Enabling by the parent category: a row whose check box is not ticked
    // stays disabled.
    virtual void enable(bool enabled);
    // True when the row set the pointer's shape itself.
    virtual bool onSetCursor(int x, int y);
    virtual void onLButtonDown(int x, int y);
    virtual void onLButtonDblClk(int x, int y);

    std::uint32_t getID() const { return m_identifier; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getDescription() const { return m_description; }
    void setDescription(const std::string& description) { m_description = description; }
    JOZPropertiesCtrl* getGrid() const { return m_grid; }
    JOZCategoryItem* getParent() const { return m_parent; }
    JOZPropertyFeel* getFeel() const { return m_feel; }
    void setFeel(JOZPropertyFeel* feel) { m_feel = feel; }
    JOZPropertyValue* getValue() const { return m_value; }
    // Takes a reference to the new value and gives back the old one's.
    void setValue(JOZPropertyValue* value);
    bool isEnabled() const { return m_state->enabled; }
    bool isShown() const { return m_state->shown; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    void* getUserData() const { return m_state->userData; }
    void setUserData(void* data) { m_state->userData = data; }
    std::uint32_t getTextColor() const { return m_textColor; }
    // The row's own colour for its name (0x00BBGGRR), in place of the grid's.
    void setTextColor(std::uint32_t color) { m_textColor = color; }
    // With a flag, the row's enabled state becomes the flag's.
    void setCheckBox(bool has, std::uint8_t* flag);
    bool hasCheckBox() const { return m_hasCheckBox; }
    std::uint8_t* getCheckBoxFlag() const { return m_checkFlag; }
    // Handed to the button editors for completing typed text.
    void setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier) { m_autoCompleteSupplier = supplier; }
    QXCAutoCompleteSupplier* getAutoCompleteSupplier() const { return m_autoCompleteSupplier; }
    // The number of categories above the row.
    int getDepth() const;
    bool isDescendantOf(const JOZCategoryItem* category) const;

    // The chains the grid keeps through its rows.
    JOZPropertyItem* getNextShown() const { return m_nextShown; }
    JOZPropertyItem* getPrevShown() const { return m_prevShown; }
    JOZPropertyItem* getNextItem() const { return m_nextItem; }
    JOZPropertyItem* getPrevItem() const { return m_prevItem; }
    JOZPropertyItem* getNextSibling() const { return m_nextSibling; }
    JOZPropertyItem* getPrevSibling() const { return m_prevSibling; }

    // The check box's place in a name cell.
    static platform::ui::Rect checkBoxRect(const platform::ui::Rect& nameCell);

protected:
    // Joins the grid: its pointer and its text colour.
    void attach(JOZPropertiesCtrl* grid);
    // The name cell and the value cell of the row in the grid's columns.
    platform::ui::Rect nameCell(const platform::ui::Rect& row) const;
    platform::ui::Rect valueCell(const platform::ui::Rect& row) const;
    // Whether the keyboard focus is in the grid or a window of it.
    bool focusInGrid() const;
    // Whether the grid's selected row is this one.
    bool isGridSelection() const;

private:
    friend class JOZPropertiesCtrl;
    friend class JOZCategoryItem;

    std::unique_ptr<State> m_state;
    std::string m_name;
    std::string m_description;
    std::uint32_t m_identifier;
    JOZPropertiesCtrl* m_grid = nullptr;
    JOZPropertyFeel* m_feel = nullptr;
    JOZCategoryItem* m_parent = nullptr;
    JOZPropertyItem* m_nextShown = nullptr;
    JOZPropertyItem* m_prevShown = nullptr;
    JOZPropertyItem* m_nextItem = nullptr;
    JOZPropertyItem* m_prevItem = nullptr;
    JOZPropertyItem* m_prevSibling = nullptr;
    JOZPropertyItem* m_nextSibling = nullptr;
    bool m_hasCheckBox = false;
    std::uint8_t* m_checkFlag = nullptr;
    bool m_selected = false;
    bool m_busy = false;
    JOZPropertyValue* m_value = nullptr;
    std::uint32_t m_textColor;
    QXCAutoCompleteSupplier* m_autoCompleteSupplier = nullptr;
};
