#pragma once

#include "base/expr/properties/PropertyControl.h"
#include "base/expr/properties/PropertyGrid.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MetaXMLElement;

namespace Properties {

class ExpressionTargets;

// Shows property rows in the property grid: each row becomes a grid item
// with the editor its schema kind calls for.
class JOZPropertiesControlDriver : public PropertyControl {
public:
    // The text offered last by every reference list.
    static constexpr const char* kUnresolvedChoice = "*unresolved*";
    // The colours before any are set (Windows order: red lowest).
    static constexpr std::int32_t kInitialFrameColour = 0x8F8F8F;
    static constexpr std::int32_t kInitialBackgroundColour = 0xAFAFAF;
    static constexpr std::int32_t kInitialTextColour = 0x000000;
    static constexpr std::int32_t kInitialSelectedBackgroundColour = 0x6F6F6F;
    static constexpr std::int32_t kInitialSelectedTextColour = 0x000000;

    // Neither is owned; spinFeel is the grid's number editor.
    JOZPropertiesControlDriver(PropertyGrid* grid, PropertyGrid::Feel spinFeel);

    // The scene's expression entries; rows they drive show the expression.
    void setExpressionTargets(ExpressionTargets* targets) { m_expressionTargets = targets; }
    // New categories start collapsed instead of expanded.
    void setCollapseNew(bool collapse) { m_collapseNew = collapse; }
    // Set while the user's add button makes new rows: a dynamic category
    // seen for the first time then opens instead of starting collapsed.
    // The end of the next update clears it.
    void setRowsBeingAdded(bool adding) { m_rowsBeingAdded = adding; }
    bool areRowsBeingAdded() const { return m_rowsBeingAdded; }

    ItemHandle addProperty(PropertyRow& row, ItemHandle parent, bool reserved) override;
    // Deletes every item and restarts the item numbers.
    void clear() override;
    void beginUpdate() override;
    // Gives the focus back to the item of the number beginUpdate saved,
    // draws the grid again and switches its value tips on.
    void endUpdate() override;
    // While the grid still shows the rows of the saved state, remembers for
    // each category's object whether the user left it expanded (1) or
    // collapsed (2).
    void saveViewState(std::list<PropertyRow>& rows, int savedState) override;
    void clearExpansionState() override;
    ItemHandle getFocusItem() override;
    void updateValue(ItemHandle item, const ExprParser::ValuePtr& value) override;
    void setFocusItem(ItemHandle item) override;
    int getViewState() override;
    // The grid tells the person.
    void showRefusal(ItemHandle item, const std::string& reason) override;

    // The grid's colours as 24-bit RGB values, kept for the grid to draw
    // with.
    // The frame colour reaches the grid without a repaint; every other
    // colour repaints it at once.
    void setFrameColour(std::int32_t rgb);
    void setTextColour(std::int32_t rgb);
    void setBackgroundColour(std::int32_t rgb);
    void setSelectedBackgroundColour(std::int32_t rgb);
    void setSelectedTextColour(std::int32_t rgb);
    // Hands the five colours to the grid, when there is one, and repaints it.
    void applyColours();

    // The grid window made for the driver, or null to show nothing; its
    // items restart at 0 and it gets the colours kept so far.
    void setGrid(PropertyGrid* grid, PropertyGrid::Feel spinFeel);
    PropertyGrid* getGrid() const { return m_grid; }
    // The row an item of the grid shows, or null.
    PropertyRow* getItemUserData(ItemHandle item);
    // What a row holds now, read back from its item: a boolean or an
    // integer from the row's edit buffer, a text from the item; the empty
    // value for an item without a value.
    ExprParser::ValuePtr getRowValue(ItemHandle item);
    std::int32_t getFrameColour() const { return m_frameColour; }
    std::int32_t getTextColour() const { return m_textColour; }
    std::int32_t getBackgroundColour() const { return m_backgroundColour; }
    std::int32_t getSelectedBackgroundColour() const { return m_selectedBackgroundColour; }
    std::int32_t getSelectedTextColour() const { return m_selectedTextColour; }

    int getNextItemId() const { return m_nextItemId; }
    // 1 expanded, 2 collapsed (by the user, or a dynamic category when
    // first seen), 0 to be expanded when seen again; -1 when the object was
    // never shown as a category.
    int getExpandState(const void* object) const;

private:
    PropertyGrid::Item addCategoryItem(PropertyRow& row, PropertyGrid::Item parent, bool parentIsCategory, int id,
                                       const std::string& label);
    void offerReferenceChoices(PropertyGrid::Item item, bool symbolNames);
    void showDrivingExpression(PropertyRow& row, Client* client);
    PropertyGrid::Item addKindItem(PropertyRow& row, ItemHandle parent, int id, const std::string& label,
                                   Client* client, bool& showText);
    PropertyGrid::Item addCheckBoxItem(PropertyRow& row, PropertyGrid::Item category, int id,
                                       const std::string& label);
    static int choiceIndexOf(const PropertyRow& row, const ExprParser::ValuePtr& value);
    PropertyGrid::Item addChoiceItem(PropertyRow& row, PropertyGrid::Item category, int id, const std::string& label);
    PropertyGrid::Item addNameListItem(const MetaXMLElement& definition, PropertyGrid::Item category, int id,
                                       const std::string& label);
    PropertyGrid::Item addNumberItem(PropertyRow& row, PropertyGrid::Item category, int id, const std::string& label,
                                     Client* client);
    PropertyGrid::Item addEditItem(PropertyRow& row, PropertyGrid::Item category, int id, const std::string& label,
                                   Client* client, const char* feel);
    PropertyGrid::Item addTextItem(PropertyGrid::Item category, int id, const std::string& label, const char* feel);
    void offerEnumeration(PropertyGrid::Item item, const MetaXMLElement& definition);
    void offerNames(PropertyGrid::Item item, const std::vector<std::string>& names);
    void finishPropertyItem(PropertyRow& row, PropertyGrid::Item item, Client* client);
    // The text an item shows of the row's value.
    std::string shownText(PropertyRow& row, const ExprParser::ValuePtr& value);
    void applyExpandState(PropertyRow& row, PropertyGrid::Item item, bool dynamic);
    PropertySource* firstSelected() const;

    PropertyGrid* m_grid;
    PropertyGrid::Feel m_spinFeel;
    ExpressionTargets* m_expressionTargets = nullptr;
    int m_nextItemId = 0;
    std::map<const void*, int> m_expandedObjects;
    bool m_collapseNew = false;
    bool m_rowsBeingAdded = false;
    // The focused item's number (0 for none): items do not outlive a
    // rebuild, numbers repeat in it.
    int m_savedFocusId = 0;
    std::int32_t m_frameColour = kInitialFrameColour;
    std::int32_t m_textColour = kInitialTextColour;
    std::int32_t m_backgroundColour = kInitialBackgroundColour;
    std::int32_t m_selectedBackgroundColour = kInitialSelectedBackgroundColour;
    std::int32_t m_selectedTextColour = kInitialSelectedTextColour;
};

} // namespace Properties
