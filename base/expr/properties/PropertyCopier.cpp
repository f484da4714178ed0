/*
 * Pairs the rows that two private property managers list for a source and a destination object,
 * then hands each source value to the destination manager as if a user had typed it. The public
 * calls differ only in scope and share one matching loop. Both selections must be set and their
 * paths made unique before the records are compared, since path and value type decide a pair.
 */
#include "base/expr/properties/PropertyCopier.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/ValuePtrType.h"

#include <string>

using ExprParser::ValuePtr;
using Properties::PropertyRow;
using Properties::TestControl;

namespace {

// Null when the handle has no type, so two rows without a type count as having equal types.
ExprParser::ValuePtrType* valueTypeOf(const PropertyRow& row)
{
    ExprParser::ValuePtrType* type = row.valueHandle.getType();
    return type ? type->getValueType(row.valueHandle) : nullptr;
}

bool isMirrorable(const MetaXMLElement& definition)
{
    return definition.isMirrorable() && definition.isMirrorableKind() && !definition.isReadOnlyKind();
}

} // namespace

PropertyCopier::PropertyCopier(XMLSchema* schema, CommandHistory* history)
    : m_sourceManager(schema, history), m_destinationManager(schema, history)
{
    m_sourceManager.setControl(&m_sourceControl);
    m_destinationManager.setControl(&m_destinationControl);
}

PropertyCopier::~PropertyCopier() = default;

bool PropertyCopier::copy(PropertySource* source, PropertySource* destination, bool verbose)
{
    return copyMatching(source, destination, verbose, Scope::Writable);
}

bool PropertyCopier::copyMirrorable(PropertySource* source, PropertySource* destination, bool verbose)
{
    return copyMatching(source, destination, verbose, Scope::Mirrorable);
}

bool PropertyCopier::copyMatching(PropertySource* source, PropertySource* destination, bool verbose, Scope scope)
{
    // No notifier is passed, so neither manager listens for change events that would rebuild the
    // records walked below.
    m_sourceManager.setSelection(nullptr, UnsortedSet<PropertySource*>{source}, true);
    m_destinationManager.setSelection(nullptr, UnsortedSet<PropertySource*>{destination}, true);
    m_sourceControl.makeUniquePaths();
    m_destinationControl.makeUniquePaths();

    const auto& sources = m_sourceControl.getRecords();
    const auto& destinations = m_destinationControl.getRecords();
    std::size_t cursor = 0;
    for (const auto& from : sources) {
        if (cursor >= destinations.size())
            break;
        const std::string name = TestControl::getPath(*from);
        ExprParser::ValuePtrType* type = valueTypeOf(*from->row);
        for (std::size_t j = cursor; j < destinations.size(); ++j) {
            TestControl::Record& to = *destinations[j];
            if (TestControl::getPath(to) != name || valueTypeOf(*to.row) != type)
                continue;
            // The cursor passes a destination only when the match is right at it. With sources A,
            // B and destinations X, A, B it stays at 0, and A is found at index 1 and B at 2.
            if (j == cursor)
                ++cursor;
            PropertyRow& row = *to.row;
            const bool writable = row.valueHandle.getType() && row.valueHandle.getType()->isWritable() &&
                                  !m_destinationManager.isReadOnly() && row.definition &&
                                  !row.definition->isReadOnlyKind();
            if (writable && (scope == Scope::Writable || isMirrorable(*row.definition))) {
                ValuePtr value;
                from->row->valueHandle.getValue(value);
                if (verbose)
                    printConsoleLine("Changing Property " + name + " from " +
                                     Properties::PropertyManager::valueText(row.valueHandle) + " to " +
                                     Properties::PropertyManager::valueText(value));
                m_destinationManager.propertyChanged(row, value);
            }
            // The first match ends the search even if it was not writable.
            break;
        }
    }
    return true;
}
