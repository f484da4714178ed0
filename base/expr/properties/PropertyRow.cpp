/*
 * Picks the text shown for a row, which is empty without a label or definition.
 */
#include "base/expr/properties/PropertyRow.h"

#include "base/core/xml/MetaXMLElement.h"

namespace Properties {

const std::string& PropertyRow::getDisplayLabel() const
{
    if (!label.empty() || !definition)
        return label;
    return definition->getDisplayName();
}

} // namespace Properties
