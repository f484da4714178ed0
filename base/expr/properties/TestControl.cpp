/*
 * Keeps a flat list of records in the order rows arrive, each linked to its row and parent record.
 * The item handles are the records' own addresses, so they survive growth of the list but not
 * clear(). Paths are computed on demand from names, parents and indexes, so makeUniquePaths() has
 * to follow the adding of rows.
 */
#include "base/expr/properties/TestControl.h"

#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/PropertyRow.h"

#include <set>

namespace Properties {

TestControl::TestControl() = default;
TestControl::~TestControl() = default;

std::string TestControl::formatted(PropertyRow& row, const ExprParser::ValuePtr& value)
{
    std::string text;
    if (Client* client = getClient())
        client->formatValue(row, value, text);
    else
        text = PropertyManager::valueText(value);
    return text;
}

PropertyControl::ItemHandle TestControl::addProperty(PropertyRow& row, ItemHandle parent, bool)
{
    auto record = std::make_unique<Record>();
    record->name = row.getDisplayLabel();
    record->valueText = formatted(row, row.valueHandle);
    record->parent = static_cast<Record*>(parent);
    record->row = &row;
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void TestControl::clear()
{
    // Ends every handle given out; the refusals stay.
    m_records.clear();
}

void TestControl::beginUpdate() {}
void TestControl::endUpdate() {}
void TestControl::saveViewState(std::list<PropertyRow>&, int) {}

void TestControl::clearExpansionState() {}

PropertyControl::ItemHandle TestControl::getFocusItem()
{
    return nullptr;
}

void TestControl::updateValue(ItemHandle item, const ExprParser::ValuePtr& value)
{
    auto* record = static_cast<Record*>(item);
    if (record && record->row)
        record->valueText = formatted(*record->row, value);
}

void TestControl::setFocusItem(ItemHandle) {}

int TestControl::getViewState()
{
    return 0;
}

void TestControl::showRefusal(ItemHandle, const std::string& reason)
{
    m_refusals.push_back(reason);
}

std::string TestControl::getPath(const Record& record)
{
    // A top record has an empty path; a second top record needs its index
    // to differ, or making paths unique would never end.
    if (!record.parent)
        return record.index != 0 ? std::to_string(record.index) : std::string();
    std::string path;
    std::vector<const Record*> ancestors;
    // Stops below the top record: for top, a, b the path of b is "a.b".
    for (const Record* r = record.parent; r && r->parent; r = r->parent)
        ancestors.push_back(r);
    // Ancestor indexes are left out, so equally named children of two "a" records still collide
    // and need indexes of their own.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        path += (*it)->name + ".";
    path += record.name;
    if (record.index != 0)
        path += std::to_string(record.index);
    return path;
}

void TestControl::makeUniquePaths()
{
    std::set<std::string> used;
    for (const auto& record : m_records) {
        // Each raise changes the path, so this ends: a second "a" becomes "a1", or "a2" if "a1" is
        // used.
        while (used.count(getPath(*record)) != 0)
            ++record->index;
        used.insert(getPath(*record));
    }
}

} // namespace Properties
