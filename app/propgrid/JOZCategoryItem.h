#pragma once

#include "app/propgrid/JOZPropertyItem.h"

#include <vector>

// A collapsible group of rows with its name in bold. It owns its children
// and adds rows to itself, linking each into the grid's chains.
class JOZCategoryItem : public JOZPropertyItem {
public:
    static constexpr int kNoImage = -1;
    // Names of rows indent by this much per category above them.
    static constexpr int kIndentPerDepth = 12;
    // The expand box's side.
    static constexpr int kExpandBoxSide = 9;
    // A double click never leaves the category of this identifier collapsed.
    static constexpr std::uint32_t kRootIdentifier = 0;

    JOZCategoryItem(std::uint32_t identifier, const std::string& name, int imageIndex);
    ~JOZCategoryItem() override;

    void setShown(bool shown, bool force) override;
    // Stores the state and passes `enable` to every child.
    void setEnabled(bool enabled) override;
    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& row, bool& separator) override;
    void onLButtonDblClk(int x, int y) override;

    virtual void setValueText(const std::string& text) { m_valueText = text; }
    virtual void drawName(platform::ui::Canvas& dc, const platform::ui::Rect& rect);
    virtual void drawExpandBox(platform::ui::Canvas& dc, const platform::ui::Rect& row);
    virtual void drawValueText(platform::ui::Canvas& dc, const platform::ui::Rect& rect);

    // The rows the category adds; each returns the new row.
    JOZPropertyItem* addPropertyItem(std::uint32_t identifier, const std::string& name, JOZPropertyValue* value,
                                     const std::string& description = {});
    // With the value the grid's factories make for the type code (none when
    // no factory takes the code).
    JOZPropertyItem* addPropertyItem(std::uint32_t identifier, const std::string& name, int typeCode,
                                     PropertyStorage storage, const std::string& description = {});
    JOZPropertyItem* addHotLink(std::uint32_t identifier, const std::string& name, const std::string& description = {});
    // A row made by the caller (a sub-category, a category with buttons).
    JOZPropertyItem* addItem(std::unique_ptr<JOZPropertyItem> item);
    JOZCategoryItem* addSubCategory(std::uint32_t identifier, const std::string& name);

    // Tells the grid when the flag changes.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    // This category and, in order, every category below it.
    void setExpandedAll(bool expanded);
    bool hasShownChild() const;
    int getChildCount() const { return static_cast<int>(m_children.size()); }
    // Null at or beyond the count.
    JOZPropertyItem* getChild(int index) const;
    // The indentation of the names of this category's own rows.
    int getChildIndent() const { return kIndentPerDepth * getDepth(); }
    int getImageIndex() const { return m_imageIndex; }
    const std::string& getValueText() const { return m_valueText; }

protected:
    // The box's place for a category at the top level.
    platform::ui::Rect expandBoxRect(const platform::ui::Rect& row) const;
    // Draws the box in the rectangle in the colour of the name.
    void paintExpandBox(platform::ui::Canvas& dc, const platform::ui::Rect& box);
    platform::ui::Color nameColor() const;
    // The category row's drawing, with the name bold or not and the text
    // starting `indent` pixels into the name column.
    void drawRow(platform::ui::Canvas& dc, const platform::ui::Rect& row, bool boldName, int indent);

private:
    // The common steps of adding a row: name, description, grid, chains,
    // siblings, shown, and disabled in a disabled category.
    JOZPropertyItem* adopt(std::unique_ptr<JOZPropertyItem> item, const std::string& name,
                           const std::string& description);
    // Grid, item chain, sibling links and the children.
    void link(JOZPropertyItem* item, std::unique_ptr<JOZPropertyItem> owned);
    JOZPropertiesCtrl& requireGrid() const;

    std::vector<std::unique_ptr<JOZPropertyItem>> m_children;
    bool m_expanded = true;
    int m_imageIndex;
    std::string m_valueText = " ";
};
