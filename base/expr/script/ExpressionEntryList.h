#pragma once

#include "base/expr/script/ExpressionEntry.h"

#include <memory>
#include <string>
#include <vector>

class SymbolSource;

namespace AdvXMLParser {
class Element;
}

// The expression entries of a scene or character, kept sorted by target
// (byte order), no two with the same target. Stored as "ExpressionEntries"
// with one "ExpressionEntry" child per entry.
class ExpressionEntryList {
public:
    ExpressionEntryList() = default;
    ExpressionEntryList(const ExpressionEntryList&) = delete;
    ExpressionEntryList& operator=(const ExpressionEntryList&) = delete;

    std::size_t size() const { return m_entries.size(); }
    ExpressionEntry& at(std::size_t index) const { return *m_entries.at(index); }

    // Inserts in target order; an entry whose target is taken is refused
    // with DuplicateNameException ("ExpressionEntry" and the target).
    ExpressionEntry& insert(std::unique_ptr<ExpressionEntry> entry);
    ExpressionEntry* findByTarget(const std::string& target) const;
    // Replaces the entries by those under the parent's "ExpressionEntries";
    // a duplicate target stops loading there (the exception propagates).
    void load(const AdvXMLParser::Element& parent);
    // Writes "ExpressionEntries" under the parent, unless the list is empty.
    void save(AdvXMLParser::Element& parent) const;
    void compileAll(SymbolSource* context);
    void evaluateAll();
    void clear() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<ExpressionEntry>> m_entries;
};
