#pragma once

#include "base/expr/properties/PropertyControl.h"

#include <memory>
#include <string>
#include <vector>

namespace Properties {

// A property view without a window: it records the rows it is given. Code
// that needs the properties of an object as a list (the property copier)
// and tests read the records.
class TestControl : public PropertyControl {
public:
    struct Record {
        // The row's display label.
        std::string name;
        // The row's value as the client formats it.
        std::string valueText;
        Record* parent = nullptr;
        // Tells apart records whose paths would otherwise be equal.
        int index = 0;
        PropertyRow* row = nullptr;
    };

    TestControl();
    ~TestControl() override;

    ItemHandle addProperty(PropertyRow& row, ItemHandle parent, bool reserved) override;
    // Forgets every record.
    void clear() override;
    void beginUpdate() override;
    void endUpdate() override;
    void saveViewState(std::list<PropertyRow>& rows, int savedState) override;
    // Records keep no expansion, so there is nothing to forget.
    void clearExpansionState() override;
    ItemHandle getFocusItem() override;
    // Records the value's text for the record of the item.
    void updateValue(ItemHandle item, const ExprParser::ValuePtr& value) override;
    void setFocusItem(ItemHandle item) override;
    int getViewState() override;
    // Recorded in refusals().
    void showRefusal(ItemHandle item, const std::string& reason) override;
    const std::vector<std::string>& refusals() const { return m_refusals; }

    const std::vector<std::unique_ptr<Record>>& getRecords() const { return m_records; }

    // The names of the record's ancestors below the top, each followed by
    // ".", then its own name and its index when not 0; empty for a top
    // record.
    static std::string getPath(const Record& record);
    // Raises the index of every record whose path an earlier record has, in
    // order, until all paths differ.
    void makeUniquePaths();

private:
    std::string formatted(PropertyRow& row, const ExprParser::ValuePtr& value);

    std::vector<std::unique_ptr<Record>> m_records;
    std::vector<std::string> m_refusals;
};

} // namespace Properties
