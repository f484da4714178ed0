#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/containers/UnsortedSet.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A property row as the grid shows it: its name and its value's text.
using PropertyRows = std::vector<std::pair<std::string, std::string>>;

// What the property grid shows of the object under the installed schema.
inline PropertyRows shownRows(PropertySource& object)
{
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    CommandHistory history;
    Properties::TestControl control;
    // The manager stops listening to the notifier when it goes, so the
    // notifier must outlive it.
    BaseEventDispatcher notifier;
    Properties::PropertyManager manager(&schema, &history);
    manager.setControl(&control);
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&object}, false);
    PropertyRows rows;
    for (const auto& record : control.getRecords())
        rows.emplace_back(record->name, record->valueText);
    return rows;
}

} // namespace testsupport
