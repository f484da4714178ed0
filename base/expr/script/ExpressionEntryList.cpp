/*
 * Keeps expression entries in a vector sorted by target, so that insert and findByTarget can use
 * the same binary search. Calling setTarget on a stored entry does not move it and would break
 * that search. References to entries survive later insertions, because the vector holds pointers.
 */
#include "base/expr/script/ExpressionEntryList.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"

#include <algorithm>

namespace {

auto targetBefore()
{
    return [](const std::unique_ptr<ExpressionEntry>& entry, const std::string& target) {
        return entry->getTarget() < target;
    };
}

} // namespace

ExpressionEntry& ExpressionEntryList::insert(std::unique_ptr<ExpressionEntry> entry)
{
    const std::string& target = entry->getTarget();
    auto position = std::lower_bound(m_entries.begin(), m_entries.end(), target, targetBefore());
    // lower_bound gives the first entry not below the target. With "a" and "c" stored, "b" goes in
    // before "c", while a second "c" meets its equal and is refused.
    if (position != m_entries.end() && (*position)->getTarget() == target)
        throw DuplicateNameException("ExpressionEntry", target);
    return **m_entries.insert(position, std::move(entry));
}

ExpressionEntry* ExpressionEntryList::findByTarget(const std::string& target) const
{
    auto position = std::lower_bound(m_entries.begin(), m_entries.end(), target, targetBefore());
    return position != m_entries.end() && (*position)->getTarget() == target ? position->get() : nullptr;
}

void ExpressionEntryList::load(const AdvXMLParser::Element& parent)
{
    clear();
    const AdvXMLParser::Element& entries = parent.getElement("ExpressionEntries");
    for (AdvXMLParser::ElementIterator it(entries); !it.atEnd(); ++it) {
        if (it->getName() != "ExpressionEntry")
            continue;
        auto entry = std::make_unique<ExpressionEntry>();
        entry->load(*it);
        insert(std::move(entry));
    }
}

void ExpressionEntryList::save(AdvXMLParser::Element& parent) const
{
    if (m_entries.empty())
        return;
    AdvXMLParser::Element& entries = parent.addElement("ExpressionEntries");
    for (const auto& entry : m_entries)
        entry->save(entries.addElement("ExpressionEntry"));
}

void ExpressionEntryList::compileAll(SymbolSource* context)
{
    for (const auto& entry : m_entries)
        entry->compile(context);
}

void ExpressionEntryList::evaluateAll()
{
    // Runs in target order: an expression reading another entry's target sees this run's value
    // only if that target sorts earlier.
    for (const auto& entry : m_entries)
        entry->evaluate();
}
